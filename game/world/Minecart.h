#pragma once
// Minecart: the cart the player lands in (type id 41, group Carts). It has no behaviour of its own: the
// player's cart-riding state finds it through the world's group-7 queries and moves and turns its
// unit along the rails.

#include "game/world/Thingy.h"

class Minecart : public Thingy {
  public:
    // The Thingy part in group Carts; nothing else.
    explicit Minecart(Quorvan::Unit* unit);

    // Never struck.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
};
