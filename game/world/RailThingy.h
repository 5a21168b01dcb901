#pragma once
// RailThingy: a mine-cart rail (type id 42, group Rails), a polyline of points in world space fed by a
// level's chain of Rail events, drawn as a row of stretched and vertically sheared rail pieces, and
// sampled by whatever rides it (the player's cart, the mine-cart bandit) for its height and slope.
//
// The rail owns its piece units in the level scene and destroys them with itself. Its constructor
// widens the cached boxes of the four rail meshes to y -1000..1000, so that a sheared piece is never
// culled; the boxes are shared by every unit of those meshes for the rest of the run.
//
// Only segments that run rightward count: one that runs leftward or straight up gets no pieces and
// gives no height, though its point still widens the bounding rectangle.

#include <vector>

#include "engine/math/Math.h"
#include "game/world/Thingy.h"

class RailThingy : public Thingy {
  public:
    // The Thingy part in group Rails; the rail's own unit is never drawn.
    explicit RailThingy(Quorvan::Unit* unit);
    // Destroys every piece unit.
    ~RailThingy() override;

    std::vector<Quorvan::Vec3> points;   // in the order they were added
    std::vector<Quorvan::Unit*> pieces;  // the piece units, owned
    // Smallest and largest x and y of the points (all 0 until the first).
    float boundsMin[2] = {0, 0};
    float boundsMax[2] = {0, 0};

    // Appends one point and lays the pieces of the segment it closes; called once per Rail event of
    // the chain, in chain order.
    void addPoint(float x, float y, float z);
    // Tests a rider at position (its foot 5 below) moving with velocity against the rail. A rider
    // on the rail has its y moved onto it and, when riding or landing, the rail's slope written
    // into slopeAngle; true when it is on the rail. An airborne rider rising more shallowly than
    // the rail is carried up onto it but answered false (it stays airborne).
    bool sampleAt(Quorvan::Vec3& position, Quorvan::Vec3 velocity, float& slopeAngle, bool airborne) const;

  private:
    // Lays the pieces from p0 to p1, left to right.
    void layPieces(Quorvan::Vec3 p0, Quorvan::Vec3 p1);
    // The rail's height at x along the first segment that reaches it (the last one beyond the end);
    // false when no segment runs rightward.
    bool heightAt(float x, float& height) const;
};
