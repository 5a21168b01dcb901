/*
 * Watches or changes where the players are and which way they fall. The two box events mark
 * themselves updatable and ask the world for the players near their box in update(), while the
 * teleport does all its work in activate(). The field also owns the lifetime of one sprite:
 * activate() creates it, update() scrolls it and reset() removes it. Without a world none of them
 * touches a player.
 */
#include "game/level/PlayerEvents.h"

#include <vector>

#include "engine/gui/GuiObject.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/EventBlock.h"
#include "game/world/World.h"
#include "game/world/player/Player.h"

using Quorvan::Vec3;

// ---- PlayerInBoxEvent --------------------------------------------------------------------------------

PlayerInBoxEvent::PlayerInBoxEvent(const EventBlock& block) : boxMin(block.boxMin), boxMax(block.boxMax) {
    position = boxMin;
    updatable = true;
}

void PlayerInBoxEvent::activate() {
    active = true;
}

void PlayerInBoxEvent::reset() {
    // With the count at zero, a player still standing in the box counts as a new arrival at the
    // next update.
    playerCount = 0;
    Event::reset();
}

void PlayerInBoxEvent::update(float /*time*/, float /*dt*/) {
    World* target = level::world();
    if (!target) return;
    std::vector<Thingy*> inside;
    target->collectInBox(ThingyGroup::Players, boxMin, boxMax, inside);
    const int count = static_cast<int>(inside.size());
    // Only a rise fires: 0 to 1 and 1 to 2 each fire once, 2 to 1 is just stored. One player
    // leaving as another enters within the same step leaves the count equal and fires nothing.
    if (count > playerCount) fireTriggers();
    playerCount = count;
}

// ---- FieldEvent --------------------------------------------------------------------------------------

FieldEvent::FieldEvent(const EventBlock& block)
    : boxMin(block.boxMin), boxMax(block.boxMax), direction(block.direction) {
    // Ten units behind the play plane z = 0, on the side away from the camera.
    position = Vec3{boxMin.x, boxMin.y, -10.0f};
    updatable = true;
}

void FieldEvent::activate() {
    World* target = level::world();
    // Every hit activates the event again; the field keeps the one sprite it has.
    if (!sprite && target) {
        const float w = boxMax.x - boxMin.x;
        const float h = boxMax.y - boxMin.y;
        sprite = target->createTrailBitmap(Vec3{boxMin.x, boxMin.y, -10.0f}, w, h, "sprites/gravityfield");
        if (sprite) {
            // Plain alpha rather than the special alpha: inside the post chain's target that adds
            // its colour, and black added shows nothing.
            sprite->blendMode = Quorvan::kBlendAlpha;
            sprite->colour[0] = sprite->colour[1] = sprite->colour[2] = 0.0f;
            sprite->colour[3] = 1.0f;
            // The texture repeats every 10 units.
            const float tw = 0.1f * w;
            const float th = 0.1f * h;
            sprite->setTexCoords(0, 0, tw, 0, tw, th, 0, th);
        }
    }
    active = true;
}

void FieldEvent::reset() {
    if (sprite) {
        if (World* target = level::world()) target->removeTrailObject(sprite);
        // Forgotten even without a world, so the next activation makes a new sprite instead of
        // keeping a stale pointer.
        sprite = nullptr;
    }
    Event::reset();
}

void FieldEvent::update(float time, float /*dt*/) {
    World* target = level::world();
    if (target) {
        std::vector<Thingy*> near;
        // The query is 30 units wider on each side and only gathers candidates; the strict test of
        // the centre in x and y below decides who is inside.
        target->collectInBox(ThingyGroup::Players, boxMin - Vec3{30, 30, 30}, boxMax + Vec3{30, 30, 30},
                             near);
        for (Thingy* object : near) {
            Player* player = asPlayer(object);
            if (!player) continue;
            // The rocket's velocity is in world axes and it has no gravity to turn.
            if (player->kind == 1) continue;
            const Vec3& c = player->centre;
            if (!(c.x > boxMin.x && c.x < boxMax.x && c.y > boxMin.y && c.y < boxMax.y)) continue;
            // The first vector is the new up direction, the second the axis across it. A direction
            // outside 0 to 3 leaves the player's frame alone.
            switch (direction) {
                case 0:
                    player->setGravityFrame(Vec3{0, 1, 0}, Vec3{1, 0, 0});
                    break;
                case 1:
                    player->setGravityFrame(Vec3{0, -1, 0}, Vec3{1, 0, 0});
                    break;
                case 2:
                    player->setGravityFrame(Vec3{1, 0, 0}, Vec3{0, 1, 0});
                    break;
                case 3:
                    player->setGravityFrame(Vec3{-1, 0, 0}, Vec3{0, 1, 0});
                    break;
                default:
                    break;
            }
        }
    }
    // Checked only after the players are handled, so the field turns gravity even when it has no
    // sprite.
    if (!sprite) return;
    // The same scale as at creation, one repeat per 10 units; adding the time shifts the picture
    // by one repeat per unit of time.
    const float w = 0.1f * sprite->width;
    const float h = 0.1f * sprite->height;
    const float t = time;
    switch (direction) {
        case 0:
            sprite->setTexCoords(0, t, w, t, 0, h + t, w, h + t);
            break;
        case 1:
            // The two ends are swapped against case 0, which turns the picture over and reverses
            // its scroll. With h = 2 and t = 3 the second coordinate runs from 5 to 3 instead of 3
            // to 5.
            sprite->setTexCoords(0, h + t, w, h + t, 0, t, w, t);
            break;
        case 2:
            // For sideways gravity the scrolled coordinate runs along the sprite's width, hence w
            // + t here and plain h for the other one.
            sprite->setTexCoords(0, t, 0, w + t, h, t, h, w + t);
            break;
        case 3:
            sprite->setTexCoords(0, w + t, 0, t, h, w + t, h, t);
            break;
        default:
            break;
    }
}

// ---- TeleportPlayerEvent -----------------------------------------------------------------------------

TeleportPlayerEvent::TeleportPlayerEvent(const EventBlock& block) : target(block.position) {
    position = block.position;
}

void TeleportPlayerEvent::activate() {
    World* where = level::world();
    if (!where) return;
    std::vector<Thingy*> players;
    where->collectGroup(ThingyGroup::Players, players);
    for (Thingy* player : players) player->teleport(target.x, target.y, target.z);
}
