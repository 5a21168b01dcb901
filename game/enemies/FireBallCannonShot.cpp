/*
 * Moves a fireball by its own velocity and draws it through bitmaps obtained from the world. The
 * constructor takes the flight from the unit's rotation and asks for the bitmaps. Each update
 * grows and moves the shot, tests it against players, solid tiles and camera distance in that
 * order, then places the pictures at the new position. The destructor hands the bitmaps back to
 * the world.
 */
#include "game/enemies/FireBallCannonShot.h"

#include "engine/gui/GuiObject.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::Vec3;

FireBallCannonShot::FireBallCannonShot(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Bullets) {
    Vec3 along;
    Quorvan::quatAxisX(along, unit->rotation);
    velocity = along * 80.0f;
    unit->visible = false;
    if (World* world = level::world()) {
        for (int i = 0; i < 3; ++i) {
            Quorvan::GuiObject* bitmap = world->createTrailBitmap(unit->position, 0, 0, "fireball");
            // After a break the remaining entries stay null, and update skips those.
            if (!bitmap) break;  // no trail panel
            bitmap->colour[3] = 1.0f - 0.25f * static_cast<float>(i);
            trailBitmaps[i] = bitmap;
        }
    }
    timeScale = 1.0f;
    size = 0.0f;
    fullSize = 4.0f;
}

FireBallCannonShot::~FireBallCannonShot() {
    if (World* world = level::world())
        for (Quorvan::GuiObject* bitmap : trailBitmaps) world->removeTrailObject(bitmap);
}

int FireBallCannonShot::hit(Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float damage, int kind,
                            Vec3 direction) {
    return ignoreHit(this, attacker, boxMin, boxMax, damage, kind, direction);
}

void FireBallCannonShot::update(float time, float dt) {
    const float step = timeScale * dt;
    // Closes a share of 5 * step of the gap to fullSize: with a step of 0.02 the size goes 0, 0.4,
    // 0.76 toward 4.
    size = size * (1.0f - 5.0f * step) + fullSize * 5.0f * step;
    const float spin = time * 13.0f;
    // Speed changes before position. Shot straight up at 80, it stops rising after 80 / 200 = 0.4
    // s, roughly 16 units up; the limit below holds only the fall.
    velocity.y -= 200.0f * step;
    if (velocity.y < -100.0f) velocity.y = -100.0f;
    Vec3& p = unit->position;
    p.x += velocity.x * step;
    p.y += velocity.y * step;
    p.z = (p.z + velocity.z * step) * (1.0f - step) + 6.0f * step;  // it drifts toward depth 6

    World* world = level::world();
    Quorvan::Scene* scene = world ? world->levelScene : nullptr;
    // Taken from fullSize, not from the size drawn, so the hit box has its full extent from the
    // first step.
    const float r = fullSize / 4.0f;
    if (world && world->hitBox(ThingyGroup::Players, this, p - Vec3{r, r, r}, p + Vec3{r, r, r}, 1.0f, 0,
                               velocity, false) != 0) {
        markDead(*this);
        if (scene) spawnEffect(scene, "bullet_hit", p, unit->rotation);
        return;
    }
    const TileMap* map = level::tileMap();
    // Unlike the player strike above, this does not return: the pictures are still placed for this
    // step.
    if (map && map->getTileAt(p.x, p.y, p.z, kTileSolid)) {
        markDead(*this);
        if (scene) spawnEffect(scene, "bullet_hit", p, unit->rotation);
    }
    const GameCamera* camera = level::camera();
    if (camera && camera->screenDistance(p) > 1.5f) markDead(*this);

    // The pictures: each copy a quarter smaller, trailing by 0.02 r seconds of flight, 0.01 further
    // back, and centred on its point as it spins.
    Vec3 c = p;
    const float cs = Quorvan::floatCos(spin), sn = Quorvan::floatSin(spin);
    for (int i = 0; i < 3; ++i) {
        const float s = (1.0f - 0.25f * static_cast<float>(i)) * size;
        if (Quorvan::GuiObject* bitmap = trailBitmaps[i]) {
            bitmap->width = bitmap->height = s;
            bitmap->rotation = spin;
            const float hx = s / 2.0f, hy = s / 2.0f;
            // Takes the turned half extent off the centre. With s = 4 and no spin the bitmap sits
            // at c - (2, 2); after a quarter turn it sits at c + (2, -2).
            bitmap->x = c.x - (cs * hx - sn * hy);
            bitmap->y = c.y - (sn * hx + cs * hy);
            bitmap->z = c.z;
        }
        // The trail lies straight back along the present velocity, not along the path flown: at
        // speed 80 and r = 1 the copies are 1.6 apart.
        c = c - velocity * (0.02f * r) - Vec3{0, 0, 0.01f};
    }
}
