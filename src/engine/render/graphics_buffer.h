#pragma once

#include "engine/render/render_resource.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

namespace Engine {

/// A buffer of fixed-size elements for shaders: a storage buffer that shaders read by index ("structured"), or the
/// five 32-bit words that an indirect draw reads (index count, instance count, first index, base vertex, first
/// instance). It keeps a copy of its contents on the main thread. Main thread only.
class GraphicsBuffer final : public RenderResource {
public:
    enum class Kind { Storage, IndirectArguments };

    /// Zero-filled. Throws `ArgumentError` for a count below 1, a stride that is no positive multiple of 4, or indirect
    /// arguments of other than five 4-byte words.
    GraphicsBuffer(Kind kind, int count, int stride);

    Kind GetKind() const { return kind_; }
    int Count() const { return count_; }
    std::span<const std::byte> Bytes() const { return bytes_; }

    /// Copies elements in from element `start` on. Throws `ArgumentError` when they are not of the stride's size or do
    /// not fit.
    template <class T>
        requires std::is_trivially_copyable_v<T>
    void SetData(std::span<const T> elements, int start = 0) {
        if (sizeof(T) != static_cast<std::size_t>(stride_)) ThrowWrongStride(sizeof(T));
        Write(std::as_bytes(elements), start);
    }

    template <class T>
    void SetData(const std::vector<T>& elements, int start = 0) {
        SetData(std::span<const T>(elements), start);
    }

    /// The element at `index` as a `T` of the stride's size. Throws `IndexError`.
    template <class T>
        requires std::is_trivially_copyable_v<T> T Get(int index)
    const {
        if (sizeof(T) != static_cast<std::size_t>(stride_)) ThrowWrongStride(sizeof(T));
        CheckIndex(index);
        T value;
        std::memcpy(&value, bytes_.data() + static_cast<std::size_t>(index) * sizeof(T), sizeof(T));
        return value;
    }

private:
    [[noreturn]] void ThrowWrongStride(std::size_t size) const;
    void CheckIndex(int index) const;
    void Write(std::span<const std::byte> bytes, int start);

    Kind kind_;
    int count_;
    int stride_;
    std::vector<std::byte> bytes_;
};

/// The words of an indexed indirect draw, in the order the buffer holds them.
struct IndirectArguments {
    std::uint32_t indexCount = 0;
    std::uint32_t instanceCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t baseVertex = 0;
    std::uint32_t firstInstance = 0;
};

} // namespace Engine
