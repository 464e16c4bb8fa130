#pragma once

#include "engine/base/file.h"
#include "engine/base/stream.h"

#include <functional>
#include <string>
#include <string_view>

namespace Tarn::Core::FileSystem {

/// How a file is opened: whether it must exist, is made, or is emptied.
enum class FileMode {
    CreateNew,    ///< Made; it must not exist.
    Create,       ///< Made, or emptied when it exists.
    Open,         ///< It must exist.
    OpenOrCreate, ///< Made when missing.
    Truncate,     ///< It must exist, and is emptied.
    Append,       ///< Made when missing; writing starts at its end.
};

enum class FileAccess { Read, Write, ReadWrite };

/// A real file of the device opened as a stream, with a position of its own. Owned by one holder; one thread at a time.
/// Failures are `Engine::IoError`s that name the path.
class FileStream final : public Engine::Stream {
public:
    /// Read access goes only with `FileMode::Open`, and `FileMode::Append` only with write access: other pairs are an
    /// `Engine::ArgumentError`.
    FileStream(std::string path, FileMode mode, FileAccess access);

    const std::string& Path() const { return path_; }

    bool CanRead() const override { return descriptor_ && access_ != FileAccess::Write; }
    bool CanSeek() const override { return static_cast<bool>(descriptor_); }
    bool CanWrite() const override { return descriptor_ && access_ != FileAccess::Read; }
    std::int64_t Length() const override;
    std::int64_t Position() const override;
    std::int64_t Seek(std::int64_t offset, Engine::SeekOrigin origin) override;
    std::size_t Read(std::span<std::uint8_t> buffer) override;
    void Write(Engine::ByteView bytes) override;

    /// Returns when what was written is on the disk.
    void Flush() override;
    void Close() override;

private:
    int Checked() const;
    [[noreturn]] void Fail(std::string_view verb) const;

    std::string path_;
    FileAccess access_;
    Engine::Descriptor descriptor_;
    std::int64_t position_ = 0;
};

/// Moves `source` over `destination` in one step, so that a reader sees the old file or the new one, never neither.
void ReplaceFile(const std::string& source, const std::string& destination);

/// The fault seam of the file layer, for tests that prove that no failure loses data. The hook is called before every
/// write, flush and replacement of the file layer, with the operation's name ("write", "flush", "replace") and the
/// path; an `Engine::IoError` that it throws fails that operation as the device would. Main thread only.
namespace FileFaults {

using Hook = std::function<void(std::string_view operation, const std::string& path)>;

void SetHook(Hook hook);

} // namespace FileFaults

} // namespace Tarn::Core::FileSystem
