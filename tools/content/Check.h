#pragma once
// The table checker: one mesh row against the mesh the engine's own reader made of its file (with
// the skeleton file it names). Each problem is one line; none means the row holds.
//
// A row holds when its submeshes are there in its order, each a defined material or a plain
// texture that exists; a skinned row's drawn submeshes follow bones (the skinning places no other
// vertex); its skeleton is the file it names, with the bone 0 it names, every bone it looks up
// (findBone), at least the bones it addresses by index, true paths (a name with "|" has the path
// without its last level as its parent), every animation it asks for (getAnimation), none that it
// excludes, and every track of every animation either empty or of three keys or more with
// distinct, rising times; and its mesh box times its unit scale encloses its hit box (for a
// character modelled facing +z its z range encloses the hit box's x range, the box being the one
// of the character facing +x).
//
// Beside the rows, two tables of what the game's classes do with their meshes: the reach of their
// hits (classReaches), and how they play each animation they start (animationUses, from the records
// the classes play them through), which holds a loop to end on the pose it starts on.
//
// Skeleton lookups go through a Quorvan::Skeleton, which reads the "main" timer: the engine's
// managers must exist.

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/MeshFile.h"
#include "game/base/AnimationPlay.h"
#include "tools/content/Table.h"

namespace Content {

// True when a submesh name is drawable: a material of the three material files, or a texture file.
using MaterialCheck = std::function<bool(const std::string& name)>;

std::vector<std::string> checkMesh(const MeshRow& row, const Quorvan::MeshData& mesh,
                                   const MaterialCheck& materialExists);

// How a class turns its unit about the unit's position, which decides the ranges of the mesh box
// that must hold its reach.
enum class Turning {
    None,    // never turned, or mounted by quarter turns about z (the reach then in the mount's frame:
             // x along the surface, y away from it)
    Placed,  // placed looking toward +x or -x and never turned after: the reach lies along the axis its
             // row is modelled looking along (z for Facing::PlusZ, else x), the same way for either look
             // as the class's boxes mirror with it
    AboutY,  // turned about y: turning from one look to the other, leaning, or twisted on its mount
    AboutZ,  // spun about z
    Any,     // tumbled or rolled every way
};

// A game class's reach: everywhere its hit accepts a query box, about its unit's position in world
// units, over every pose and state it is struck in (x and y: no hit compares z). For a class turned
// about y, the reach of the class looking toward +x. World::hitBox asks a class's hit only where the
// query box meets the unit's bounds (the mesh box scaled and turned as the unit is, grown by the
// class's boxHalfExtents), so the bounds must hold the whole reach in every pose: for a turned class
// the box must hold it at every angle (the circle of its farthest reach in the plane it turns in).
// A class whose hit refuses every shot has no reach: its row holds nothing.
struct ClassReach {
    int type = 0;  // its type id (ThingyType)
    std::string className;
    std::string mesh;  // the row the levels and the spawners give the class
    HitBox reach;
    Turning turning = Turning::None;
    float growX = 0, growY = 0;  // the class's boxHalfExtents in x and y
    bool struck = true;          // false: no shot ever strikes it
    float scale = 0;             // the unit scale the class sets where it differs from its row's, else 0
};

// Every class of the enemies' group, once per mesh it is given; those that no shot strikes too.
const std::vector<ClassReach>& classReaches();

// The class's reach against the mesh of its row, at the class's unit scale (its row's unless it sets
// its own):
// one line per axis of the mesh box that misses part of it; none when the bounds hold it, or when
// no shot strikes the class.
std::vector<std::string> checkReach(const ClassReach& reach, const MeshRow& row,
                                    const Quorvan::MeshData& mesh);

// How a class plays an animation that it starts by name (playAnimation, setAnimation, a successor
// it queues, a mix state it builds), which decides whether the animation must end on the pose it
// starts on: a loop that does not replays its move from the one pose to the other on every pass.
enum class Played {
    Looping,   // left looping, by its own clock or as a child of a looping mix: it must end on the
               // pose it starts on (a mix's child where the mix wraps, at its shortest child's length)
    Once,      // its looping switched off after every start: it holds its last pose
    Chained,   // a successor queued at every start (queueNext, a standing follow-up, a child of a
               // chained mix): it hands over to the next before its end
    Driven,    // its time set by the class in every step, from 0 up to `span` and round again: its pose
               // at `span` must be the one at 0, and `span` no longer than it
    Outlived,  // left looping, but every start gives way (to another animation, or the object's end)
               // before `span` seconds of its own time have passed: it must be longer than that, or
               // end on the pose it starts on
};

struct PlayedAnimation {
    PlayedAnimation(std::string name, Played how = Played::Looping, float span = 0, std::string mix = {})
        : name(std::move(name)), how(how), span(span), mix(std::move(mix)) {}

    std::string name;
    Played how = Played::Looping;
    float span = 0;   // Driven and Outlived: in the animation's own seconds (real seconds times speed)
    std::string mix;  // the mix state it is a child of, if any

    bool operator==(const PlayedAnimation&) const = default;
};

// What the game's records of plays make of the animations they start (AnimationPlay.h): each record's
// animation (a mix's children each under its own name, with the mix's) played as the record says,
// once for each distinct way. An outlived record's span is its real-time bound times the fastest speed
// it states (at its start or later); one that states no speed at its start is held as looping.
std::vector<PlayedAnimation> playedBy(std::span<const AnimationPlay* const> plays);

// What one class plays on the units of one mesh: the records its start sites play through, and what
// they make of every animation it starts by name.
struct AnimationUse {
    std::string className;
    std::string mesh;
    std::vector<PlayedAnimation> played;
    int type = 0;  // its type id (ThingyType); 0 for the tile map and the cutscenes, no game objects
    std::vector<const AnimationPlay*> plays = {};
};

// Every class that starts animations, once per mesh it is given, read from the classes' own records.
const std::vector<AnimationUse>& animationUses();

// The use against the mesh of its row, as the engine samples its skeleton file: one line for each
// animation the row does not ask for or the file lacks, and for each that a pass of its playing
// leaves on another pose than it found (the bone that moves most, by how much). None when it holds.
std::vector<std::string> checkPlayed(const AnimationUse& use, const MeshRow& row,
                                     const Quorvan::MeshData& mesh);

}  // namespace Content
