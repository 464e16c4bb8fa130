/*
 * Resolves each virtual path to the outer package first and to the installation package second, so
 * an outer file hides the packed one of the same path. Reads take whichever is found; writes
 * always end in the outer package, after copying the packed file out when its old content matters.
 * Text reading decodes and splits on top of the byte reads. Separately, a journal in the outer
 * root collects file moves: `MoveFileOnNextLanch` appends records, and `MoveFile` replays and then
 * deletes them.
 */
#include "core/filesystem/vfile_system.h"

#include "core/filesystem/file_util.h"
#include "core/filesystem/inner_package.h"
#include "core/filesystem/outer_package.h"
#include "core/filesystem/path_util.h"
#include "core/filesystem/stream_utils.h"
#include "core/tarn_exception.h"
#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "engine/base/log.h"
#include "engine/scene/application.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace Tarn::Core::FileSystem::VFileSystem {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyBufferSize = std::size_t{64} * 1024;
constexpr std::string_view kMovingSuffix = ".moving";

void CheckNotEmpty(std::string_view path, const char* name = "virtualPath") {
    if (path.empty()) throw Engine::ArgumentError("The argument '{}' is null or empty.", name);
}

/// Writing and creating stay inside the outer package.
void CheckWritable(std::string_view virtualPath) {
    CheckNotEmpty(virtualPath);
    if (!Engine::IsContainedPath(virtualPath)) {
        throw Engine::ArgumentError("'{}' is no path inside the outer package.", virtualPath);
    }
}

bool IsOuterFile(const std::string& realPath) {
    std::error_code ignored;
    // An error counts as no file, so look-ups fall through to the installation package.
    return fs::is_regular_file(realPath, ignored);
}

bool IsReadOnly(const std::string& realPath) {
    struct stat status {};
    // Read-only means that no one has a write bit: 0444 is, 0644 is not. A failed `stat` counts as
    // writable and leaves the error to the open that follows.
    return stat(realPath.c_str(), &status) == 0 && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::unique_ptr<Engine::Stream> OpenForWriting(std::string_view virtualPath, FileMode mode, FileAccess access) {
    CheckWritable(virtualPath);
    const std::string realPath = OuterPackage::GetRealPath(virtualPath);
    // An outer file is opened with the caller's mode unchanged; the package matters only when
    // there is none.
    if (IsOuterFile(realPath)) {
        if (IsReadOnly(realPath)) throw TarnException("File '{}' isn't in a writable path.", virtualPath);
        return std::make_unique<FileStream>(realPath, mode, access);
    }
    if (InnerPackage::ExistsFile(virtualPath)) {
        switch (mode) {
        case FileMode::CreateNew:
            // To callers both packages are one file system, so a packed file counts as existing
            // although nothing lies at the real path yet.
            throw Engine::IoError(fmt::format("Could not create file \"{}\". File already exists.", realPath), EEXIST);
        case FileMode::Create:
        case FileMode::Truncate:
            FileUtil::EnsureFolder(realPath);
            // The old content is not wanted, so nothing is copied out. `Truncate` turns into
            // `Create` because there is no outer file to cut; the new one hides the packed file
            // from then on.
            return std::make_unique<FileStream>(realPath, FileMode::Create, access);
        case FileMode::Open:
        case FileMode::OpenOrCreate:
        case FileMode::Append: {
            // The package's file is the one being changed, so it comes out first.
            Engine::Bytes buffer(kCopyBufferSize);
            // The copy reports failure only by its return value, with the reason in the log, so it
            // is turned into an exception here.
            if (!OuterPackage::CopyFromInternal(virtualPath, buffer)) {
                throw Engine::IoError(fmt::format("Cannot copy \"{}\" into the outer package.", virtualPath));
            }
            return std::make_unique<FileStream>(realPath, mode, access);
        }
        }
    }
    // `Open` and `Truncate` expect an existing file, so no folder is made on their behalf.
    if (mode != FileMode::Open && mode != FileMode::Truncate) FileUtil::EnsureFolder(realPath);
    return std::make_unique<FileStream>(realPath, mode, access);
}

Engine::Bytes ReadWhole(std::string_view virtualPath) {
    CheckNotEmpty(virtualPath);
    const std::string realPath = OuterPackage::GetRealPath(virtualPath);
    if (IsOuterFile(realPath)) return Engine::ReadFile(realPath);
    const std::unique_ptr<Engine::Stream> stream = InnerPackage::OpenReadStream(virtualPath);
    // The text readers have no way to return "no file", so they throw, unlike the public
    // `ReadAllBytes` with its optional result.
    if (!stream) throw Engine::ArgumentError("There is no file \"{}\" to read.", virtualPath);
    return StreamUtils::ReadAllBytes(*stream);
}

std::string DecodeUtf16(Engine::ByteView bytes, bool littleEndian) {
    std::u32string text;
    text.reserve(bytes.size() / 2);
    const auto unit = [&](std::size_t at) -> char32_t {
        return littleEndian ? bytes[at] | (bytes[at + 1] << 8) : (bytes[at] << 8) | bytes[at + 1];
    };
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const char32_t first = unit(at);
        const bool high = first >= 0xD800 && first < 0xDC00;
        // 0 stands for "no second unit" near the end of the input; it lies outside the low
        // surrogates, so no pair is formed.
        const char32_t second = at + 3 < bytes.size() ? unit(at + 2) : 0;
        if (high && second >= 0xDC00 && second < 0xE000) {
            // For the units D83D and DE00: 0x3D shifted by 10 is 0xF400, plus 0x200 and 0x10000
            // gives U+1F600.
            text.push_back(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
            // Steps over the low surrogate, in addition to the loop's own step of 2.
            at += 2;
        } else {
            // A surrogate without its partner is no character and becomes the replacement
            // character.
            text.push_back(first >= 0xD800 && first < 0xE000 ? U'\uFFFD' : first);
        }
    }
    // An odd last byte is half a unit; it is marked instead of silently dropped.
    if (bytes.size() % 2 != 0) text.push_back(U'\uFFFD');
    return Engine::ToUtf8(text);
}

std::string Decode(Engine::ByteView bytes, TextEncoding encoding) {
    const auto startsWith = [&](std::initializer_list<std::uint8_t> mark) {
        return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
    };
    // A byte order mark outranks the encoding that the caller asked for, and is cut off so that it
    // does not show up in the text.
    if (startsWith({0xEF, 0xBB, 0xBF})) {
        bytes = bytes.subspan(3);
        encoding = TextEncoding::Utf8;
    } else if (startsWith({0xFF, 0xFE})) {
        bytes = bytes.subspan(2);
        encoding = TextEncoding::Utf16LittleEndian;
    } else if (startsWith({0xFE, 0xFF})) {
        bytes = bytes.subspan(2);
        encoding = TextEncoding::Utf16BigEndian;
    }
    if (encoding == TextEncoding::Utf8) return std::string(Engine::AsText(bytes));
    return DecodeUtf16(bytes, encoding == TextEncoding::Utf16LittleEndian);
}

// Accepts "\r\n", "\n" and "\r" alike. "a\r\nb\n\nc\n" gives "a", "b", "" and "c": empty lines
// between others are kept, but a final line break adds none.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // "\r\n" must count as one break, or each such line would be followed by an empty one.
        // `compare` stops at the end of the text, so a lone "\r" there is fine.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

/// Whether two real paths name one file, however they are spelled.
bool IsSameFile(const std::string& source, const std::string& destination) {
    std::error_code error;
    return source == destination || fs::equivalent(source, destination, error);
}

/// Copies a file next to the destination and moves the copy over it, for a source on another device.
void CopyAcross(const std::string& source, const std::string& destination) {
    const std::string temporary = destination + std::string(kMovingSuffix);
    {
        // The block ends both streams before the temporary is moved over the destination.
        FileStream from(source, FileMode::Open, FileAccess::Read);
        FileStream to(temporary, FileMode::Create, FileAccess::Write);
        Engine::Bytes buffer(kCopyBufferSize);
        while (const std::size_t count = from.Read(buffer)) to.Write(std::span(buffer).first(count));
        to.Flush();
    }
    ReplaceFile(temporary, destination);
    // The source goes last, so that an interruption before this point still leaves it there for
    // another replay.
    FileUtil::DeleteFile(source);
}

void MoveOver(const std::string& source, const std::string& destination) {
    FileUtil::EnsureFolder(destination);
    try {
        ReplaceFile(source, destination);
    } catch (const Engine::IoError& error) {
        // A rename cannot cross file systems and fails with `EXDEV`; only then is the slower copy
        // made, and other errors go to the caller.
        if (error.Code() != EXDEV) throw;
        CopyAcross(source, destination);
    }
}

void Replay(std::string_view record) {
    // The first comma splits the record: "/x/a,/y/b,c" moves "/x/a" to "/y/b,c". That is why a
    // destination may contain commas and a source may not.
    const std::size_t comma = record.find(',');
    if (comma == std::string_view::npos || comma == 0) return;
    const std::string source(record.substr(0, comma));
    const std::string destination(record.substr(comma + 1));
    // A source that is gone was most likely moved by an earlier, interrupted replay. Skipping it
    // is what makes replaying a journal twice harmless.
    if (!IsOuterFile(source)) return;
    // A destination that does not exist counts as a different file, so the usual move goes on.
    if (IsSameFile(source, destination)) {
        Engine::Log::Warning("The move of {} onto itself is skipped.", source);
        return;
    }
    MoveOver(source, destination);
}

} // namespace

std::unique_ptr<Engine::Stream> OpenFile(std::string_view virtualPath, FileMode fileMode, FileAccess fileAccess) {
    CheckNotEmpty(virtualPath);
    if (fileAccess != FileAccess::Read) return OpenForWriting(virtualPath, fileMode, fileAccess);
    // Reading never creates or cuts a file, so any mode but `Open` is a mistake of the caller.
    if (fileMode != FileMode::Open) throw Engine::ArgumentError("'fileMode' and 'fileAccess' do not cooperate.");
    const std::string realPath = OuterPackage::GetRealPath(virtualPath);
    if (IsOuterFile(realPath)) return std::make_unique<FileStream>(realPath, FileMode::Open, FileAccess::Read);
    // The result may be null when the package has no such file, so callers have to test it.
    return InnerPackage::OpenReadStream(virtualPath);
}

std::optional<Engine::Bytes> ReadAllBytes(std::string_view virtualPath) {
    CheckNotEmpty(virtualPath);
    const std::string realPath = OuterPackage::GetRealPath(virtualPath);
    if (IsOuterFile(realPath)) return Engine::ReadFile(realPath);
    return InnerPackage::ReadAllBytes(virtualPath);
}

std::string ReadAllText(std::string_view virtualPath, TextEncoding encoding) {
    return Decode(ReadWhole(virtualPath), encoding);
}

std::vector<std::string> ReadAllLines(std::string_view virtualPath, TextEncoding encoding) {
    return SplitLines(ReadAllText(virtualPath, encoding));
}

std::string GetRealPath(std::string_view virtualPath) {
    CheckNotEmpty(virtualPath);
    std::string realPath = OuterPackage::GetRealPath(virtualPath);
    std::error_code ignored;
    // The outer path is the answer when something lies there, folders included, and also when
    // neither package has the file, so that a caller can learn where a new one would go.
    if (fs::exists(realPath, ignored) || !InnerPackage::ExistsFile(virtualPath)) return realPath;
    return InnerPackage::GetABReadRealPath(virtualPath);
}

bool Exists(std::string_view virtualPath) {
    return ExistsFile(virtualPath) || ExistsDirectory(virtualPath);
}

bool ExistsFile(std::string_view virtualPath) {
    CheckNotEmpty(virtualPath);
    return IsOuterFile(OuterPackage::GetRealPath(virtualPath)) || InnerPackage::ExistsFile(virtualPath);
}

bool ExistsDirectory(std::string_view virtualPath) {
    CheckNotEmpty(virtualPath);
    std::error_code ignored;
    return fs::is_directory(OuterPackage::GetRealPath(virtualPath), ignored) ||
           InnerPackage::ExistsDirectory(virtualPath);
}

void CreateDirectory(std::string_view virtualPath) {
    CheckWritable(virtualPath);
    Engine::CreateFolders(OuterPackage::GetRealPath(virtualPath));
}

void CreateParentDirectory(std::string_view virtualPath) {
    CheckWritable(virtualPath);
    const std::size_t slash = virtualPath.rfind('/');
    // A path without a slash lies directly in the outer root, which `OuterPackage::Init` has made.
    // For "a/b/c.txt" the folder is "a/b".
    if (slash == std::string_view::npos || slash == 0) return;
    Engine::CreateFolders(OuterPackage::GetRealPath(virtualPath.substr(0, slash)));
}

std::string GetAssetsFolderRealPath(std::string_view virtualPath) {
    CheckNotEmpty(virtualPath);
    return "Assets/" + std::string(virtualPath);
}

std::string GetInnerVirtualPath(std::string_view fullPath) {
    CheckNotEmpty(fullPath, "realPath");
    const std::string prefix =
        Framework::PathUtil::FormatPathSeparator(Engine::Application::Current().packagePath + "/");
    const std::string path = Framework::PathUtil::FormatPathSeparator(fullPath);
    const std::size_t found = path.find(prefix);
    if (found == std::string::npos) throw Engine::ArgumentError("'{}' is not a valid full path!", path);
    return path.substr(found + prefix.size());
}

std::string GetTarnSettingPath(std::string_view fileName) {
    return "TarnSetting/" + std::string(fileName);
}

std::string GetBuildinSettingPath(std::string_view fileName) {
    return "TarnSetting/BuildinSetting/" + std::string(fileName);
}

std::string GetRealTarnSettingPath(std::string_view fileName) {
    // Goes through the look-up above, so a settings file in the outer package wins over the packed
    // one.
    return GetRealPath(GetTarnSettingPath(fileName));
}

std::string GetFileMoveRecorderPath() {
    return OuterPackage::GetRealPath(kFileMoveRecorderName);
}

void MoveFileOnNextLanch(std::string_view src, std::string_view dest) {
    // `Replay` splits at the first comma, so one in the source would shift the border between the
    // two paths.
    if (src.find(',') != std::string_view::npos) {
        throw Engine::ArgumentError("The file to move, '{}', has a comma, which the journal cannot record.", src);
    }
    for (const std::string_view path : {src, dest}) {
        // Records are separated by line breaks, and one inside a path would split its record in
        // two.
        if (path.find_first_of("\r\n") != std::string_view::npos) {
            throw Engine::ArgumentError("The path '{}' has a line break, which the journal cannot record.", path);
        }
    }
    // Appending keeps the moves recorded earlier, which are replayed in the order of their calls.
    // The paths are real ones, as `Replay` uses them without mapping.
    FileStream journal(GetFileMoveRecorderPath(), FileMode::Append, FileAccess::Write);
    // The closing line break marks the record as complete; `MoveFile` drops a last record that
    // lacks it.
    journal.Write(Engine::AsBytes(std::string(src) + "," + std::string(dest) + "\n"));
    journal.Flush();
}

void MoveFile() {
    const std::string journal = GetFileMoveRecorderPath();
    if (!IsOuterFile(journal)) return;
    const Engine::Bytes bytes = Engine::ReadFile(journal);
    // The records are views into `bytes`, which must live until the loop ends. "a,b\nc,d\n" splits
    // into "a,b", "c,d" and an empty rest.
    std::vector<std::string_view> records = Engine::Split(Engine::AsText(bytes), '\n');
    // What follows the last line break is a record whose writing was cut off: its destination may be cut too.
    if (!records.back().empty()) Engine::Log::Warning("The unfinished move record \"{}\" is skipped.", records.back());
    // Removes the rest behind the last line break, which is empty when the journal was written to
    // its end.
    records.pop_back();
    for (std::string_view record : records) {
        if (record.ends_with('\r')) record.remove_suffix(1);
        Replay(record);
    }
    // Deleted only after all records are done. If a move throws, the journal stays for the next
    // call, which passes over the sources that have already moved.
    FileUtil::DeleteFile(journal);
}

} // namespace Tarn::Core::FileSystem::VFileSystem
