#pragma once
// EnemySawBladePath: a spinning saw (type id 47) that follows a rail traced through the level's rail
// cells (tile type bit 8) from its spawn cell: straight runs and diagonals, drawn as thin textured
// strips with small stops at the ends, the rail cells' own meshes hidden. At an end with a stop it
// turns back, or goes round again on a closed loop; at an end without one it flies off the rail and
// falls. It hurts and blocks as the plain saw does.
//
// The inherited path record's phase is the distance travelled along the rail (0..totalLength) and its
// rate the signed speed (units per second, positive toward the last point). The trace (walkRail) never
// enters a cell twice: a rail that runs into itself anywhere but at the spawn cell ends there, as an open
// end, so every layout is traced in bounded time.
//
// It owns its strips and stops (in the panel of World::trailWorkspace) and removes them with itself.

#include <vector>

#include "engine/math/Math.h"
#include "game/enemies/EnemySawBlade.h"

namespace Quorvan {
class GuiBitmap;
class GuiObject;
}  // namespace Quorvan

class EnemySawBladePath : public EnemySawBlade {
  public:
    static constexpr float kDefaultSpeed = 40.0f;

    // The saw's part, the traced path with its strips and stops, speed 40, stops at both ends.
    explicit EnemySawBladePath(Quorvan::Unit* unit);
    ~EnemySawBladePath() override;

    bool closedLoop = false;                       // the rail came back to its first point
    std::vector<Quorvan::Vec3> points;             // the path's corners, first to last
    std::vector<float> cumulativeLengths;          // per segment: the length from the first point to its end
    std::vector<Quorvan::GuiObject*> railSprites;  // owned: every strip and stop, in creation order
    Quorvan::GuiBitmap* startCap = nullptr;        // the stop at the first point (also in railSprites)
    Quorvan::GuiBitmap* endCap = nullptr;          // the stop at the last point
    bool stopAtStart = true;                       // an end with a stop turns the saw back
    bool stopAtEnd = true;
    bool flyingOff = false;  // left the rail; falls from here on
    float totalLength = 0.0f;

    // Runs along the rail (or falls once off it), hurts the players it touches, spins 1.5 turns a second.
    void update(float time, float dt) override;
    // Keys: 0 the speed (only on a path of some length); 1 and 2 whether the start and the end have a
    // stop, showing or hiding it; 3 hides every strip and stop (the path is still followed).
    void setParam(int key, float value) override;

    // Traces the rail from the spawn position and lays the strips; run once by the constructor.
    void buildPath();

  private:
    // A bitmap of the rail texture in the trail panel, owned through railSprites; null without a
    // trail workspace.
    Quorvan::GuiBitmap* makeSprite(Quorvan::Vec3 at, float width, float height, float u, float v, float w,
                                   float h);
    // The position at the current distance along the path.
    void placeOnPath();
};
