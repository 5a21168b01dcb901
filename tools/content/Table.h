#pragma once
// The content table: one row per generated mesh and one per skeleton file. The generator writes
// every row; the content test loads every file through the engine's readers and checks each row
// against it (Check.h).
//
// A mesh row names its skeleton file (empty for a static mesh); several meshes may share one. A
// skeleton file holds every animation that one of its meshes asks for, plus the skeleton row's
// own: the row's motion of that name where it has one, else its fallback's, else the default
// motion (a name whose look matters little needs nothing more than its name).
//
// The table is made once and lives for the whole run.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/enemies/HitSize.h"
#include "tools/content/Motion.h"
#include "tools/content/Rig.h"
#include "tools/content/Shapes.h"
#include "tools/writers/MeshWriter.h"
#include "tools/writers/SkeletonWriter.h"

namespace Content {

// A class's hit box in world units about the object's position (x and y; the game's boxes are
// checked in the play plane). For a character modelled facing +z: the box while it faces +x. The
// enemies' boxes are held by the table of what their hits accept (classReaches in Check.h).
struct HitBox {
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};
// An enemy class's hit size (its header's constant) as such a box.
constexpr HitBox hitBoxOf(const HitSize& s) {
    return HitBox{s.x0, s.x1, s.y0, s.y1};
}

// Which way a character is modelled looking (the game turns +z characters by their facing).
enum class Facing { None, PlusZ, PlusX };

struct MeshRow {
    std::string name;                    // "enemies/bandit": data/units/<name>.mesh
    std::string family;                  // the generator file that made it
    std::string skeleton;                // stored skeleton file name; empty for a static mesh
    std::vector<std::string> submeshes;  // names in file order, each a material or a plain texture
    std::optional<HitBox> hitBox;        // the mesh box times the unit scale must enclose it
    Vec3 unitScale{1, 1, 1};
    std::vector<std::string> bones;       // looked up by name
    int minBones = 0;                     // bones addressed by index
    std::string firstBone;                // the name bone 0 must have, where the code asks for it
    std::vector<std::string> animations;  // asked for by name
    std::vector<std::string> excluded;    // names that must not be in the skeleton file (mix states)
    Facing facing = Facing::None;
    bool pictured = true;  // drawn in the content picture (false for meshes that show nothing)
    std::function<void(ShapeBuilder&)> shape;
};

// A row of that name, family, skeleton file, submeshes and shape; everything else as a row starts.
MeshRow meshRow(std::string name, std::string family, std::string skeleton,
                std::vector<std::string> submeshes, std::function<void(ShapeBuilder&)> shape);

struct SkeletonRow {
    std::string file;  // stored name, data/units/<file>
    const Rig* rig = nullptr;
    std::vector<Motion> motions;
    std::function<std::optional<Motion>(const std::string& name)> fallback;
    std::vector<std::string> animations;  // written even when no mesh asks for them
};

struct Table {
    std::vector<MeshRow> meshes;
    std::vector<SkeletonRow> skeletons;

    const MeshRow* mesh(const std::string& name) const;
    const SkeletonRow* skeleton(const std::string& file) const;
    // The animation names of a skeleton file, in the order written: its meshes' names by row
    // order, then its own, each once.
    std::vector<std::string> animationNames(const SkeletonRow& skeleton) const;
};

// The names of a bone list given one a line (blank lines skipped).
std::vector<std::string> linesOf(const std::string& text);

// Every row of every family, made on the first call.
const Table& contentTable();

// The default motion for a name over a rig: a bob of the first bone, shaped a little by the name
// (a death falls over, a shot kicks, a run bobs faster).
Motion defaultMotion(const std::string& name, const Rig& rig);

// The files of one row, as the generator writes them.
Writers::MeshSource makeMesh(const MeshRow& row, const Table& table);
Writers::SkeletonSource makeSkeleton(const SkeletonRow& row, const Table& table);

// The problems of the table itself, before anything is written: rows of one name, a mesh naming a
// skeleton row that is missing, a skeleton that would hold a name one of its meshes excludes.
std::vector<std::string> tableProblems(const Table& table);

// Writes every mesh and skeleton file of the table below dataFolder/units; false when the table
// has problems (nothing is written then) or a file cannot be written.
bool writeTable(const Table& table, const std::string& dataFolder);

}  // namespace Content
