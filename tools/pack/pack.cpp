/*
 * Gathers the files of a content folder and writes them as a zip archive of uncompressed entries.
 * Files go through conversion, then path checks and sorting, and are split by size: small ones are
 * joined into content files described by a FlatBuffers index, large ones get their own entries.
 * The zip library reads the bytes only when the archive is closed, so the file list and the joined
 * contents must outlive that call. Chunk files of a sub-package are written last, after the main
 * package has succeeded.
 */
#include "tools/pack/pack.h"
#include "tools/pack/subpackage_content.h"

#include "tools/pack/asset_layout.h"

#include "core/filesystem/inner_package.h"
#include "core/filesystem/vfile_index_generated.h"
#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "engine/content/resources.h"
#include "tools/pack/bundles/bundle_writer.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

namespace Tarn::Pack {
namespace {

namespace FileSystem = Tarn::Core::FileSystem;

// Followed by the content file's number, counted from 0. Paths that begin with it are refused for
// ordinary files.
constexpr std::string_view kContentFilePrefix = "_vfileContent";

/// The content files and the index that describes them.
struct Packing {
    // Both members are handed to the zip archive as plain views, so this object has to live
    // unchanged until the archive is closed.
    std::vector<Engine::Bytes> contents;
    flatbuffers::FlatBufferBuilder index;
};

/// Owns a zip archive being written; nothing reaches the output unless `Close` succeeds.
class ZipWriter {
public:
    explicit ZipWriter(const std::string& path) : path_(path) {
        int code = 0;
        archive_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!archive_) throw Engine::IoError("Cannot write the package " + path);
    }
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;
    ~ZipWriter() {
        // Reached with an open archive when something threw before or during Close; discarding
        // drops the pending entries without writing them.
        if (archive_) zip_discard(archive_);
    }

    /// Adds a stored entry. The bytes must stay alive until `Close`.
    void AddStored(const std::string& name, Engine::ByteView bytes) {
        // The last argument, 0, leaves the buffer with the caller: the library neither copies nor
        // frees it.
        zip_source_t* source = zip_source_buffer(archive_, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The archive takes over the source only when adding succeeds, so after a failure it
            // must be freed here.
            if (source) zip_source_free(source);
            Fail();
        }
        if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0) Fail();
    }

    void Close() {
        // A failed close leaves the archive open, so its error text can still be read and the
        // destructor still discards it. After a success the pointer is no longer valid and is
        // cleared.
        if (zip_close(archive_) != 0) Fail();
        archive_ = nullptr;
    }

private:
    [[noreturn]] void Fail() const {
        throw Engine::IoError(fmt::format("Cannot write the package {}: {}", path_, zip_strerror(archive_)));
    }

    std::string path_;
    zip_t* archive_ = nullptr;
};

void CheckPaths(const std::vector<PackageFile>& files) {
    // Holds views into the paths of the list, which stays unchanged during the check.
    std::set<std::string_view> seen;
    for (const PackageFile& file : files) {
        if (!Engine::IsContainedPath(file.virtualPath) || file.virtualPath.find('\\') != std::string::npos ||
            file.virtualPath.ends_with('/')) {
            throw Engine::ArgumentError("\"{}\" is no relative path inside the package.", file.virtualPath);
        }
        // The index name must match whole, but the content prefix refuses any path that starts
        // with it, such as "_vfileContentNotes". The same name inside a subfolder is allowed.
        if (file.virtualPath == FileSystem::InnerPackage::kIndexFileName ||
            file.virtualPath.starts_with(kContentFilePrefix)) {
            throw Engine::ArgumentError("\"{}\" is a name that the package keeps for itself.", file.virtualPath);
        }
        // Catches a converted file that lands on the path of a plain one, such as
        // "TarnSetting/TarnSetting.json" beside a file already named "TarnSetting/TarnSetting".
        if (!seen.insert(file.virtualPath).second) {
            throw Engine::ArgumentError("\"{}\" would be in the package twice.", file.virtualPath);
        }
    }
}

std::string ContentFileName(std::size_t index) {
    return std::string(kContentFilePrefix) + std::to_string(index);
}

/// Packs the small files, in path order, into content files of about the given size.
Packing PackSmallFiles(const std::vector<const PackageFile*>& small, const PackOptions& options) {
    namespace Index = FileSystem;
    Packing packing;
    std::vector<flatbuffers::Offset<Index::VFileContentEntryFB>> contents;
    std::vector<flatbuffers::Offset<Index::VFileEntryFB>> entries;
    // Describes the newest content file with the entries collected so far. It takes the number
    // from the count of contents, so it has to run before the next one is added.
    const auto closeContent = [&] {
        const auto name = packing.index.CreateString(ContentFileName(packing.contents.size() - 1));
        contents.push_back(Index::CreateVFileContentEntryFB(packing.index, name, packing.index.CreateVector(entries)));
        entries.clear();
    };
    for (const PackageFile* file : small) {
        // The size is tested before a file is added, so files are never split and a content file
        // can pass the limit by its last file. With the defaults, one that is a byte short of 64
        // MiB still takes another file of up to 64 KiB.
        if (packing.contents.empty() ||
            static_cast<std::int64_t>(packing.contents.back().size()) >= options.contentFileSize) {
            if (!packing.contents.empty()) closeContent();
            packing.contents.emplace_back();
        }
        // Taken anew for each file, since adding a content file can move the others in memory.
        Engine::Bytes& content = packing.contents.back();
        const auto path = packing.index.CreateString(file->virtualPath);
        // The current size is the file's offset, so the entry must be made before the bytes are
        // appended. Two files of 100 bytes get offsets 0 and 100.
        entries.push_back(Index::CreateVFileEntryFB(packing.index, path, content.size(),
                                                    static_cast<std::uint32_t>(file->bytes.size())));
        content.insert(content.end(), file->bytes.begin(), file->bytes.end());
    }
    // Closes the last content file, which the loop leaves open. Without small files there is none,
    // and the index is still finished, with an empty list and a count of 0.
    if (!packing.contents.empty()) closeContent();
    const auto root = Index::CreateVFileContentFB(packing.index, packing.index.CreateVector(contents),
                                                  static_cast<int>(small.size()));
    packing.index.Finish(root);
    return packing;
}

std::string EntryName(std::string_view name) {
    return FileSystem::InnerPackage::BuildEntryName(name);
}

} // namespace

void WritePackage(std::vector<PackageFile> files, const std::string& outputPath, const PackOptions& options) {
    CheckPaths(files);
    // Makes the order independent of how the folder was walked. It must come before the pointers
    // below are taken, because sorting moves the files.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.virtualPath < b.virtualPath; });
    std::vector<const PackageFile*> small;
    std::vector<const PackageFile*> large;
    // A file of exactly the limit still counts as small.
    for (const PackageFile& file : files) {
        (static_cast<std::int64_t>(file.bytes.size()) <= options.largestPackedFile ? small : large).push_back(&file);
    }
    const Packing packing = PackSmallFiles(small, options);

    // Opened after the checks and the packing, so an error in those leaves the output path
    // untouched.
    ZipWriter writer(outputPath);
    writer.AddStored(EntryName(FileSystem::InnerPackage::kIndexFileName),
                     {packing.index.GetBufferPointer(), packing.index.GetSize()});
    for (std::size_t i = 0; i < packing.contents.size(); ++i) {
        writer.AddStored(EntryName(ContentFileName(i)), packing.contents[i]);
    }
    for (const PackageFile* file : large) writer.AddStored(EntryName(file->virtualPath), file->bytes);
    writer.Close();
}

std::vector<PackageFile> ReadContentFolder(const std::string& contentFolder, const PackOptions& options) {
    if (!std::filesystem::is_directory(contentFolder)) {
        throw Engine::IoError("The content folder " + contentFolder + " does not exist.");
    }
    // The folder "Bundles/" becomes the bundle layout; nothing in it is shipped as it stands.
    std::vector<PackageFile> files = BuildBundleLayout(contentFolder);
    // The folder "Resources/" becomes the resources folder built into the application, one file.
    const std::filesystem::path resources = std::filesystem::path(contentFolder) / kResourcesContentFolder;
    if (std::filesystem::is_directory(resources)) {
        files.push_back({std::string(Engine::Resources::kPackageFile), EncodeResourcesFolder(resources.string())});
    }
    for (const auto& item : std::filesystem::recursive_directory_iterator(contentFolder)) {
        if (!item.is_regular_file()) continue;
        // Always with "/" between folders, as the prefix tests and the converters' sources expect
        // on every platform.
        std::string source = std::filesystem::relative(item.path(), contentFolder).generic_string();
        // The added "/" limits the test to the folder itself, so a folder whose name merely starts
        // the same way is not skipped.
        if (source.starts_with(std::string(kBundleContentFolder) + "/")) continue;
        if (source.starts_with(std::string(kResourcesContentFolder) + "/")) continue;
        Engine::Bytes bytes = Engine::ReadFile(item.path().string());
        const auto converter = std::find_if(options.converters.begin(), options.converters.end(),
                                            [&](const Converter& candidate) { return candidate.source == source; });
        if (converter == options.converters.end()) {
            files.push_back({std::move(source), std::move(bytes)});
            continue;
        }
        // An empty path in the result leaves the file out altogether, as happens for a settings
        // record that is not to be packed.
        ConvertedFile converted = converter->convert(source, bytes);
        if (!converted.virtualPath.empty())
            files.push_back({std::move(converted.virtualPath), std::move(converted.bytes)});
    }
    return files;
}

void PackFolder(const std::string& contentFolder, const std::string& outputPath, const PackOptions& options) {
    std::vector<PackageFile> files = ReadContentFolder(contentFolder, options);
    // Has to run before the package is written, since it works on the list that is then given
    // away.
    const std::optional<Subpackage> subpackage = TakeSubpackage(contentFolder, files);
    WritePackage(std::move(files), outputPath, options);
    if (subpackage) WriteChunks(*subpackage, SubpackageFolder(outputPath));
}

} // namespace Tarn::Pack
