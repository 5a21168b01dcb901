#pragma once
// Reads one ".shader" file (with its includes) into fixed line slots, compiles its sections and
// links the variants into a ShaderProgram. Transient and internal to ShaderProgram: one loader per
// load, discarded afterwards. The GL names it makes are written straight into the record; on
// failure the record's release() deletes them.
//
// Limits: a stored line holds at most 510 characters plus its line feed; the vertex section holds
// at most 512 stored lines, the geometry and pixel sections together 512 more (the slots are
// reused once the vertex section is compiled); includes nest at most 15 deep. Anything beyond
// fails the load with a log line instead of writing past the slots or recursing without end.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/ShaderProgram.h"

namespace Quorvan {

class ShaderLoader {
  public:
    static constexpr int kSlotCount = 512;
    static constexpr int kSlotSize = 512;
    // A file at this include depth (the named file is depth 0) is not read: the load fails.
    static constexpr int kMaxIncludeDepth = 16;

    ShaderLoader(ShaderProgram& record, const std::string& prefix);
    // Parses, compiles and links the file of that name; false when anything failed.
    bool run(const std::string& name);

  private:
    struct Position {
        int slot;
        int column;
    };

    void parseFile(const std::string& name, int depth);
    void handleLine(std::FILE* file, std::string& line, const std::string& fileName, int depth);
    void storeLine(const std::string& line, const std::string& fileName);
    // Marks the load failed and stops reading any further line.
    void abortLoad(const std::string& message);
    void compileVertex();
    void compileGeometry();
    void compileFragment();
    // Compiles one section's lines into shaders[v] for each variant, or variant 0 only.
    void compileSection(unsigned int kind, const std::vector<const char*>& lines, bool perVariant,
                        unsigned int* shaders, bool checkStatus);
    void patchVariant(int variant);
    void linkPrograms();
    void printInfoLog(unsigned int shader);

    ShaderProgram& record;
    std::string prefix;
    std::string topName;
    bool variantLinesSeen = false;
    bool vertexVariants = false;
    bool pixelVariants = false;
    bool geometryVariants = false;
    bool vertexCompiled = false;
    bool pixelMarkerSeen = false;
    bool geometryMarkerSeen = false;
    std::vector<const char*> vertexLines;
    std::vector<const char*> geometryLines;
    std::vector<const char*> pixelLines;
    std::vector<char> slots;  // kSlotCount slots of kSlotSize bytes
    int nextSlot = 0;
    std::vector<Position> shadowPositions;
    std::vector<Position> lightPositions;
    int variantCount = kShaderVariantCount;
    bool failed = false;
    bool aborted = false;
};

}  // namespace Quorvan
