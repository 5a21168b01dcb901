#pragma once
// TilePush: the one push-out of a box from the tile map's cells that every game object's tile
// collision is made of (collideBoxWithTiles for the hopping and running enemies, the running
// player's collision, the rocket's). A collision tests probe points around the box's centre in a
// fixed order; each probe that lies in a cell of its mask asks pushProbeOut which way the box
// leaves that cell, and the candidate goes through the shared TilePushRange, which narrows after
// every probe so that the pushes of all probes add up and none undoes an earlier one.
//
// Cells are centred on the tile map's origin plus multiples of 10, as the map stores them, so a
// level whose origin is no multiple of 10 is pushed out of the cells it really has.

#include "engine/math/Math.h"

class TileMap;

// The range a collision may move a box's centre in one call, and where it has moved it so far.
struct TilePushRange {
    // The centre and how far it may move along x and y.
    TilePushRange(Quorvan::Vec3 centre, float reachX, float reachY);

    // Clamps the candidate into the range, makes it the result, and narrows the range toward it
    // on each axis it moved along.
    void take(Quorvan::Vec3 candidate);

    Quorvan::Vec3 centre;  // the box's centre before any push
    Quorvan::Vec3 result;  // the centre after the pushes so far
    float xMin, xMax, yMin, yMax;
};

// One probe's push out of the cell it lies in.
struct TileProbePush {
    bool alongX = false;      // the box leaves sideways (world x), else along world y
    float sx = 0, sy = 0;     // the push directions on x and y, +1 or -1
    Quorvan::Vec3 candidate;  // the box centre that puts the probe on the cell's face
};

// The probe lies at centre + (ox, oy) in a cell holding a tile of mask. The box leaves sideways
// when the probe is a middle one (oy 0) or the cell beyond it along y is filled; otherwise by the
// nearer face, except that a fast fall or jump into the cell (|vy| > |vx| + 10 toward the face,
// not entered from the side within the last step dt) leaves along y. The candidate puts the probe
// on the chosen face, less insetX along x or insetY along y (the collisions leave a box 0.01
// inside the floor it stands on).
TileProbePush pushProbeOut(const TileMap& map, int mask, Quorvan::Vec3 centre, float ox, float oy,
                           Quorvan::Vec3 velocity, float dt, float insetX, float insetY);
