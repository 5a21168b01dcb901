/*
 * Serialises a mesh into one byte vector in a fixed field order, labelling each field just before
 * its bytes so that recorded offsets match. Counts and flags precede the optional parts they
 * govern, so the order of calls is the file layout.
 */
#include "tools/writers/MeshWriter.h"

#include "tools/writers/ByteWriter.h"

namespace Writers {

std::vector<std::uint8_t> writeMesh(const MeshSource& mesh, FieldOffsets* offsets) {
    std::vector<std::uint8_t> bytes;
    ByteWriter w(bytes, offsets);
    w.field("header word");
    w.u32(mesh.headerWord);
    w.field("header string");
    w.string(mesh.headerString);
    w.field("skeleton name");
    w.string(mesh.skeletonName);
    w.field("box maximum");
    w.vec3(mesh.boxMax);
    w.field("box minimum");
    w.vec3(mesh.boxMin);
    w.field("submesh count");
    w.u32(static_cast<std::uint32_t>(mesh.submeshes.size()));
    // A mesh without submeshes ends right after the zero count, even if it has vertices or skin
    // data.
    if (mesh.submeshes.empty()) return bytes;

    // Three entries make one vertex, so 9 entries give 3. The vertex arrays are written whole
    // without lengths of their own, so their sizes must agree with this count.
    auto vertices = static_cast<std::uint32_t>(mesh.positions.size() / 3);
    w.field("vertex count");
    w.u32(vertices);
    if (vertices > 0) {
        w.field("positions");
        w.array(mesh.positions);
        w.field("has normals");
        w.u8(mesh.hasNormals ? 1 : 0);
        if (mesh.hasNormals) {
            w.field("normals");
            w.array(mesh.normals);
        }
        w.field("has colours");
        w.u8(mesh.hasColours ? 1 : 0);
        if (mesh.hasColours) {
            w.field("colours");
            w.array(mesh.colours);
        }
        w.field("texture coordinate sets");
        w.u8(static_cast<std::uint8_t>(mesh.texCoordSets));
        if (mesh.texCoordSets > 0) {
            w.field("texture coordinates");
            w.array(mesh.texCoords);
        }
    }
    w.field("skin record count");
    // The count comes from the weights alone, so skinPairs must hold matching data; a zero count
    // is still written.
    w.u32(static_cast<std::uint32_t>(mesh.skinWeights.size()));
    if (!mesh.skinWeights.empty()) {
        w.field("skin pairs");
        w.array(mesh.skinPairs);
        w.field("skin weights");
        w.array(mesh.skinWeights);
    }
    for (std::size_t i = 0; i < mesh.submeshes.size(); ++i) {
        const MeshSource::Submesh& sub = mesh.submeshes[i];
        std::string label = "submesh " + std::to_string(i);
        w.field(label + " name");
        w.string(sub.name);
        w.field(label + " triangle count");
        // Counts triangles, not indices: 12 indices are stored as 4.
        w.u32(static_cast<std::uint32_t>(sub.indices.size() / 3));
        w.field(label + " indices");
        w.array(sub.indices);
    }
    return bytes;
}

}  // namespace Writers
