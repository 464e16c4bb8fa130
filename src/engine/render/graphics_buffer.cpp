/*
 * Holds the bytes of a graphics buffer and guards their bounds. The constructor fixes the size for
 * good, and the typed templates of the header check the element size before they reach `Write` or
 * the bytes.
 */
#include "engine/render/graphics_buffer.h"

#include "engine/base/errors.h"

namespace Engine {

GraphicsBuffer::GraphicsBuffer(Kind kind, int count, int stride) : kind_(kind), count_(count), stride_(stride) {
    if (count < 1) throw ArgumentError("A graphics buffer holds at least one element, not {}", count);
    if (stride < 4 || stride % 4 != 0) throw ArgumentError("A stride of {} bytes is no positive multiple of 4", stride);
    // One element of 20 bytes or five of 4 make one set of arguments; two of 8 make 16 bytes and
    // are refused.
    if (kind == Kind::IndirectArguments && count * stride % 20 != 0) {
        throw ArgumentError("Indirect arguments come in five 4-byte words, not in {} bytes", count * stride);
    }
    bytes_.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(stride));
}

void GraphicsBuffer::ThrowWrongStride(std::size_t size) const {
    throw ArgumentError("Elements of {} bytes do not fit a buffer of stride {}", size, stride_);
}

void GraphicsBuffer::CheckIndex(int index) const {
    if (index < 0 || index >= count_) ThrowIndexError(index, static_cast<std::size_t>(count_));
}

void GraphicsBuffer::Write(std::span<const std::byte> bytes, int start) {
    const auto offset = static_cast<std::size_t>(start) * static_cast<std::size_t>(stride_);
    // Checked before copying, so a failed write changes nothing. With 4 elements of 8 bytes, 16
    // bytes from element 3 would end at 40 of 32.
    if (start < 0 || offset + bytes.size() > bytes_.size()) {
        throw ArgumentError("{} bytes from element {} do not fit a buffer of {} elements", bytes.size(), start, count_);
    }
    std::memcpy(bytes_.data() + offset, bytes.data(), bytes.size());
    Changed();
}

} // namespace Engine
