#include "engine/base/file.h"

#include "engine/base/errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>

namespace Engine {
namespace {

int OpenFlags(File::Mode mode) {
    if (mode == File::Mode::Read) return O_RDONLY;
    return O_RDWR | O_CREAT | (mode == File::Mode::Create ? O_TRUNC : 0);
}

} // namespace

Descriptor::~Descriptor() {
    if (*this) close(number_);
}

File::File(std::string path, Mode mode)
    : path_(std::move(path)), descriptor_(open(path_.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666)) {
    if (!descriptor_) Fail("open");
}

std::int64_t File::Length() const {
    struct stat status {};
    if (fstat(descriptor_.Get(), &status) != 0) Fail("measure");
    return status.st_size;
}

void File::SetLength(std::int64_t length) {
    if (ftruncate(descriptor_.Get(), length) != 0) Fail("resize");
}

std::size_t File::ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) const {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t count = pread(descriptor_.Get(), &buffer[done], buffer.size() - done, offset);
        if (count == 0) break;
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) Fail("read");
        done += static_cast<std::size_t>(count);
        offset += count;
    }
    return done;
}

void File::WriteAt(std::int64_t offset, ByteView bytes) {
    while (!bytes.empty()) {
        const ssize_t count = pwrite(descriptor_.Get(), bytes.data(), bytes.size(), offset);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) Fail("write");
        bytes = bytes.subspan(static_cast<std::size_t>(count));
        offset += count;
    }
}

void File::Sync() {
    if (fsync(descriptor_.Get()) != 0) Fail("write");
}

void File::Fail(std::string_view verb) const {
    const int code = errno;
    throw IoError(fmt::format("Cannot {} {}", verb, path_), code);
}

Bytes ReadFile(const std::string& path) {
    const File file(path, File::Mode::Read);
    const std::int64_t length = file.Length();
    if (length > std::numeric_limits<std::int32_t>::max()) throw IoError("Cannot read " + path, EFBIG);
    Bytes bytes(static_cast<std::size_t>(length));
    bytes.resize(file.ReadAt(0, bytes));
    return bytes;
}

void WriteFileAtomically(const std::string& path, ByteView bytes) {
    const std::string temporary = path + ".writing";
    try {
        File file(temporary, File::Mode::Create);
        file.WriteAt(0, bytes);
        file.Sync();
        RenameFile(temporary, path);
    } catch (const IoError&) {
        unlink(temporary.c_str());
        throw;
    }
}

void RenameFile(const std::string& source, const std::string& destination) {
    std::error_code error;
    std::filesystem::rename(source, destination, error);
    if (error) throw IoError(fmt::format("Cannot move {} to {}", source, destination), error.value());
}

void CreateFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) throw IoError("Cannot create the folder " + path, error.value());
}

bool IsContainedPath(std::string_view path) {
    const std::string slashed = ReplaceAll(path, "\\", "/");
    if (slashed.empty() || slashed.front() == '/' || slashed.find('\0') != std::string::npos) return false;
    const std::vector<std::string_view> segments = Split(slashed, '/');
    return std::find(segments.begin(), segments.end(), "..") == segments.end();
}

} // namespace Engine
