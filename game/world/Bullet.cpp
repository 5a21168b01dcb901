/*
 * Carries the flight, strike, death and drawing shared by the bullets. The constructor takes the
 * heading from the unit's rotation, so that must be set beforehand. An update moves the unit
 * first, so the strike, tile and platform tests all see the new position, and the sprites are
 * placed last. The helpers read the world, map and camera afresh from the level on each call, and
 * do nothing or answer false when theirs is absent.
 */
#include "game/world/Bullet.h"

#include "engine/gui/GuiObject.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::Vec3;

namespace {

constexpr float kPink[4] = {1.0f, 0.5f, 0.5f, 1.0f};

// A textured quad of the trail panel at the point; null when no level gives a trail workspace.
Quorvan::GuiBitmap* makeSprite(Vec3 at, float width, float height, float u, float v, float w, float h) {
    World* world = level::world();
    Quorvan::GuiBitmap* sprite = world ? world->createTrailBitmap(at, width, height, "bullet") : nullptr;
    if (!sprite) return nullptr;
    sprite->setTexRect(u, v, w, h);
    for (int i = 0; i < 4; ++i) sprite->colour[i] = kPink[i];
    return sprite;
}

}  // namespace

Bullet::Bullet(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Bullets) {
    setVelocity(85.0f);
    targetGroup = ThingyGroup::Players;
    // The sprites may be null, so code that styles them tests each one first.
    unit->visible = false;  // seen only through its sprites
    // The head shows the right half of the picture, the tail a strip of the left half from 0.01 to
    // 0.48.
    headSprite = makeSprite(unit->position, 1.7f, 1.2f, 0.5f, 0.0f, 0.5f, 1.0f);
    tailSprite = makeSprite(unit->position, 6.0f, 2.2f, 0.01f, 0.0f, 0.47f, 1.0f);
    float angle = headingAngle();
    if (headSprite) headSprite->rotation = angle;
    if (tailSprite) tailSprite->rotation = angle;
}

Bullet::~Bullet() {
    if (World* world = level::world()) {
        world->removeTrailObject(headSprite);
        world->removeTrailObject(tailSprite);
    }
}

void Bullet::setVelocity(float speed) {
    Vec3 axis;
    Quorvan::quatAxisX(axis, unit->rotation);
    velocity = axis * speed;
}

void Bullet::update(float /*time*/, float dt) {
    unit->position += velocity * dt;
    // The tests run left to right and stop at the first that holds, so one step gives at most one
    // impact. The return leaves the sprites where the previous step put them.
    if (strike(Vec3{1.0f, 0.8f, 1.0f}, 1.0f) != 0 || inSolidTile() || inPlatform()) {
        impact();
        return;
    }
    leaveScreen();
    placeTrail();
}

int Bullet::strike(Vec3 halfSize, float damage) {
    World* world = level::world();
    if (!world) return 0;
    // At (10, 5) with half size (1, 0.8, 1) the box spans x 9 to 11 and y 4.2 to 5.8.
    return world->hitBox(targetGroup, this, unit->position - halfSize, unit->position + halfSize, damage, 0,
                         velocity, false);
}

void Bullet::impact() {
    // Only marks the bullet; the sprites stay until the destructor runs.
    dead = true;
    if (Quorvan::Scene* scene = level::scene())
        spawnEffect(scene, "bullet_hit", unit->position, unit->rotation);
}

bool Bullet::inSolidTile() const {
    TileMap* map = level::tileMap();
    return map && map->getTileAt(unit->position.x, unit->position.y, unit->position.z, kTileSolid);
}

bool Bullet::inPlatform() const {
    const World* world = level::world();
    return world && world->isPointInPlatform(unit->position.x, unit->position.y, unit->position.z);
}

bool Bullet::leaveScreen() {
    GameCamera* camera = level::camera();
    if (!camera || !camera->camera) return false;
    // The distance test comes first, so a bullet just past the edge lives on whatever its
    // direction.
    if (Quorvan::floatAbs(camera->screenDistance(unit->position)) <= 1.1f) return false;
    // Screen x and y run 0..1 across the view, y downward: a bullet dies beyond an edge only while
    // it moves on away from the screen, so shots flying into view live.
    Vec3 s = camera->camera->project(unit->position);
    float vx = velocity.x, vy = velocity.y;
    // World y points up while screen y points down, hence the opposite signs for y: below the view
    // (s.y > 1) a bullet dies only while falling. At s.x = 1.2 a velocity of 85 in x kills it and
    // -85 does not.
    if ((s.x > 1.0f && vx > 0.0f) || (s.x < 0.0f && vx < 0.0f) || (s.y > 1.0f && vy < 0.0f) ||
        (s.y < 0.0f && vy > 0.0f)) {
        dead = true;
        return true;
    }
    return false;
}

void Bullet::placeTrail() {
    // Without a head there is no angle to follow, so the tail is not moved either.
    if (!headSprite) return;
    float angle = headSprite->rotation;
    float c = Quorvan::floatCos(angle), s = Quorvan::floatSin(angle);
    const Vec3 axisX{c, s, 0.0f}, axisY{-s, c, 0.0f};
    const Vec3& p = unit->position;
    // A sprite is placed by its corner, so half its size is taken off along its own turned axes.
    // At (10, 5) with angle 0, a 1.7 x 1.2 head goes to (9.15, 4.4).
    Vec3 head = p - axisX * (headSprite->width / 2.0f) - axisY * (headSprite->height / 2.0f);
    headSprite->x = head.x;
    headSprite->y = head.y;
    headSprite->z = head.z;
    if (!tailSprite) return;
    // With the same numbers the 6.0 x 2.2 tail starts at (5.5, 3.9) and ends at x 11.5, which is
    // 1.5 past the bullet.
    Vec3 tail = p - axisX * 4.5f - axisY * (tailSprite->height / 2.0f);
    tailSprite->x = tail.x;
    tailSprite->y = tail.y;
    tailSprite->z = tail.z;
}

float Bullet::headingAngle() const {
    Vec3 axis;
    Quorvan::quatAxisX(axis, unit->rotation);
    float angle = Quorvan::vec3AngleBetween(axis, Vec3{1.0f, 0.0f, 0.0f});
    // The angle between two vectors carries no sign, so the axis's y supplies it: a heading
    // halfway between right and down gives -pi/4.
    return axis.y < 0.0f ? -angle : angle;
}
