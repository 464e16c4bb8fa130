#pragma once

#include <cstdint>

namespace Tarn::Core::FileSystem {

/// Where one packed file of the installation package lies: in which content file, at which byte offset from the start
/// of that file's data, and how long it is.
class VFileEntry {
public:
    VFileEntry() = default;
    VFileEntry(std::int32_t vfileContentIndex, std::uint64_t offset, std::uint32_t length)
        : vfileContentIndex_(vfileContentIndex), offset_(offset), length_(length) {}

    std::int32_t VfileContentIndex() const { return vfileContentIndex_; }
    std::uint64_t Offset() const { return offset_; }
    std::uint32_t Length() const { return length_; }

    bool operator==(const VFileEntry&) const = default;

private:
    std::int32_t vfileContentIndex_ = 0;
    std::uint64_t offset_ = 0;
    std::uint32_t length_ = 0;
};

} // namespace Tarn::Core::FileSystem
