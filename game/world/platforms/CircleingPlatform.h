#pragma once
// CircleingPlatform (type id 37): a platform that runs full circles about its spawn point, or swings
// on an arc between two angles with eased turns and an optional rest at each end. Angle 0 is
// straight above the centre and angles grow toward +x; the box (20, 5) is centred across the circle
// point and reaches 5 up from it.
//
// The rest of a swing (pause time w of a period P) comes at the end of each leg: the platform moves
// for the share k = 1 - 2w / P of the leg, then waits at the leg's end angle. A pause of half the
// period or more would leave no moving share; k is kept at kMinMovingShare at least, and the eased
// turns of a resting swing span the moving share at most, so every leg reaches its end angle.

#include "game/world/platforms/MovingPlatform.h"

class CircleingPlatform : public MovingPlatform {
  public:
    static constexpr float kMinMovingShare = 0.01f;

    // Period 5, rate 0.2, and the unit placed at angle 0: 35 straight above the spawn point.
    explicit CircleingPlatform(Quorvan::Unit* unit);

    Quorvan::Vec3 centre;  // the unit position at construction
    float radius = 35.0f;
    bool arcMode = false;                  // false: full circles; true: swings between two angles
    float angle = 0.0f;                    // current angle, radians
    float arcTo = Quorvan::kPi / 2.0f;     // where the first leg of a swing ends
    float arcFrom = -Quorvan::kPi / 2.0f;  // where the first leg of a swing starts

    // The phase both ways around 0..2, the placement and the displacement; no bone spin.
    void update(float time, float dt) override;
    // Keys (angles in degrees): 0 phase; 1 period (rate 2 / period in arc mode, 1 / period for
    // circles; a negative value runs the other way, 0 is ignored); 2 arc mode; 3 ease time; 4 speed in
    // degrees per second; 5 arcFrom; 6 arcTo; 7 radius; 8 pause time. The unit is placed after each.
    void setParam(int key, float value) override;

    // Places the unit from the phase on the circle or the arc (it hides the straight path's placement).
    void updatePathPosition();
};
