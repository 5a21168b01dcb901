/*
 * Keeps two tile-map cells and the unit's height in step with one flag. The constructor, setParam
 * and activate all go through setOpen, which changes the cells at once; update then moves only the
 * unit.
 */
#include "game/world/props/Door.h"

#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/TileMap.h"

using Quorvan::Vec3;

namespace {

constexpr float kOpenHeight = 18.0f;
const Vec3 kCells[2] = {{0.0f, 5.0f, 0.0f}, {0.0f, 15.0f, 0.0f}};

}  // namespace

Door::Door(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Props), basePosition(unitArg->position) {
    setOpen(true, true);
}

void Door::setOpen(bool openArg, bool snap) {
    open = openArg;
    if (TileMap* map = level::tileMap()) {
        for (const Vec3& offset : kCells) {
            // Measured from basePosition, because the unit itself may stand up to 18 units higher.
            const Vec3 at = basePosition + offset;
            if (open)
                map->removeTile(map->getTileAt(at.x, at.y, at.z, kTileAny));
            else
                map->addTileAt(at.x, at.y, at.z);
        }
    }
    if (snap) {
        slide = open ? 1.0f : 0.0f;
        unit->position = basePosition + Vec3{0.0f, kOpenHeight * slide, 0.0f};
    }
}

void Door::activate() {
    setOpen(!open, false);
}

void Door::setParam(int key, float value) {
    setOpen(key == 0 ? value != 0.0f : open, true);
}

void Door::update(float /*time*/, float dt) {
    // The clamp holds both ends, and a door toggled halfway turns back from where it is.
    slide = Quorvan::floatClamp(slide + (open ? 4.0f : -4.0f) * dt, 0.0f, 1.0f);
    unit->position = basePosition + Vec3{0.0f, kOpenHeight * slide, 0.0f};
}
