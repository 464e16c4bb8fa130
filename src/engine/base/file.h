#pragma once

#include "engine/base/text.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

/// Owns the descriptor of a file or socket.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int number) : number_(number) {}
    Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
    ~Descriptor();

    Descriptor& operator=(Descriptor other) noexcept {
        std::swap(number_, other.number_);
        return *this;
    }

    explicit operator bool() const { return number_ >= 0; }
    int Get() const { return number_; }

private:
    int number_ = -1;
};

/// An open file of the device. Every failure is an `IoError` that names the path. `ReadAt` and `WriteAt` keep no
/// position, so several threads may share one file through them.
class File {
public:
    enum class Mode {
        Read,   ///< The file must exist.
        Create, ///< For reading and writing, made or emptied.
        Update, ///< For reading and writing, made if missing; its contents are kept.
    };

    File(std::string path, Mode mode);

    const std::string& Path() const { return path_; }
    std::int64_t Length() const;
    void SetLength(std::int64_t length);

    /// Fills `buffer` unless the file ends first, and returns the number of bytes read.
    std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) const;
    void WriteAt(std::int64_t offset, ByteView bytes);

    /// Returns when what was written is on the disk.
    void Sync();

private:
    [[noreturn]] void Fail(std::string_view verb) const;

    std::string path_;
    Descriptor descriptor_;
};

Bytes ReadFile(const std::string& path);

/// Makes or replaces a file so that, whenever the process is killed, the old one or the new one stands whole.
void WriteFileAtomically(const std::string& path, ByteView bytes);

/// Moves a file over `destination` in one step.
void RenameFile(const std::string& source, const std::string& destination);

/// Makes the folder and those above it, as far as they are missing.
void CreateFolders(const std::string& path);

/// Whether a path stays below the folder it is joined to: it is not empty, not rooted, and has no ".." segment and no
/// NUL. Both kinds of slash count as separators.
bool IsContainedPath(std::string_view path);

} // namespace Engine
