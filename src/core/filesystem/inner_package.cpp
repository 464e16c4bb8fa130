/*
 * Finds a shipped file by virtual path and reads it as a slice of a content file or as a zip entry
 * of its own. Init fills one static State: it lists the archive's entries, then reads the pack
 * index through the same ReadAllBytes that serves other files. Lookups try the index first and
 * fall back to the zip entries. Slices of content file 0 come from the patch expansion file when
 * there is one. The maps point into the archive's entry list, so maps and archive must be replaced
 * together.
 */
#include "core/filesystem/inner_package.h"

#include "core/filesystem/file_stream.h"
#include "core/filesystem/path_table.h"
#include "core/filesystem/stream_utils.h"
#include "core/filesystem/sub_stream.h"
#include "core/filesystem/vfile_index_generated.h"
#include "engine/base/errors.h"
#include "engine/base/log.h"
#include "engine/scene/application.h"

#include <filesystem>
#include <unordered_map>
#include <vector>

namespace Tarn::Core::FileSystem::InnerPackage {
namespace {

// The is_transparent mark, together with std::equal_to<>, lets find take a string_view without
// building a std::string for the key.
struct TextHash : std::hash<std::string_view> {
    using is_transparent = void;
};

template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

/// One content file of the pack index.
struct ContentFile {
    std::string entryName;                   ///< "assets/" + its name.
    std::string readPath;                    ///< The package read root + its name.
    const Engine::ZipEntry* entry = nullptr; ///< Its zip entry; none when the archive lacks it.
};

struct State {
    std::string root = "Assets/";
    // Empty until ReadIndex has finished, which differs from a table without files: while it is
    // empty, lookups go straight to the zip entries.
    std::optional<PathTable> packedFiles;
    // The position in this vector is the content index that packed entries carry, so the order
    // must stay that of the pack index.
    std::vector<ContentFile> contentFiles;
    std::unique_ptr<Engine::ZipArchive> archive;
    TextMap<const Engine::ZipEntry*> fileEntries;
    TextMap<const Engine::ZipEntry*> directoryEntries;
    std::optional<std::string> patchPath;
};

State& TheState() {
    static State state;
    return state;
}

template <class Value>
const Value* Find(const TextMap<Value>& map, std::string_view key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

/// The patch expansion file beside a main expansion file: "patch" followed by the main file's name without its first
/// four letters ("main").
std::optional<std::string> FindPatch(const std::string& dataPath) {
    if (!dataPath.ends_with("obb")) return std::nullopt;
    const std::filesystem::path path(dataPath);
    const std::string name = path.filename().string();
    // "main.7.game.obb" gives "patch.7.game.obb". The size check is needed because a file named
    // just "obb" passes the suffix test, and substr(4) would throw on it.
    if (name.size() < 4) return std::nullopt;
    std::string candidate = (path.parent_path() / ("patch" + name.substr(4))).string();
    if (!std::filesystem::is_regular_file(candidate)) return std::nullopt;
    return candidate;
}

// Keys are full entry names, "assets/" included. The values point into the archive's own list, and
// emplace keeps the first of two entries with the same name.
void ListArchive(State& state) {
    const std::vector<Engine::ZipEntry>& entries = state.archive->Entries();
    state.fileEntries.reserve(entries.size());
    for (const Engine::ZipEntry& entry : entries) {
        (entry.IsDirectory() ? state.directoryEntries : state.fileEntries).emplace(entry.name, &entry);
    }
}

// FlatBuffers accessors trust the offsets in the data, so the buffer is verified before anything
// is read from it. The result points into `bytes`, which must outlive it.
const VFileContentFB& VerifiedIndex(const Engine::Bytes& bytes) {
    flatbuffers::Verifier verifier(bytes.data(), bytes.size());
    if (!VerifyVFileContentFBBuffer(verifier))
        throw Engine::FormatError("The pack index {} is damaged.", kIndexFileName);
    return *GetVFileContentFB(bytes.data());
}

std::size_t CountPackedFiles(const flatbuffers::Vector<flatbuffers::Offset<VFileContentEntryFB>>& contents) {
    std::size_t count = 0;
    for (const VFileContentEntryFB* content : contents) count += content->Entrys() ? content->Entrys()->size() : 0;
    return count;
}

// One table takes the files of all content files, so a path listed under two of them is refused as
// well. Offsets and lengths are stored as they come; FitsInside tests them when a file is read.
void AddPackedFiles(const VFileContentEntryFB& content, std::int32_t contentIndex, PathTable& packedFiles) {
    if (!content.Entrys()) return;
    for (const VFileEntryFB* packed : *content.Entrys()) {
        if (!packed->Path()) throw Engine::FormatError("A packed file of the pack index has no path.");
        const VFileEntry entry(contentIndex, packed->Offset(), packed->Length());
        if (!packedFiles.Insert(packed->Path()->string_view(), entry)) {
            throw Engine::FormatError("The pack index lists \"{}\" twice.", packed->Path()->string_view());
        }
    }
}

void ReadIndex(State& state) {
    // packedFiles is still empty here, so ReadAllBytes finds the index as the plain zip entry
    // "assets/_vfileIndexV2.fb". The bytes must live until the end of this method, because `index`
    // refers to them.
    const std::optional<Engine::Bytes> bytes = ReadAllBytes(kIndexFileName);
    if (!bytes) throw Engine::FormatError("The package {} has no pack index.", state.archive->Path());
    const VFileContentFB& index = VerifiedIndex(*bytes);
    PathTable packedFiles;
    std::vector<ContentFile> contentFiles;
    // An index without a content list is valid: the table is set but empty, and files are then
    // found as zip entries only.
    if (!index.Entrys()) {
        state.packedFiles = std::move(packedFiles);
        return;
    }
    const auto& contents = *index.Entrys();
    // The recorded count only sizes the table; a damaged one must not make it allocate more than the index holds.
    const auto recorded = static_cast<std::size_t>(std::max(index.FileEntryCount(), 0));
    // With 3 files listed and 1000000 recorded, room is made for 3; a negative record counts as 0,
    // and the table starts without reserved room.
    packedFiles.Reserve(std::min(CountPackedFiles(contents), recorded));
    contentFiles.reserve(contents.size());
    for (const VFileContentEntryFB* content : contents) {
        if (!content->ContentFile()) throw Engine::FormatError("A content file of the pack index has no name.");
        const std::string name = content->ContentFile()->str();
        // A content file that the archive lacks is kept with a null entry. Skipping it would shift
        // the positions of those after it; the gap is reported only when one of its files is read.
        const auto* entry = Find(state.fileEntries, BuildEntryName(name));
        contentFiles.push_back({BuildEntryName(name), state.root + name, entry ? *entry : nullptr});
        AddPackedFiles(*content, static_cast<std::int32_t>(contentFiles.size() - 1), packedFiles);
    }
    // The state is changed only after the whole index has been read, so an exception on the way
    // leaves packedFiles empty.
    state.contentFiles = std::move(contentFiles);
    state.packedFiles = std::move(packedFiles);
}

// The patch file stands in for the first content file alone; packed files with index 1 or higher
// still come from the archive.
bool UsesPatch(const State& state, const VFileEntry& entry) {
    return state.patchPath && entry.VfileContentIndex() == 0;
}

void LogMissing(std::string_view name, bool inIndex) {
    if (inIndex) {
        Engine::Log::Error("Can't find file \"{}\" in archive.", name);
    } else {
        Engine::Log::Error("Can't find file \"{}\" in archive or vfileContent.", name);
    }
}

/// Whether the packed file lies inside a content file of the given length; logs when it does not.
bool FitsInside(std::string_view virtualPath, const VFileEntry& entry, std::int64_t contentLength) {
    const auto length = static_cast<std::uint64_t>(std::max<std::int64_t>(contentLength, 0));
    // Subtracting from the length avoids the sum of offset and length, which could wrap around.
    // For 20 bytes at 90 in a content file of 100, 20 is more than the remaining 10, so the file
    // is refused.
    if (entry.Offset() <= length && entry.Length() <= length - entry.Offset()) return true;
    Engine::Log::Error("The packed file \"{}\" ends beyond its content file: {} bytes at {} of {}.", virtualPath,
                       entry.Length(), entry.Offset(), contentLength);
    return false;
}

/// The content file of a packed file with its length, or none with an error logged.
const ContentFile* ContentOf(std::string_view virtualPath, const VFileEntry& entry) {
    // The index was given out by ReadIndex as a position in this vector, and is used without a
    // further range check.
    const ContentFile& content = TheState().contentFiles[static_cast<std::size_t>(entry.VfileContentIndex())];
    if (!content.entry) {
        LogMissing(content.entryName, true);
        return nullptr;
    }
    return FitsInside(virtualPath, entry, content.entry->size) ? &content : nullptr;
}

// The index's offsets apply to the patch file unchanged. The range is tested against the patch's
// own length, before the buffer is allocated, so a damaged length cannot ask for more memory than
// the file has bytes.
std::optional<Engine::Bytes> ReadPatched(std::string_view virtualPath, const VFileEntry& entry) {
    const Engine::File patch(*TheState().patchPath, Engine::File::Mode::Read);
    if (!FitsInside(virtualPath, entry, patch.Length())) return std::nullopt;
    Engine::Bytes bytes(entry.Length());
    if (patch.ReadAt(static_cast<std::int64_t>(entry.Offset()), bytes) != bytes.size()) {
        Engine::Log::Error("The packed file \"{}\" is cut short in {}.", virtualPath, patch.Path());
        return std::nullopt;
    }
    return bytes;
}

std::optional<Engine::Bytes> ReadPacked(std::string_view virtualPath, const VFileEntry& entry) {
    if (UsesPatch(TheState(), entry)) return ReadPatched(virtualPath, entry);
    const ContentFile* content = ContentOf(virtualPath, entry);
    if (!content) return std::nullopt;
    Engine::Bytes bytes(entry.Length());
    const auto offset = static_cast<std::int64_t>(entry.Offset());
    // A stored entry can be read in place at the offset. Any other is opened as a new stream, and
    // the offset is counted from where that stream starts.
    if (content->entry->isStored) {
        if (TheState().archive->ReadStoredAt(*content->entry, offset, bytes) == bytes.size()) return bytes;
    } else {
        const std::unique_ptr<Engine::Stream> stream = TheState().archive->Open(*content->entry);
        if (StreamUtils::ReadBytes(*stream, bytes, offset, bytes.size(), Engine::SeekOrigin::Current) == bytes.size()) {
            return bytes;
        }
    }
    Engine::Log::Error("The packed file \"{}\" is cut short in {}.", virtualPath, content->entryName);
    return std::nullopt;
}

// The range is tested before the SubStream is made, so a damaged entry yields null here rather
// than a short read later. The SubStream takes over the base stream, so the caller holds a single
// object.
std::unique_ptr<Engine::Stream> OpenPacked(std::string_view virtualPath, const VFileEntry& entry) {
    std::unique_ptr<Engine::Stream> base;
    if (UsesPatch(TheState(), entry)) {
        auto patch = std::make_unique<FileStream>(*TheState().patchPath, FileMode::Open, FileAccess::Read);
        if (!FitsInside(virtualPath, entry, patch->Length())) return nullptr;
        base = std::move(patch);
    } else {
        const ContentFile* content = ContentOf(virtualPath, entry);
        if (!content) return nullptr;
        base = TheState().archive->Open(*content->entry);
    }
    return std::make_unique<SubStream>(std::move(base), static_cast<std::int64_t>(entry.Offset()), entry.Length());
}

const Engine::ZipEntry* FileEntryOf(std::string_view virtualPath) {
    const auto* found = Find(TheState().fileEntries, BuildEntryName(virtualPath));
    return found ? *found : nullptr;
}

} // namespace

void Init() {
    State& state = TheState();
    // Everything from an earlier call is dropped first, since the maps point into the old archive.
    // The order below matters: ListArchive needs the open archive, and ReadIndex needs the file
    // entries to find both the index and the content files. If ReadIndex throws, the archive stays
    // open with no packed files known.
    state = State();
    const std::string& dataPath = Engine::Application::Current().packagePath;
    state.root = dataPath + "!assets/";
    state.patchPath = FindPatch(dataPath);
    state.archive = std::make_unique<Engine::ZipArchive>(dataPath);
    ListArchive(state);
    ReadIndex(state);
}

std::optional<Engine::Bytes> ReadAllBytes(std::string_view virtualPath) {
    // The index wins over a zip entry of the same path. If the packed copy cannot be read, the
    // result is none, with no second try at the zip entry.
    if (const std::optional<VFileEntry> entry = TryGetValueFromVFileContent(virtualPath)) {
        return ReadPacked(virtualPath, *entry);
    }
    if (const Engine::ZipEntry* file = FileEntryOf(virtualPath)) {
        const std::unique_ptr<Engine::Stream> stream = TheState().archive->Open(*file);
        return StreamUtils::ReadAllBytes(*stream);
    }
    LogMissing(virtualPath, false);
    return std::nullopt;
}

std::unique_ptr<Engine::Stream> OpenReadStream(std::string_view virtualPath) {
    if (const std::optional<VFileEntry> entry = TryGetValueFromVFileContent(virtualPath)) {
        return OpenPacked(virtualPath, *entry);
    }
    if (const Engine::ZipEntry* file = FileEntryOf(virtualPath)) return TheState().archive->Open(*file);
    LogMissing(virtualPath, false);
    return nullptr;
}

bool ExistsFile(std::string_view virtualPath) {
    return ContainsInVFileContent(virtualPath) || FileEntryOf(virtualPath);
}

// Directory keys keep their closing "/", so "Bundles/" can match where "Bundles" does not. The
// path of a packed file counts as well.
bool ExistsDirectory(std::string_view virtualPath) {
    return ContainsInVFileContent(virtualPath) || Find(TheState().directoryEntries, BuildEntryName(virtualPath));
}

bool ContainsInVFileContent(std::string_view virtualPath) {
    return TryGetValueFromVFileContent(virtualPath).has_value();
}

std::optional<VFileEntry> TryGetValueFromVFileContent(std::string_view virtualPath) {
    const State& state = TheState();
    if (!state.packedFiles) return std::nullopt;
    return state.packedFiles->Find(virtualPath);
}

FileLocation TryGetFileEntry(std::string_view bundlePath) {
    const State& state = TheState();
    // For the package "/data/base.apk" the root is "/data/base.apk!assets/", and
    // "/data/base.apk!assets/ui/a.ab" is looked up as "ui/a.ab". If that lies at 4096 in content
    // file 2, the answer is that content file's read path with offset 4096; in content file 0 with
    // a patch present, it is the patch file's path with the same kind of offset.
    if (bundlePath.starts_with(state.root)) {
        const std::string virtualPath = Engine::ReplaceAll(bundlePath, state.root, "");
        if (const std::optional<VFileEntry> entry = TryGetValueFromVFileContent(virtualPath)) {
            const auto offset = static_cast<std::int64_t>(entry->Offset());
            if (UsesPatch(state, *entry)) return {*state.patchPath, offset, true};
            return {state.contentFiles[static_cast<std::size_t>(entry->VfileContentIndex())].readPath, offset, true};
        }
    }
    return {std::string(bundlePath), 0, false};
}

// Only joins the strings, without checking that the file exists; TryGetFileEntry takes the root
// off again.
std::string GetABReadRealPath(std::string_view virtualPath) {
    return TheState().root + std::string(virtualPath);
}

std::string BuildEntryName(std::string_view virtualPath) {
    std::string name;
    name.reserve(kEntryNamePrefix.size() + virtualPath.size());
    return name.append(kEntryNamePrefix).append(virtualPath);
}

const Engine::ZipArchive& Archive() {
    if (!TheState().archive) throw Engine::InvalidOperationError("The installation package is not open.");
    return *TheState().archive;
}

} // namespace Tarn::Core::FileSystem::InnerPackage
