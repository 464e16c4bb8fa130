#include "lua/lua_loader.h"

#include "core/filesystem/vfile_system.h"

namespace Tarn::Framework::Lua {
namespace {

namespace VFileSystem = Core::FileSystem::VFileSystem;

constexpr std::string_view kExtension = ".lua";
constexpr char kPathRoot = '/';

/// The interpreter's own templates start with the current folder, which is the root of the virtual file system.
constexpr std::string_view kCurrentFolder = "./";

} // namespace

std::optional<std::string> LuaLoader::FindFile(std::string_view fileName) const {
    if (fileName.empty()) return std::nullopt;
    if (fileName.front() == kPathRoot) {
        std::string path(fileName);
        if (!fileName.ends_with(kExtension)) path += kExtension;
        return path;
    }
    for (std::string& candidate : Candidates(fileName)) {
        if (candidate.starts_with(kCurrentFolder)) candidate.erase(0, kCurrentFolder.size());
        if (!candidate.empty() && VFileSystem::ExistsFile(candidate)) return std::move(candidate);
    }
    return std::nullopt;
}

std::optional<Engine::Bytes> LuaLoader::ReadFile(std::string_view fileName) {
    const std::optional<std::string> path = FindFile(fileName);
    if (!path || !VFileSystem::ExistsFile(*path)) return std::nullopt;
    return VFileSystem::ReadAllBytes(*path);
}

} // namespace Tarn::Framework::Lua
