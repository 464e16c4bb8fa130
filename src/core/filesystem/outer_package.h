#pragma once

#include "engine/base/delegate.h"
#include "engine/base/list.h"

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

/// The writable outer package, the folder "OuterPackage" in the persistent data directory, which the virtual file
/// system reads before the installation package. It maps virtual paths to real ones and runs two start-up duties:
/// after an application update it purges the stale outer files that the file-system settings list, keeping those that
/// retain functions name; and once per build it copies the files that copy functions name out of the installation
/// package. A build is told from the last by the engine's build identifier, kept in the preference store.
/// Main thread only.
namespace Tarn::Core::FileSystem::OuterPackage {

/// Gives real paths of outer files to keep (retain functions), or virtual paths to copy (copy functions); a null
/// list gives none.
using PathListFunc = Engine::Delegate<Engine::List<std::string>()>;

inline constexpr std::string_view kPrebuildGuidKey = "tarn_prebuildGUID";
inline constexpr std::string_view kClearOutPackageFilesKey = "tarn_ClearOutPackageFiles";
inline constexpr std::string_view kCopyFileFromInner2OuterKey = "tarn_CopyFileFromInner2Outer";
inline constexpr std::string_view kCopyTempSuffix = ".copyTemp";

/// Fixes the root in the persistent data directory and makes the folder. Opens the preference store there when no
/// one has opened it yet.
void Init();

/// The outer root + "/" + the virtual path, whether or not the file exists.
std::string GetRealPath(std::string_view virtualPath);

/// The outer root, without a trailing separator.
const std::string& Root();

/// The start-up purge: nothing on a first run or with the same build; after an update the listed paths lose every
/// file that no retain function names; after `ForceDeleteOutPackageFilesOnNextLaunch` they go whole.
void ProcessOutPackageContent();

/// The once-per-build copy of every file that the copy functions name. Done for a build once every copy succeeded.
void CopyFileInner2Outer();

/// Purges the paths that the file-system settings list, keeping the real paths in `retain`; without it, listed
/// folders go whole. An entry that is empty, rooted or has a ".." segment is logged and skipped, and no symbolic link
/// is followed. A failed delete is logged and the purge goes on.
void DeleteRedundantFile(const std::optional<std::set<std::string>>& retain);

/// Copies one file of the installation package over the outer file of the same virtual path, through a ".copyTemp"
/// file that replaces it in one step, so that a copy that fails or is killed anywhere leaves the old file or the new
/// one. A short read fails the copy. Returns whether it copied; a failure is logged.
bool CopyFromInternal(std::string_view virtualPath, std::span<std::uint8_t> buffer);
void CopyFromInternal(std::string_view virtualPath);

/// Makes the next start-up purge the listed outer paths whole.
void ForceDeleteOutPackageFilesOnNextLaunch();

/// Registration keeps order, and a function registered twice is called twice. Unregistering removes the last
/// registration equal to the function.
void RegistDeleteRedundantFileFunc(PathListFunc func);
void UnregistDeleteRedundantFileFunc(const PathListFunc& func);
void ClearDeleteRedundantFileFunc();
void RegistCopyFileInner2OuterFunc(PathListFunc func);
void UnregistCopyFileInner2OuterFunc(const PathListFunc& func);
void ClearCopyFileInner2OuterFunc();

} // namespace Tarn::Core::FileSystem::OuterPackage
