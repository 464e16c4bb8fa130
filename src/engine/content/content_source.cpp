#include "engine/content/content_source.h"

#include <mutex>

namespace Engine {
namespace {

class FileSource final : public ContentSource {
public:
    explicit FileSource(const std::string& path) : file_(path, File::Mode::Read), length_(file_.Length()) {}

    const std::string& Name() const override { return file_.Path(); }
    std::int64_t Length() const override { return length_; }

    void ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) const override {
        if (offset < 0 || file_.ReadAt(offset, buffer) != buffer.size()) {
            throw IoError(fmt::format("{} ends before byte {}", Name(), offset + std::ssize(buffer)));
        }
    }

private:
    File file_;
    std::int64_t length_;
};

class MemorySource final : public ContentSource {
public:
    MemorySource(std::string name, Bytes bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {}

    const std::string& Name() const override { return name_; }
    std::int64_t Length() const override { return std::ssize(bytes_); }

    void ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) const override {
        if (offset < 0 || offset > Length() || std::ssize(buffer) > Length() - offset) {
            throw IoError(fmt::format("{} ends before byte {}", Name(), offset + std::ssize(buffer)));
        }
        std::copy_n(bytes_.begin() + offset, buffer.size(), buffer.begin());
    }

private:
    std::string name_;
    Bytes bytes_;
};

std::mutex openerMutex;
PackageEntryOpener packageOpener;

} // namespace

Bytes ContentSource::Read(std::int64_t offset, std::int64_t length) const {
    if (length < 0 || length > Length()) throw IoError(fmt::format("{} has no {} bytes to read", Name(), length));
    Bytes bytes(static_cast<std::size_t>(length));
    ReadAt(offset, bytes);
    return bytes;
}

void SetPackageEntryOpener(PackageEntryOpener opener) {
    const std::scoped_lock lock(openerMutex);
    packageOpener = std::move(opener);
}

std::shared_ptr<const ContentSource> OpenContent(const std::string& readPath) {
    const std::size_t separator = readPath.find(kPackageEntrySeparator);
    if (separator == std::string::npos) return FileContent(readPath);
    PackageEntryOpener opener;
    {
        const std::scoped_lock lock(openerMutex);
        opener = packageOpener;
    }
    if (!opener) throw IoError(fmt::format("{} is in a package, and no package reader is set", readPath));
    std::shared_ptr<const ContentSource> source = opener(readPath.substr(0, separator), readPath.substr(separator + 1));
    if (!source) throw IoError(fmt::format("The package has no entry {}", readPath));
    return source;
}

std::shared_ptr<const ContentSource> MemoryContent(std::string name, Bytes bytes) {
    return std::make_shared<MemorySource>(std::move(name), std::move(bytes));
}

std::shared_ptr<const ContentSource> FileContent(const std::string& path) {
    return std::make_shared<FileSource>(path);
}

} // namespace Engine
