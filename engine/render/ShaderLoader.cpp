/*
 * Turns a line-based shader source into GL shaders and linked programs, with one program per
 * variant when the source holds a shadow or light count line. Lines are read recursively through
 * includes and stored in slots. A section is compiled when the marker of the next one arrives; the
 * pixel section, which nothing follows, is compiled after parsing. Variants come from overwriting
 * one digit in the stored text between compiles. Section order matters, because the sections share
 * the slots, the position lists and the marker flags.
 */
#include "engine/render/ShaderLoader.h"

#include <GL/glew.h>

#include <cstring>

#include "engine/core/Log.h"
#include "platform/Platform.h"

namespace Quorvan {
namespace {

// A source line must equal one of these two in full, spacing and semicolon included, to be
// patched. In the shadow line the digit sits at column 21, in the light line at column 20.
const char kShadowLine[] = "const int numShadows=0;";
const char kLightLine[] = "const int numLights=0;";
// Column of the digit in each line: right after the '='.
constexpr int kShadowColumn = sizeof("const int numShadows=") - 1;
constexpr int kLightColumn = sizeof("const int numLights=") - 1;
// Indexed by the variant, which is also the shadow count: variant 3 is compiled with numShadows=3
// and numLights=4. Each value must stay a single digit, because patchVariant overwrites exactly
// one character.
const int kLightsPerVariant[kShaderVariantCount] = {2, 2, 4, 4, 6};

// Reads one line without its line end ("\n", or "\r\n" from files written on Windows). A last
// line without a line end is still a line. Very long lines are cut a little past the slot size,
// enough for the caller to see that they do not fit. False at the end of the file.
bool readLine(std::FILE* file, std::string& line) {
    line.clear();
    bool any = false;
    for (int c; (c = std::getc(file)) != EOF;) {
        any = true;
        if (c == '\n') break;
        if (line.size() <= static_cast<size_t>(ShaderLoader::kSlotSize)) line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A blank line still gives true, since its line feed was read, so it does not end the file
    // early.
    return any;
}

std::FILE* openShaderFile(const std::string& prefix, const std::string& name) {
    std::FILE* file = nullptr;
    if (!prefix.empty())
        file = Platform::openDataFile("data/shaders/" + prefix + "/" + name + ".shader", "r");
    // The fallback is decided for each file, includes too, so a prefixed folder needs to hold only
    // the files that differ.
    if (!file) file = Platform::openDataFile("data/shaders/" + name + ".shader", "r");
    return file;
}

}  // namespace

ShaderLoader::ShaderLoader(ShaderProgram& record, const std::string& prefix)
    : record(record), prefix(prefix), slots(static_cast<size_t>(kSlotCount) * kSlotSize) {}

bool ShaderLoader::run(const std::string& name) {
    topName = name;
    parseFile(name, 0);
    if (!failed && !pixelMarkerSeen) {
        logLine("shader has no PIXEL section: " + name);
        failed = true;
    }
    if (!failed) {
        compileFragment();
        if (!failed) linkPrograms();
    }
    // The logs are printed after a failure too, and only for variant 0; a shader that was never
    // created has name 0 and prints nothing.
    logLine("loading shader: " + name);
    logLine("vertex shader: ");
    printInfoLog(record.vertexShaders[0]);
    if (geometryMarkerSeen) {
        logLine("geometry shader: ");
        printInfoLog(record.geometryShaders[0]);
    }
    logLine("pixel shader: ");
    printInfoLog(record.pixelShaders[0]);
    record.hasVariants = variantLinesSeen;
    return !failed;
}

void ShaderLoader::parseFile(const std::string& name, int depth) {
    if (aborted) return;
    // A cycle of includes would otherwise recurse until the stack runs out.
    if (depth >= kMaxIncludeDepth) {
        abortLoad("shader include too deep: " + name);
        return;
    }
    std::FILE* file = openShaderFile(prefix, name);
    logLine("load shader " + name);
    if (!file) {
        // Sets failed but not aborted, so after a missing include the including file is still read
        // to its end.
        failed = true;
        return;
    }
    std::string line;
    while (!aborted && readLine(file, line)) handleLine(file, line, name, depth);
    std::fclose(file);
}

void ShaderLoader::handleLine(std::FILE* file, std::string& line, const std::string& fileName, int depth) {
    if (line.empty()) return;
    if (line == "INCLUDE") {
        std::string includeName;
        readLine(file, includeName);
        // The included lines join the section that is open now, and a marker inside the include
        // also changes the section for the rest of the including file.
        parseFile(includeName, depth + 1);
    } else if (line == "VERTEX") {
        // Lines before any marker are vertex lines anyway.
    } else if (line == "GEOMETRY") {
        if (vertexCompiled) return abortLoad("shader sections out of order: " + fileName);
        geometryMarkerSeen = true;
        compileVertex();
    } else if (line == "PIXEL") {
        if (pixelMarkerSeen) return abortLoad("shader sections out of order: " + fileName);
        if (geometryMarkerSeen) {
            compileGeometry();
        } else {
            compileVertex();
        }
        pixelMarkerSeen = true;
    } else {
        storeLine(line, fileName);
    }
}

void ShaderLoader::storeLine(const std::string& line, const std::string& fileName) {
    // Each slot keeps the line, its line feed and a terminating zero.
    if (line.size() > static_cast<size_t>(kSlotSize - 2))
        return abortLoad("shader line too long: " + fileName);
    if (nextSlot >= kSlotCount) return abortLoad("shader too long: " + topName);
    // The slots vector is sized once in the constructor and never grows, so the pointers kept in
    // the line lists stay valid.
    char* slot = &slots[static_cast<size_t>(nextSlot) * kSlotSize];
    std::memcpy(slot, line.data(), line.size());
    slot[line.size()] = '\n';
    slot[line.size() + 1] = '\0';
    if (line == kShadowLine) {
        shadowPositions.push_back({nextSlot, kShadowColumn});
        variantLinesSeen = true;
    } else if (line == kLightLine) {
        lightPositions.push_back({nextSlot, kLightColumn});
        variantLinesSeen = true;
    }
    if (!vertexCompiled) {
        vertexLines.push_back(slot);
    } else if (geometryMarkerSeen && !pixelMarkerSeen) {
        geometryLines.push_back(slot);
    } else {
        pixelLines.push_back(slot);
    }
    ++nextSlot;
}

void ShaderLoader::abortLoad(const std::string& message) {
    logLine(message);
    failed = true;
    aborted = true;
}

void ShaderLoader::patchVariant(int variant) {
    for (const Position& p : shadowPositions)
        slots[static_cast<size_t>(p.slot) * kSlotSize + p.column] = static_cast<char>('0' + variant);
    for (const Position& p : lightPositions)
        slots[static_cast<size_t>(p.slot) * kSlotSize + p.column] =
            static_cast<char>('0' + kLightsPerVariant[variant]);
}

void ShaderLoader::compileSection(unsigned int kind, const std::vector<const char*>& lines, bool perVariant,
                                  unsigned int* shaders, bool checkStatus) {
    int count = perVariant ? variantCount : 1;
    for (int v = 0; v < count; ++v) {
        patchVariant(v);
        GLuint shader = glCreateShader(kind);
        if (!shader) {
            failed = true;
            continue;
        }
        shaders[v] = shader;
        // With no length array, GL reads each line up to its terminating zero. It copies the text,
        // so the slots can then be patched for the next variant or reused by the next section.
        glShaderSource(shader, static_cast<GLsizei>(lines.size()), lines.data(), nullptr);
        glCompileShader(shader);
        if (checkStatus) {
            GLint status = GL_FALSE;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
            if (status != GL_TRUE) failed = true;
        }
    }
}

void ShaderLoader::compileVertex() {
    vertexVariants = !shadowPositions.empty() || !lightPositions.empty();
    compileSection(GL_VERTEX_SHADER, vertexLines, vertexVariants, record.vertexShaders, true);
    vertexCompiled = true;
    // The geometry and pixel sections reuse the slots from the first.
    nextSlot = 0;
    // Old positions would make patchVariant write a digit into whatever line of the next section
    // lands in the same slot.
    shadowPositions.clear();
    lightPositions.clear();
}

void ShaderLoader::compileGeometry() {
    // A varying vertex section makes the geometry section vary too, even when its own lines hold
    // no count.
    geometryVariants = vertexVariants || !shadowPositions.empty() || !lightPositions.empty();
    if (!GLEW_VERSION_3_2 && !GLEW_EXT_geometry_shader4 && !GLEW_ARB_geometry_shader4) {
        logLine("geometry shaders not supported: " + topName);
        failed = true;
        return;
    }
    // Its status is not read: a bad geometry section fails at link.
    compileSection(GL_GEOMETRY_SHADER_EXT, geometryLines, geometryVariants, record.geometryShaders, false);
}

void ShaderLoader::compileFragment() {
    // compileGeometry does not clear the position lists, so a count line in the geometry section
    // also makes the pixel section compile once per variant.
    pixelVariants = !shadowPositions.empty() || !lightPositions.empty();
    compileSection(GL_FRAGMENT_SHADER, pixelLines, pixelVariants, record.pixelShaders, true);
}

void ShaderLoader::linkPrograms() {
    int count = variantLinesSeen ? variantCount : 1;
    for (int v = 0; v < count; ++v) {
        // Clears errors left by earlier calls; the limit of 32 keeps the loop finite if glGetError
        // goes on reporting one.
        for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
        }
        GLuint program = glCreateProgram();
        record.programs[v] = program;
        if (!program) {
            failed = true;
            return;
        }
        // A section without variants has one shader at index 0, shared by all programs: if only
        // the pixel section varies, program 3 links vertexShaders[0] with pixelShaders[3].
        GLuint vertex = record.vertexShaders[vertexVariants ? v : 0];
        GLuint pixel = record.pixelShaders[pixelVariants ? v : 0];
        if (vertex) glAttachShader(program, vertex);
        if (pixel) glAttachShader(program, pixel);
        if (geometryMarkerSeen) {
            GLuint geometry = record.geometryShaders[geometryVariants ? v : 0];
            if (geometry) glAttachShader(program, geometry);
            // The EXT entry point is null where the driver only has core geometry shaders (Mesa);
            // those declare their primitives with layout qualifiers instead.
            if (GLEW_EXT_geometry_shader4 && glProgramParameteriEXT) {
                GLint maxVertices = 0;
                glGetIntegerv(GL_MAX_GEOMETRY_OUTPUT_VERTICES_EXT, &maxVertices);
                // These parameters take effect only when the program is linked, so they must be
                // set before glLinkProgram.
                glProgramParameteriEXT(program, GL_GEOMETRY_INPUT_TYPE_EXT, GL_TRIANGLES);
                glProgramParameteriEXT(program, GL_GEOMETRY_OUTPUT_TYPE_EXT, GL_TRIANGLE_STRIP);
                glProgramParameteriEXT(program, GL_GEOMETRY_VERTICES_OUT_EXT, maxVertices);
            }
        }
        glLinkProgram(program);
        GLint status = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &status);
        if (status != GL_TRUE) {
            // The caller deletes every object built so far, of every variant.
            failed = true;
            return;
        }
    }
}

void ShaderLoader::printInfoLog(unsigned int shader) {
    if (!shader) return;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length counts the terminating zero, so 1 means an empty log; the written count below
    // leaves that zero out.
    if (length <= 1) return;
    std::string text(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    glGetShaderInfoLog(shader, length, &written, text.data());
    text.resize(static_cast<size_t>(written));
    // The log adds its own line end.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    logLine("compiler_log: " + text);
}

}  // namespace Quorvan
