/*
 * Stores paths in a power-of-two array with linear probing, where a stored hash of 0 means an
 * empty slot. `Insert` makes room first and then probes, `Find` probes alone, and both depend on
 * at least one slot being empty to end a fruitless search.
 */
#include "core/filesystem/path_table.h"

#include <bit>
#include <cstring>
#include <functional>
#include <utility>

namespace Tarn::Core::FileSystem {
namespace {

constexpr std::size_t kSmallestCapacity = 16;

/// Slots filled at most three quarters, so that probe runs stay short.
std::size_t CapacityFor(std::size_t count) {
    // 11 paths need 11 + 3 + 1 = 15 and fit 16 slots; 12 need 17 and get 32. The power of two lets
    // a mask replace the modulo.
    return std::bit_ceil(std::max(kSmallestCapacity, count + count / 3 + 1));
}

} // namespace

std::uint64_t PathTable::Hash(std::string_view path) {
    const std::uint64_t hash = std::hash<std::string_view>()(path);
    // 0 is reserved for empty slots, so a real hash of 0 is moved to 1; the path comparison sorts
    // out any clash.
    return hash == 0 ? 1 : hash;
}

std::string_view PathTable::PathOf(const Slot& slot) const {
    if (slot.pathLength <= kInlinePath) return {slot.path, slot.pathLength};
    std::uint32_t start = 0;
    // Copied out because the character array need not be aligned for an integer.
    std::memcpy(&start, slot.path, sizeof start);
    return std::string_view(longPaths_).substr(start, slot.pathLength);
}

/// The slot that holds the path, or the empty one where it would go.
std::size_t PathTable::Probe(std::string_view path, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
        const Slot& slot = slots_[index];
        if (slot.hash == 0 || (slot.hash == hash && PathOf(slot) == path)) return index;
    }
}

void PathTable::Reserve(std::size_t count) {
    if (CapacityFor(count) > slots_.size()) Grow(CapacityFor(count));
}

void PathTable::Grow(std::size_t capacity) {
    const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(capacity));
    const std::size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.hash == 0) continue;
        // The old paths are known to differ, so the first empty slot will do. Long paths stay
        // where they are, as slots hold offsets and not pointers.
        std::size_t index = slot.hash & mask;
        while (slots_[index].hash != 0) index = (index + 1) & mask;
        slots_[index] = slot;
    }
}

bool PathTable::Insert(std::string_view path, const VFileEntry& entry) {
    // Must come before probing: growing moves the slots, and an unfilled table has none to probe.
    Reserve(size_ + 1);
    const std::uint64_t hash = Hash(path);
    Slot& slot = slots_[Probe(path, hash)];
    if (slot.hash != 0) return false;
    slot.hash = hash;
    slot.offset = entry.Offset();
    slot.length = entry.Length();
    slot.contentIndex = entry.VfileContentIndex();
    slot.pathLength = static_cast<std::uint32_t>(path.size());
    if (path.size() <= kInlinePath) {
        std::memcpy(slot.path, path.data(), path.size());
    } else {
        const auto start = static_cast<std::uint32_t>(longPaths_.size());
        longPaths_.append(path);
        std::memcpy(slot.path, &start, sizeof start);
    }
    ++size_;
    return true;
}

std::optional<VFileEntry> PathTable::Find(std::string_view path) const {
    // With no slots the probe mask would wrap around to the largest value.
    if (slots_.empty()) return std::nullopt;
    const Slot& slot = slots_[Probe(path, Hash(path))];
    if (slot.hash == 0) return std::nullopt;
    return VFileEntry(slot.contentIndex, slot.offset, slot.length);
}

} // namespace Tarn::Core::FileSystem
