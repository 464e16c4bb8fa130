#pragma once

#include "core/filesystem/vfile_entry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarn::Core::FileSystem {

/// The packed files of the pack index by exact virtual path. An open-addressed table whose slots each fill one cache
/// line and hold a short path in place, so that a look-up among tens of thousands of files touches one line of memory
/// in most cases: reading a small packed file then costs little more than reading its bytes. Built once, then read
/// only; a reader may share it between threads.
class PathTable {
public:
    void Reserve(std::size_t count);

    /// False, and no change, when the path is there already.
    bool Insert(std::string_view path, const VFileEntry& entry);

    std::optional<VFileEntry> Find(std::string_view path) const;
    std::size_t Size() const { return size_; }

private:
    static constexpr std::size_t kInlinePath = 36;

    struct alignas(64) Slot {
        std::uint64_t hash = 0; ///< 0 marks an empty slot.
        std::uint64_t offset = 0;
        std::uint32_t length = 0;
        std::int32_t contentIndex = 0;
        std::uint32_t pathLength = 0;
        char path[kInlinePath] = {}; ///< The path, or where it starts in the long-path store.
    };
    static_assert(sizeof(Slot) == 64);

    static std::uint64_t Hash(std::string_view path);
    std::string_view PathOf(const Slot& slot) const;
    std::size_t Probe(std::string_view path, std::uint64_t hash) const;
    void Grow(std::size_t capacity);

    std::vector<Slot> slots_;
    std::string longPaths_;
    std::size_t size_ = 0;
};

} // namespace Tarn::Core::FileSystem
