/*
 * Joins group Carts and hands each hit to ignoreHit, so a strike on the cart has no effect.
 */
#include "game/world/Minecart.h"

Minecart::Minecart(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Carts) {}

int Minecart::hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
                  Quorvan::Vec3 direction) {
    return ignoreHit(this, attacker, boxMin, boxMax, damage, kind, direction);
}
