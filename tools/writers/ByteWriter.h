/*
 * Appends raw values to a byte vector owned by the caller, which must outlive the writer, and can
 * note the offset at which each labelled field starts.
 */
#pragma once
// Little-endian field writer shared by the binary-format writers (the host is little-endian).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "tools/writers/MeshWriter.h"

namespace Writers {

class ByteWriter {
  public:
    ByteWriter(std::vector<std::uint8_t>& out, FieldOffsets* offsets) : out_(out), offsets_(offsets) {}

    // Call this before writing the value, since the current size is taken as its offset; with null
    // offsets it does nothing.
    void field(const std::string& label) {
        if (offsets_) offsets_->push_back({label, out_.size()});
    }
    void raw(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), bytes, bytes + size);
    }
    void u32(std::uint32_t v) { raw(&v, 4); }
    void i32(std::int32_t v) { raw(&v, 4); }
    void f32(float v) { raw(&v, 4); }
    void u8(std::uint8_t v) { raw(&v, 1); }
    void vec3(const Quorvan::Vec3& v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    void string(const std::string& s) {
        u32(static_cast<std::uint32_t>(s.size()));
        raw(s.data(), s.size());
    }
    // Writes no count, so the caller must store one if needed; T must be plain data without
    // padding or pointers.
    template <typename T>
    void array(const std::vector<T>& values) {
        raw(values.data(), values.size() * sizeof(T));
    }

  private:
    std::vector<std::uint8_t>& out_;
    FieldOffsets* offsets_;
};

}  // namespace Writers
