/*
 * Puts files, memory blocks and zip entries behind one interface for reading at an offset.
 * OpenContent splits the path at the package separator: a plain path becomes a FileSource, while a
 * package path goes to the installed opener or, without one, to the zip reader here. That reader
 * keeps opened packages by path, reads stored entries in place and inflates the others into
 * memory. Separate locks guard the package map, the opener and the inflating within each package.
 */
#include "engine/content/content_source.h"

#include "engine/base/zip_archive.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>

namespace Engine {
namespace {

class FileSource final : public ContentSource {
public:
    // The length is taken from the opened file, so `file_` must stay declared before `length_`.
    explicit FileSource(const std::string& path) : file_(path, File::Mode::Read), length_(file_.Length()) {}

    const std::string& Name() const override { return file_.Path(); }
    std::int64_t Length() const override { return length_; }

    void ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) const override {
        // A short read counts as a failure, so a caller that gets control back has a full buffer.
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
        // Comparing with what is left avoids adding two large numbers: of 10 bytes, a read of 3 at
        // offset 8 fails because 3 is more than 2.
        if (offset < 0 || offset > Length() || std::ssize(buffer) > Length() - offset) {
            throw IoError(fmt::format("{} ends before byte {}", Name(), offset + std::ssize(buffer)));
        }
        std::copy_n(bytes_.begin() + offset, buffer.size(), buffer.begin());
    }

private:
    std::string name_;
    Bytes bytes_;
};

/// A package opened once, with its entries by name. Stored entries are read in place from any thread; a deflated one
/// is inflated under the lock, since the archive reader serves one thread at a time.
struct OpenPackage {
    std::unique_ptr<ZipArchive> archive;
    // The pointers lead to entries that the archive owns, so they are good only while this package
    // holds it.
    std::unordered_map<std::string, const ZipEntry*> entries;
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    std::mutex inflating;
};

class StoredEntrySource final : public ContentSource {
public:
    // Sharing the package keeps `entry_` valid even after the map has replaced it with a newer
    // one. The name is built from `package_` because the parameter has been moved from by then,
    // which relies on the order of the members.
    StoredEntrySource(std::shared_ptr<OpenPackage> package, const ZipEntry& entry)
        : package_(std::move(package)), entry_(entry), name_(package_->archive->Path() + "!" + entry.name) {}

    const std::string& Name() const override { return name_; }
    std::int64_t Length() const override { return entry_.size; }

    void ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) const override {
        if (offset < 0 || offset > Length() || std::ssize(buffer) > Length() - offset ||
            package_->archive->ReadStoredAt(entry_, offset, buffer) != buffer.size()) {
            throw IoError(fmt::format("{} ends before byte {}", Name(), offset + std::ssize(buffer)));
        }
    }

private:
    std::shared_ptr<OpenPackage> package_;
    const ZipEntry& entry_;
    std::string name_;
};

std::mutex packagesMutex;
std::map<std::string, std::shared_ptr<OpenPackage>, std::less<>> openPackages;

std::mutex openerMutex;
PackageEntryOpener packageOpener;

/// The package at that path, opened again when its file changed since.
std::shared_ptr<OpenPackage> Package(const std::string& path) {
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(path, error);
    const std::uintmax_t size = error ? 0 : std::filesystem::file_size(path, error);
    // Held while the archive is opened too, so threads that ask for the same path at once share
    // one package.
    const std::scoped_lock lock(packagesMutex);
    std::shared_ptr<OpenPackage>& open = openPackages[path];
    // When the file's time or size cannot be read, the kept package is passed over and the path is
    // opened anew.
    if (open && !error && open->modified == modified && open->size == size) return open;
    auto package = std::make_shared<OpenPackage>();
    package->archive = std::make_unique<ZipArchive>(path);
    package->modified = modified;
    package->size = size;
    // `emplace` leaves an existing key alone, so of two entries with the same name the first is
    // found.
    for (const ZipEntry& entry : package->archive->Entries()) package->entries.emplace(entry.name, &entry);
    // Stored once complete: if opening throws, the slot keeps what it had and the next call tries
    // again. Sources made from the old package hold on to it themselves.
    open = package;
    return open;
}

std::shared_ptr<const ContentSource> OpenPackageEntry(const std::string& packagePath, const std::string& entryName) {
    const std::shared_ptr<OpenPackage> package = Package(packagePath);
    const auto found = package->entries.find(entryName);
    if (found == package->entries.end() || found->second->IsDirectory()) {
        throw IoError(fmt::format("The package {} has no entry {}", packagePath, entryName));
    }
    const ZipEntry& entry = *found->second;
    if (entry.isStored) return std::make_shared<StoredEntrySource>(package, entry);
    // The result is a copy in memory, so reading it later needs neither this lock nor the package.
    const std::scoped_lock lock(package->inflating);
    return MemoryContent(packagePath + "!" + entryName, package->archive->Read(entry));
}

} // namespace

Bytes ContentSource::Read(std::int64_t offset, std::int64_t length) const {
    // Checked before the buffer is allocated, so a damaged length cannot ask for more than the
    // source holds. The offset is left to ReadAt.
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
    // The first separator counts: "a!b!c" is the entry "b!c" of the package "a".
    const std::size_t separator = readPath.find(kPackageEntrySeparator);
    if (separator == std::string::npos) return FileContent(readPath);
    PackageEntryOpener opener;
    {
        // The opener is copied under the lock and called after it is released, so a slow one holds
        // up nobody and one that calls SetPackageEntryOpener does not deadlock.
        const std::scoped_lock lock(openerMutex);
        opener = packageOpener;
    }
    const std::string package = readPath.substr(0, separator);
    const std::string entry = readPath.substr(separator + 1);
    if (!opener) return OpenPackageEntry(package, entry);
    std::shared_ptr<const ContentSource> source = opener(package, entry);
    // An opener may answer null for a missing entry; callers get an IoError, as they do from
    // OpenPackageEntry.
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
