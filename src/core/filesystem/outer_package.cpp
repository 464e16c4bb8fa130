/*
 * Maps virtual paths into one root folder, and uses three preference keys to decide what to purge
 * from that folder and what to copy into it. The root and both function lists sit in a single
 * static state, and `Init` has to fill in the root before paths are mapped. A purge goes from the
 * settings list through `Purge` to deletes that log a failure and carry on. A copy goes through a
 * temporary file beside its destination. The build is recorded before a purge but only after a
 * successful copy run, so a failed purge is not repeated while a failed copy is.
 */
#include "core/filesystem/outer_package.h"

#include "core/filesystem/file_stream.h"
#include "core/filesystem/file_system_setting.h"
#include "core/filesystem/file_util.h"
#include "core/filesystem/inner_package.h"
#include "core/filesystem/path_util.h"
#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/scene/application.h"

#include <cerrno>
#include <filesystem>
#include <vector>

namespace Tarn::Core::FileSystem::OuterPackage {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyCacheSize = std::size_t{128} * 1024;
constexpr std::size_t kStartUpCopyBufferSize = 1024;

struct State {
    std::string root;
    std::string rootWithSlash;
    std::vector<PathListFunc> retainFuncs;
    std::vector<PathListFunc> copyFuncs;
};

State& TheState() {
    static State state;
    return state;
}

// Searches from the back to find the last equal registration. A reverse iterator's `base()` points
// one past its element, hence the `std::next`: for {A, B, A} and A, the match is at `rbegin`, the
// iterator handed to `erase` has index 2, and {A, B} remains.
void Unregister(std::vector<PathListFunc>& funcs, const PathListFunc& func) {
    const auto last = std::find(funcs.rbegin(), funcs.rend(), func);
    if (last != funcs.rend()) funcs.erase(std::next(last).base());
}

/// Calls every function in order and gathers their paths, separators made the platform's.
std::vector<std::string> Collect(const std::vector<PathListFunc>& funcs) {
    std::vector<std::string> paths;
    // A function may register others; they are called from the next time.
    const std::vector<PathListFunc> calling = funcs;
    for (const PathListFunc& func : calling) {
        const Engine::List<std::string> list = func();
        if (!list) continue;
        for (const std::string& path : list.Items()) paths.push_back(Framework::PathUtil::FormatPathSeparator(path));
    }
    return paths;
}

// Looks at the link itself, not at its target, so that `Purge` sees a link to a folder as no
// folder and deletes just the link.
fs::file_status StatusOf(const std::string& path) {
    std::error_code ignored;
    return fs::symlink_status(path, ignored);
}

void DeleteLogged(const std::string& path) {
    std::error_code error;
    // Removing a path that is already gone sets no error, so only real failures reach the log.
    fs::remove(path, error);
    if (error) Engine::Log::Error("{}", Engine::IoError("Cannot delete " + path, error.value()).what());
}

/// Deletes every file below a folder that `retain` does not hold. Folders stay, and links are deleted, not followed.
void DeleteFilesBelow(const std::string& folder, const std::set<std::string>& retain) {
    std::error_code error;
    // Paths are gathered first and deleted after the walk, so that the iterator never runs over a
    // folder that is changing under it.
    std::vector<std::string> doomed;
    for (fs::recursive_directory_iterator item(folder, error), end; !error && item != end; item.increment(error)) {
        // `is_directory` follows links, so a link to a folder passes it too; the second test sends
        // such a link on to be deleted.
        if (item->is_directory(error) && !item->is_symlink(error)) continue;
        const std::string path = item->path().string();
        // Compared as text: a retained path must be spelled as the iterator builds it, the outer
        // root and the names below it joined with "/".
        if (!retain.contains(path)) doomed.push_back(path);
    }
    // An error ends the walk early, yet the files found up to then are still deleted.
    if (error) Engine::Log::Error("{}", Engine::IoError("Cannot list " + folder, error.value()).what());
    for (const std::string& path : doomed) DeleteLogged(path);
}

void DeleteFolder(const std::string& folder) {
    std::error_code error;
    fs::remove_all(folder, error);
    if (error) Engine::Log::Error("{}", Engine::IoError("Cannot delete " + folder, error.value()).what());
}

void Purge(const std::string& entry, const std::optional<std::set<std::string>>& retain) {
    if (!Engine::IsContainedPath(entry)) {
        Engine::Log::Error("The purge list entry \"{}\" is no path inside the outer package, and is skipped.", entry);
        return;
    }
    const std::string path = Framework::PathUtil::FormatPathSeparator(GetRealPath(entry));
    const fs::file_status status = StatusOf(path);
    if (fs::is_directory(status)) {
        // With a retain set, even an empty one, the folder tree survives and only files go;
        // without one, the folder itself goes too.
        if (retain) {
            DeleteFilesBelow(path, *retain);
        } else {
            DeleteFolder(path);
        }
    } else if (fs::exists(status) && !(retain && retain->contains(path))) {
        DeleteLogged(path);
    }
}

void CopyStream(Engine::Stream& source, const std::string& temporary, std::span<std::uint8_t> buffer) {
    // `CreateNew` expects no file of that name, which is why `CopyFromInternal` deletes a leftover
    // temporary first.
    FileStream target(temporary, FileMode::CreateNew, FileAccess::Write);
    std::int64_t copied = 0;
    while (const std::size_t count = source.Read(buffer)) {
        target.Write(buffer.first(count));
        copied += static_cast<std::int64_t>(count);
    }
    // Throwing here keeps a truncated copy from reaching `ReplaceFile`. A source without a length
    // cannot be checked this way, and its end counts as complete.
    if (source.HasLength() && copied != source.Length()) {
        throw Engine::IoError(fmt::format("Read {} of {} bytes", copied, source.Length()), EIO);
    }
    target.Flush();
}

} // namespace

// Has to run before the rest: until then the prefix is empty, and `GetRealPath` would return the
// virtual path unchanged.
void Init() {
    const std::string& dataPath = Engine::Application::Current().persistentDataPath;
    State& state = TheState();
    state.root = dataPath + "/OuterPackage";
    state.rootWithSlash = state.root + "/";
    Engine::CreateFolders(state.root);
    if (!Engine::Preferences::IsOpen()) Engine::Preferences::Open(dataPath);
}

// With the data path "/data", "ui/a.png" becomes "/data/OuterPackage/ui/a.png".
std::string GetRealPath(std::string_view virtualPath) {
    return TheState().rootWithSlash + std::string(virtualPath);
}

const std::string& Root() {
    return TheState().root;
}

void ProcessOutPackageContent() {
    namespace Preferences = Engine::Preferences;
    const std::string& build = Engine::Application::Current().buildId;
    // Without a recorded build there is nothing to compare with, so the current one becomes the
    // baseline. This returns before the clear flag is looked at, which then waits for the next
    // start.
    if (!Preferences::HasKey(kPrebuildGuidKey)) {
        Preferences::SetString(kPrebuildGuidKey, build);
        return;
    }
    if (Preferences::HasKey(kClearOutPackageFilesKey)) {
        // The flag goes before the purge, so that it works once. Dropping the copy key as well
        // makes a later `CopyFileInner2Outer` fetch its files again, since the purge may have
        // removed them.
        Preferences::DeleteKey(kClearOutPackageFilesKey);
        Preferences::DeleteKey(kCopyFileFromInner2OuterKey);
        DeleteRedundantFile(std::nullopt);
        return;
    }
    if (Preferences::GetString(kPrebuildGuidKey) == build) return;
    // Recorded before the purge, so that a purge that fails half-way is not run again.
    Preferences::SetString(kPrebuildGuidKey, build);
    const std::vector<std::string> kept = Collect(TheState().retainFuncs);
    DeleteRedundantFile(std::set<std::string>(kept.begin(), kept.end()));
}

void DeleteRedundantFile(const std::optional<std::set<std::string>>& retain) {
    const FileSystemSettingConfig config = FileSystemSetting::LoadLocalConfig();
    if (!config.RedundantFilePathList) return;
    for (const std::string& entry : config.RedundantFilePathList.Items()) Purge(entry, retain);
}

void CopyFileInner2Outer() {
    const std::string& build = Engine::Application::Current().buildId;
    if (Engine::Preferences::HasKey(kCopyFileFromInner2OuterKey) &&
        Engine::Preferences::GetString(kCopyFileFromInner2OuterKey) == build) {
        return;
    }
    // With no copy function registered the build is recorded at once, so functions must be
    // registered before this call; later ones wait for the next build.
    if (!TheState().copyFuncs.empty()) {
        Engine::Bytes buffer(kStartUpCopyBufferSize);
        bool failed = false;
        // `|=` does not short-circuit, so one failed copy does not keep the remaining paths from
        // being tried.
        for (const std::string& path : Collect(TheState().copyFuncs)) failed |= !CopyFromInternal(path, buffer);
        // The key stays as it was, and the next call copies the whole list again.
        if (failed) return;
    }
    Engine::Preferences::SetString(kCopyFileFromInner2OuterKey, build);
}

bool CopyFromInternal(std::string_view virtualPath, std::span<std::uint8_t> buffer) {
    if (!InnerPackage::ExistsFile(virtualPath)) {
        Engine::Log::Error("Try Copy File({}) To OuterPackage,But It's Not Exist.", virtualPath);
        return false;
    }
    try {
        // Reading into an empty buffer yields 0 bytes, which the copy loop would take for the end
        // of the stream.
        if (buffer.empty()) throw Engine::ArgumentError("The copy buffer is empty.");
        const std::unique_ptr<Engine::Stream> source = InnerPackage::OpenReadStream(virtualPath);
        if (!source) throw Engine::IoError(fmt::format("Cannot open \"{}\" in the package", virtualPath));
        const std::string destination = GetRealPath(virtualPath);
        // The temporary lies in the destination's own folder, so that replacing is a rename within
        // one file system.
        const std::string temporary = destination + std::string(kCopyTempSuffix);
        FileUtil::EnsureFolder(temporary);
        // Clears what a copy that was killed midway may have left.
        FileUtil::DeleteFile(temporary);
        CopyStream(*source, temporary, buffer);
        ReplaceFile(temporary, destination);
        return true;
    } catch (const std::exception& error) {
        Engine::Log::Error("CopyFromInternal: {},{}", virtualPath, error.what());
        return false;
    }
}

void CopyFromInternal(std::string_view virtualPath) {
    // Allocated on the first call and then shared by later ones, which relies on the main-thread
    // rule. The result of the copy is dropped here, so a failure shows only in the log.
    static Engine::Bytes cache(kCopyCacheSize);
    CopyFromInternal(virtualPath, cache);
}

void ForceDeleteOutPackageFilesOnNextLaunch() {
    // The value does not matter, as `ProcessOutPackageContent` only tests whether the key exists.
    Engine::Preferences::SetInt(kClearOutPackageFilesKey, 1);
}

void RegistDeleteRedundantFileFunc(PathListFunc func) {
    TheState().retainFuncs.push_back(std::move(func));
}

void UnregistDeleteRedundantFileFunc(const PathListFunc& func) {
    Unregister(TheState().retainFuncs, func);
}

void ClearDeleteRedundantFileFunc() {
    TheState().retainFuncs.clear();
}

void RegistCopyFileInner2OuterFunc(PathListFunc func) {
    TheState().copyFuncs.push_back(std::move(func));
}

void UnregistCopyFileInner2OuterFunc(const PathListFunc& func) {
    Unregister(TheState().copyFuncs, func);
}

void ClearCopyFileInner2OuterFunc() {
    TheState().copyFuncs.clear();
}

} // namespace Tarn::Core::FileSystem::OuterPackage
