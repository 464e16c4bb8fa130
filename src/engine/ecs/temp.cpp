/*
 * Hands out zeroed memory by advancing an offset through the last block, and takes it all back at
 * once on reset.
 */
#include "engine/ecs/temp.h"

#include "engine/ecs/jobs.h"

#include <algorithm>
#include <cstdint>

namespace Engine {
namespace {

constexpr std::size_t kSmallestBlock = 64 * 1024;

} // namespace

std::byte* FrameAllocator::Allocate(std::size_t size, std::size_t align) {
    if (Jobs::InsideJob()) throw InvalidOperationError("Frame memory is allocated on the main thread, not in a job");
    size = std::max<std::size_t>(size, 1);
    const auto alignedOffset = [&](const Block& block, std::size_t used) {
        // Aligns the address, not the offset: at address 4100 with alignment 16, 12 bytes are
        // skipped.
        const auto address = reinterpret_cast<std::uintptr_t>(block.data.get()) + used;
        return used + ((align - address % align) % align);
    };
    if (blocks_.empty() || alignedOffset(blocks_.back(), used_) + size > blocks_.back().size) {
        // `size + align` leaves room for padding, and `total_` makes the new block at least as
        // large as all earlier ones together.
        const std::size_t blockSize = std::max({kSmallestBlock, size + align, total_});
        blocks_.push_back({std::make_unique<std::byte[]>(blockSize), blockSize});
        total_ += blockSize;
        used_ = 0;
    }
    const std::size_t offset = alignedOffset(blocks_.back(), used_);
    std::byte* data = blocks_.back().data.get() + offset;
    used_ = offset + size;
    std::memset(data, 0, size);
    return data;
}

void FrameAllocator::Reset() {
    if (blocks_.size() > 1) {
        // Merges the blocks into one of their combined size; earlier pointers become invalid.
        blocks_.clear();
        blocks_.push_back({std::make_unique<std::byte[]>(total_), total_});
    }
    used_ = 0;
}

} // namespace Engine
