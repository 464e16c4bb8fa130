/*
 * Finds Lua modules through an ordered list of path templates and compiles them for `require`.
 * InstallLoader copies the entries of `package.path` into the current reader and puts LoadModule
 * into `package.loaders`. LoadModule asks for the current reader on each call, so a reader made
 * later takes over without a new install. Readers are chained through `previous_`, with the newest
 * in `current`.
 */
#include "engine/script/script_files.h"

#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "engine/script/trampoline.h"

#include <algorithm>
#include <filesystem>

namespace Engine::Script {
namespace {

ScriptFiles* current = nullptr;

constexpr std::string_view kExtension = ".lua";

std::string_view WithoutExtension(std::string_view name) {
    if (name.ends_with(kExtension)) name.remove_suffix(kExtension.size());
    return name;
}

// The binding layer's module loader: argument 1 is the module's name.
int LoadModule(lua_State* state) {
    // Lives outside the body because `lua_error` jumps past destructors: the body's strings and
    // bytes must be gone before it is called.
    int status = 0;
    const int results = Guarded(state, [state, &status] {
        ScriptFiles* files = ScriptFiles::Current();
        // No result means that this loader found nothing, and `require` goes on to the next one.
        if (!files) return 0;
        if (lua_type(state, 1) != LUA_TSTRING) throw ArgumentError("string expected, got {}", luaL_typename(state, 1));
        // `require("ui.window")` asks the reader for `ui/window`.
        const std::string path = ReplaceAll(lua_tostring(state, 1), ".", "/");
        const std::optional<Bytes> bytes = files->ReadFile(path);
        if (!bytes) {
            const std::string message = files->NotFoundMessage(path);
            lua_pushlstring(state, message.data(), message.size());
            // A string instead of a function tells `require` to add the text to its final error
            // and try the next loader.
            return 1;
        }
        // The "@" marks the chunk name as a file name, so Lua's errors begin like `ui/window:12:`.
        const std::string chunk = "@" + path;
        status = luaL_loadbuffer(state, reinterpret_cast<const char*>(bytes->data()), bytes->size(), chunk.c_str());
        return 1;
    });
    // The compiler's message is on the stack; nothing native is left on this frame.
    if (status != 0) return lua_error(state);
    return results;
}

} // namespace

ScriptFiles::ScriptFiles() : previous_(std::exchange(current, this)) {}

ScriptFiles::~ScriptFiles() {
    // A reader that goes while a newer one is current leaves `current` alone.
    if (current == this) current = previous_;
}

ScriptFiles* ScriptFiles::Current() {
    return current;
}

void ScriptFiles::AddSearchPath(std::string pattern, bool first) {
    // A template already listed keeps its place, even when `first` is set.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), pattern) != searchPaths_.end()) return;
    searchPaths_.insert(first ? searchPaths_.begin() : searchPaths_.end(), std::move(pattern));
}

std::vector<std::string> ScriptFiles::Candidates(std::string_view modulePath) const {
    std::vector<std::string> candidates;
    for (const std::string& pattern : searchPaths_) {
        // The suffix is dropped so that "Scripts/?.lua" gives "Scripts/ui/window.lua" for both
        // "ui/window" and "ui/window.lua".
        candidates.push_back(ReplaceAll(pattern, "?", WithoutExtension(modulePath)));
    }
    return candidates;
}

std::optional<Bytes> ScriptFiles::ReadFile(std::string_view fileName) {
    for (const std::string& candidate : Candidates(fileName)) {
        std::error_code error;
        // The qualified name reaches the free function; a plain `ReadFile` would find this member.
        if (std::filesystem::is_regular_file(candidate, error)) return Engine::ReadFile(candidate);
    }
    return std::nullopt;
}

std::string ScriptFiles::NotFoundMessage(std::string_view modulePath) const {
    std::string message;
    for (const std::string& candidate : Candidates(modulePath)) message += "\n\tno file '" + candidate + "'";
    return message;
}

void Detail::InstallLoader(lua_State* state) {
    lua_getglobal(state, "package");
    if (ScriptFiles* files = ScriptFiles::Current()) {
        lua_getfield(state, -1, "path");
        const std::string path = lua_isstring(state, -1) ? lua_tostring(state, -1) : "";
        lua_pop(state, 1);
        for (const std::string_view entry : Split(path, ';')) {
            if (!entry.empty()) files->AddSearchPath(ReplaceAll(entry, "\\", "/"));
        }
    }
    lua_pushliteral(state, "");
    lua_setfield(state, -2, "path");

    lua_getfield(state, -1, "loaders");
    // Runs from the top down so that no loader is overwritten before it has moved: with four, 4
    // goes to 5, 3 to 4 and 2 to 3.
    for (int position = static_cast<int>(lua_objlen(state, -1)); position >= 2; --position) {
        lua_rawgeti(state, -1, position);
        lua_rawseti(state, -2, position + 1);
    }
    lua_pushcfunction(state, LoadModule);
    lua_rawseti(state, -2, 2);
    lua_pop(state, 2);
}

} // namespace Engine::Script
