/*
 * Serves a device file through POSIX calls, reading and writing at an offset kept in the object.
 * pread and pwrite are given that offset explicitly, so the kernel's own file position plays no
 * part. The descriptor is fetched through Checked, which throws once the stream is closed, and
 * failed system calls end in Fail, which turns errno into an IoError. Write, Flush and ReplaceFile
 * run the fault hook before they touch the device.
 */
#include "core/filesystem/file_stream.h"

#include "engine/base/errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Tarn::Core::FileSystem {
namespace {

// The hook is built on first use, so SetHook works whatever the order in which static objects are
// set up.
FileFaults::Hook& TheHook() {
    static FileFaults::Hook hook;
    return hook;
}

void CheckFaults(std::string_view operation, const std::string& path) {
    if (TheHook()) TheHook()(operation, path);
}

// Append adds no O_APPEND: on Linux, pwrite to such a descriptor ignores its offset. The
// constructor starts position_ at the end instead.
int ModeFlags(FileMode mode) {
    switch (mode) {
    case FileMode::CreateNew:
        return O_CREAT | O_EXCL;
    case FileMode::Create:
        return O_CREAT | O_TRUNC;
    case FileMode::Open:
        return 0;
    case FileMode::OpenOrCreate:
    case FileMode::Append:
        return O_CREAT;
    case FileMode::Truncate:
        return O_TRUNC;
    }
    return 0;
}

int AccessFlags(FileAccess access) {
    if (access == FileAccess::Read) return O_RDONLY;
    return access == FileAccess::Write ? O_WRONLY : O_RDWR;
}

void CheckPairing(FileMode mode, FileAccess access) {
    const bool readOnly = access == FileAccess::Read;
    if ((readOnly && mode != FileMode::Open) || (mode == FileMode::Append && access != FileAccess::Write)) {
        throw Engine::ArgumentError("'fileMode' and 'fileAccess' do not cooperate.");
    }
}

} // namespace

FileStream::FileStream(std::string path, FileMode mode, FileAccess access) : path_(std::move(path)), access_(access) {
    // The pair is checked before open, so a refused one neither makes nor empties a file.
    CheckPairing(mode, access);
    descriptor_ = Engine::Descriptor(open(path_.c_str(), ModeFlags(mode) | AccessFlags(access) | O_CLOEXEC, 0666));
    if (!descriptor_) Fail("open");
    if (mode == FileMode::Append) position_ = Length();
}

int FileStream::Checked() const {
    if (!descriptor_) throw Engine::InvalidOperationError("The file {} is closed.", path_);
    return descriptor_.Get();
}

std::int64_t FileStream::Length() const {
    struct stat status {};
    if (fstat(Checked(), &status) != 0) Fail("measure");
    return status.st_size;
}

std::int64_t FileStream::Position() const {
    Checked();
    return position_;
}

std::int64_t FileStream::Seek(std::int64_t offset, Engine::SeekOrigin origin) {
    const std::int64_t base = origin == Engine::SeekOrigin::Begin     ? 0
                              : origin == Engine::SeekOrigin::Current ? Position()
                                                                      : Length();
    // Comparing with -base avoids adding first, which could overflow. With a length of 100, End
    // and -100 give 0, while -101 throws and leaves the position as it was. A position beyond the
    // end is accepted.
    if (offset < -base) throw Engine::IoError("Cannot seek before the start of " + path_, EINVAL);
    return position_ = base + offset;
}

std::size_t FileStream::Read(std::span<std::uint8_t> buffer) {
    if (!CanRead()) Unsupported("reading");
    for (;;) {
        // The count may be smaller than the buffer, and 0 means the end of the file; only a call
        // interrupted by a signal is repeated.
        const ssize_t count = pread(Checked(), buffer.data(), buffer.size(), position_);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) Fail("read");
        position_ += count;
        return static_cast<std::size_t>(count);
    }
}

void FileStream::Write(Engine::ByteView bytes) {
    if (!CanWrite()) Unsupported("writing");
    CheckFaults("write", path_);
    // pwrite may take only part of the bytes: if 4 of 10 go out, the next round sends the other 6
    // from 4 further on. After a failure, position_ stands behind the bytes already written.
    while (!bytes.empty()) {
        const ssize_t count = pwrite(Checked(), bytes.data(), bytes.size(), position_);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) Fail("write");
        bytes = bytes.subspan(static_cast<std::size_t>(count));
        position_ += count;
    }
}

void FileStream::Flush() {
    // A read-only or closed stream has nothing to flush, so this returns without throwing.
    if (!CanWrite()) return;
    CheckFaults("flush", path_);
    if (fsync(Checked()) != 0) Fail("write");
}

void FileStream::Close() {
    descriptor_ = Engine::Descriptor();
}

void FileStream::Fail(std::string_view verb) const {
    // errno is copied first, because formatting the message may change it.
    const int code = errno;
    throw Engine::IoError(fmt::format("Cannot {} {}", verb, path_), code);
}

void ReplaceFile(const std::string& source, const std::string& destination) {
    CheckFaults("replace", destination);
    Engine::RenameFile(source, destination);
}

void FileFaults::SetHook(Hook hook) {
    TheHook() = std::move(hook);
}

} // namespace Tarn::Core::FileSystem
