/*
 * Gathers the rows that describe meshes and skeletons, checks them against each other and writes
 * one file for each. contentTable() builds the table once, and writeTable() refuses to write
 * anything while tableProblems() finds a fault in it. Mesh rows name their skeleton by its file,
 * and that link supplies the rig for skinning and decides which animations the skeleton must hold.
 */
#include "tools/content/Table.h"

#include <algorithm>
#include <cstdio>

#include "tools/content/Families.h"
#include "tools/writers/FileWriter.h"

namespace Content {
namespace {

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool has(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

}  // namespace

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The bound is inclusive, so text without a final newline still ends cleanly and empty text
    // takes one harmless pass. Lines are trimmed and blank ones dropped: "  a b \r\n\n c" gives "a
    // b" and "c".
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const std::size_t a = line.find_first_not_of(" \t\r"), b = line.find_last_not_of(" \t\r");
        if (a != std::string::npos) lines.push_back(line.substr(a, b - a + 1));
        start = end + 1;
    }
    return lines;
}

MeshRow meshRow(std::string name, std::string family, std::string skeleton,
                std::vector<std::string> submeshes, std::function<void(ShapeBuilder&)> shape) {
    // Fields not set here, such as animations and excluded, keep the defaults of MeshRow.
    MeshRow row;
    row.name = std::move(name);
    row.family = std::move(family);
    row.skeleton = std::move(skeleton);
    row.submeshes = std::move(submeshes);
    row.shape = std::move(shape);
    return row;
}

// The pointer leads into the table's own list, so it holds only while that list is unchanged; an
// unknown name gives null.
const MeshRow* Table::mesh(const std::string& name) const {
    for (const MeshRow& row : meshes)
        if (row.name == name) return &row;
    return nullptr;
}

const SkeletonRow* Table::skeleton(const std::string& file) const {
    for (const SkeletonRow& row : skeletons)
        if (row.file == file) return &row;
    return nullptr;
}

std::vector<std::string> Table::animationNames(const SkeletonRow& skeleton) const {
    std::vector<std::string> names;
    // Names keep the order in which they are first met, mesh rows before the skeleton's own list,
    // and makeSkeleton() writes animations in that order. Meshes with "run, idle" and "idle, die"
    // give run, idle, die.
    for (const MeshRow& row : meshes)
        if (row.skeleton == skeleton.file)
            for (const std::string& name : row.animations)
                if (!contains(names, name)) names.push_back(name);
    for (const std::string& name : skeleton.animations)
        if (!contains(names, name)) names.push_back(name);
    return names;
}

const Table& contentTable() {
    static const Table table = [] {
        Table t;
        addPlayerRows(t);
        addPropRows(t);
        addBanditRows(t);
        addAnimalRows(t);
        addRobotRows(t);
        addBossRows(t);
        addCutsceneRows(t);
        addLetterRows(t);
        addTileRows(t);
        return t;
    }();
    return table;
}

Motion defaultMotion(const std::string& name, const Rig& rig) {
    const std::string first = rig.bones.empty() ? std::string() : rig.bones.front().name;
    // Tests match anywhere in the name and the first hit wins, so their order matters:
    // "jump_shoot" gets the shooting motion, not the jumping one. A name that matches nothing
    // falls through to the last return.
    if (has(name, "die") || has(name, "dead"))
        return {name, 0.8f, {ease(first, Axis::TurnZ, 0, 80), ease(first, Axis::MoveY, 0, -1.5f)}};
    if (has(name, "fire") || has(name, "shoot") || has(name, "punch") || has(name, "throw"))
        return {name, 0.4f, {oneShot(first, Axis::TurnZ, -8), oneShot(first, Axis::MoveX, -0.5f)}};
    if (has(name, "run") || has(name, "walk"))
        return {name, 0.6f, {sine(first, Axis::MoveY, 0.4f, 2), sine(first, Axis::TurnZ, 4, 1)}};
    if (has(name, "jump") || has(name, "fall") || has(name, "up"))
        return {name, 0.6f, {sine(first, Axis::TurnZ, 5, 1), sine(first, Axis::MoveY, 0.3f, 1)}};
    return {name, 1.2f, {sine(first, Axis::MoveY, 0.2f, 1), sine(first, Axis::TurnY, 3, 1, 0.25f)}};
}

Writers::MeshSource makeMesh(const MeshRow& row, const Table& table) {
    const SkeletonRow* skeleton = row.skeleton.empty() ? nullptr : table.skeleton(row.skeleton);
    // Without a skeleton row the builder has no rig: limb() then adds nothing and other shapes are
    // left unskinned.
    ShapeBuilder builder(row.submeshes, skeleton ? skeleton->rig : nullptr);
    if (row.shape) row.shape(builder);
    return builder.finish(row.skeleton);
}

Writers::SkeletonSource makeSkeleton(const SkeletonRow& row, const Table& table) {
    Writers::SkeletonSource out;
    if (!row.rig) return out;
    out.bones = row.rig->skeletonBones();
    for (const std::string& name : table.animationNames(row)) {
        std::optional<Motion> motion;
        // The row's own motions come first, and the last of equal names wins because the loop runs
        // on. Next comes the row's fallback, then defaultMotion(), so no name is left without a
        // motion.
        for (const Motion& m : row.motions)
            if (m.name == name) motion = m;
        if (!motion && row.fallback) motion = row.fallback(name);
        if (!motion) motion = defaultMotion(name, *row.rig);
        // A fallback may give its motion another name, but the animation must be stored under the
        // one asked for.
        motion->name = name;
        out.animations.push_back(sampleMotion(*motion, *row.rig));
    }
    return out;
}

std::vector<std::string> tableProblems(const Table& table) {
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < table.meshes.size(); ++i) {
        const MeshRow& row = table.meshes[i];
        for (std::size_t j = 0; j < i; ++j)
            if (table.meshes[j].name == row.name) problems.push_back("two mesh rows named " + row.name);
        if (!row.skeleton.empty() && !table.skeleton(row.skeleton))
            problems.push_back(row.name + ": no skeleton row " + row.skeleton);
    }
    for (std::size_t i = 0; i < table.skeletons.size(); ++i) {
        const SkeletonRow& skeleton = table.skeletons[i];
        for (std::size_t j = 0; j < i; ++j)
            if (table.skeletons[j].file == skeleton.file)
                problems.push_back("two skeleton rows named " + skeleton.file);
        if (!skeleton.rig) problems.push_back(skeleton.file + ": no rig");
        // These names come from all meshes that share the skeleton, so a name one mesh excludes
        // can be brought in by another; that clash is what is looked for here.
        const std::vector<std::string> names = table.animationNames(skeleton);
        for (const MeshRow& row : table.meshes)
            if (row.skeleton == skeleton.file)
                for (const std::string& name : row.excluded)
                    if (contains(names, name))
                        problems.push_back(skeleton.file + " would hold \"" + name + "\", which " + row.name +
                                           " makes at run time");
    }
    return problems;
}

bool writeTable(const Table& table, const std::string& dataFolder) {
    const std::vector<std::string> problems = tableProblems(table);
    for (const std::string& problem : problems) std::fprintf(stderr, "content table: %s\n", problem.c_str());
    if (!problems.empty()) return false;
    bool ok = true;
    // writeFile() stands before ok in the condition, so a failure does not stop the remaining
    // files from being tried, yet the result stays false. Swapping the two would skip every file
    // after the first failure.
    for (const MeshRow& row : table.meshes)
        ok = Writers::writeFile(dataFolder + "/units/" + row.name + ".mesh",
                                Writers::writeMesh(makeMesh(row, table))) &&
             ok;
    for (const SkeletonRow& row : table.skeletons)
        ok = Writers::writeFile(dataFolder + "/units/" + row.file,
                                Writers::writeSkeleton(makeSkeleton(row, table))) &&
             ok;
    return ok;
}

}  // namespace Content
