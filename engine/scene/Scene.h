#pragma once
// Scene: what the renderer draws through a Camera: the top-level units, the lights, the fog
// settings, the GUI workspaces placed in 3D and the running particle effects.
//
// The scene owns everything in its four lists; destroying it destroys the units (and with them
// their attached children), the lights, the effects and the workspaces still registered. Units
// move between the top-level list and a parent's attachments only through attachUnit and
// detachUnit; every unit is destroyed by whoever holds it at the time.

#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Quorvan {

class Unit;
class Effect;
class GuiSceneWorkspace;

// Light kinds as the renderer's light set-up reads them.
enum LightType : int {
    kLightDirectional = 0,
    kLightPoint = 1,
    kLightSpot = 3,
    kLightViewDirectional = 4,
    kLightViewPoint = 5,
};

struct Light {
    int type = kLightDirectional;
    Vec3 colour;
    Vec3 position;
    Vec3 direction{1, 0, 0};  // stored normalised
    Vec3 attenuation;         // constant, linear and quadratic factors
    float spotCutoff = 0;     // degrees
    // Shadow bookkeeping of the renderer; no light of this system casts a shadow.
    bool castsShadows = false;
    int shadowMap = -1;
};

class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new unit of the named mesh, appended to the top-level units; never null.
    Unit* createUnit(const std::string& meshName, Vec3 position, Quat rotation);
    // Hangs the child on the parent's named bone (empty: its origin) and takes it out of the
    // top-level units; the parent owns it from then on.
    void attachUnit(Unit* parent, Unit* child, const std::string& boneName);
    // Takes the child off the parent and back into the top-level units, where it stays where
    // its parent last put it.
    void detachUnit(Unit* parent, Unit* child);
    // Removes the unit from the top-level units (if there) and destroys it; null is ignored.
    // A unit still attached to a parent must be detached first.
    void destroyUnit(Unit* unit);
    Light* addLight(int type, Vec3 colour, Vec3 position, Vec3 direction, float spotCutoff, Vec3 attenuation);
    // Called by a workspace's destructor.
    void removeWorkspace(GuiSceneWorkspace* workspace);
    // Once per update step: advances every running effect and frees those that finished and that
    // nobody holds (Effect.h); the others keep their order.
    void updateEffects();
    // Destroys every running effect nobody holds and empties the list (level restart); a held
    // effect is handed over to its holders.
    void clearEffects();

    std::vector<Unit*> units;
    int fogMode = 0;     // 0 off, 1 linear, 2 exponential
    float fogStart = 0;  // linear start, or the density in exponential mode
    float fogEnd = 0;
    float fogColour[3] = {0, 0, 0};
    std::vector<Light*> lights;
    std::vector<GuiSceneWorkspace*> workspaces;
    std::vector<Effect*> effects;

  private:
    void destroyWorkspaces();
};

}  // namespace Quorvan
