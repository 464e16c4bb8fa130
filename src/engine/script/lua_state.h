#pragma once

#include "engine/base/delegate.h"
#include "engine/base/text.h"
#include "engine/script/lua.h"
#include "engine/script/script_error.h"

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Engine {
class SceneComponent;
}

namespace Engine::Script {

struct ClassInfo;
class Module;

namespace Detail {
struct ReleaseQueue;
struct ForwarderCache;
} // namespace Detail

/// One Lua interpreter with the standard libraries, and the binding layer's bookkeeping for it: the classes that are
/// bound, the identity of the native objects that scripts hold, and the errors on their way between the two sides.
/// The owner closes it, on the main thread, which is the only thread that may use it. Running out of memory ends the
/// process: the interpreter would otherwise raise its error through native frames.
class LuaState {
public:
    LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;
    ~LuaState();

    lua_State* Get() const { return state_; }

    /// The binding layer of the state that a function was called on, from the main state or any of its coroutines.
    static LuaState& Of(lua_State* state) {
        void* self = nullptr;
        lua_getallocf(state, &self);
        return *static_cast<LuaState*>(self);
    }

    /// The global table as the root of the module tree.
    Module Globals();

    /// Compiles and runs a chunk in the global environment. Throws `ScriptError` with the script's traceback.
    void Run(std::string_view code, const std::string& chunkName = "=script");

    /// Reads a script through the current `ScriptFiles` and runs it with the chunk name "@" + `fileName`. Throws
    /// `ScriptError` when it is missing, does not compile or fails.
    void DoFile(std::string_view fileName);

    /// Releases the script values that native code let go of since the last call. The per-frame beat calls it.
    void CollectReleased();

    /// Rises with each state made in the process, so that caches can tell states apart.
    unsigned Serial() const { return serial_; }

    /// The bound class of a native type, or null.
    const ClassInfo* FindClass(std::type_index type) const;
    ClassInfo& AddClass(std::type_index type, std::unique_ptr<ClassInfo> info);
    ClassInfo& AddLibrary(std::unique_ptr<ClassInfo> info);

    /// Which class a metatable belongs to, for telling the binding layer's userdata from any other.
    const ClassInfo* ClassOfMetatable(const void* metatable) const {
        const auto found = metatables_.find(metatable);
        return found == metatables_.end() ? nullptr : found->second;
    }
    void AddMetatable(const void* metatable, const ClassInfo& info) { metatables_[metatable] = &info; }

    /// Which class a class table belongs to.
    const ClassInfo* ClassOfTable(const void* table) const {
        const auto found = classTables_.find(table);
        return found == classTables_.end() ? nullptr : found->second;
    }
    void AddClassTable(const void* table, const ClassInfo& info) { classTables_[table] = &info; }

    /// Registers a type that is bound only when first needed: when a script reaches `fullName` or an instance is
    /// pushed. The opener binds it (and may leave values on the stack, which are dropped).
    void AddPreload(std::type_index type, std::string fullName, lua_CFunction opener);

    /// Binds a preloaded type now, if it has an entry that has not run yet. Tells whether one ran.
    bool RunPreload(std::type_index type);
    bool RunPreload(std::string_view fullName);

    /// Binds every preloaded type whose entry has not run yet, for a walk over the whole API.
    void RunPreloads();

    /// True only the first time for each type: for warnings that are given once.
    bool FirstWarning(std::type_index type) { return warned_.insert(type).second; }

    /// Registry references of the tables and functions that all classes share.
    struct Shared {
        int identities = LUA_NOREF; ///< Weak values: instance id or address to the one box.
        int equals = LUA_NOREF;     ///< The one "__eq" of engine objects, so that Lua compares across classes.
        int collect = LUA_NOREF;
        int text = LUA_NOREF;
        int held = LUA_NOREF; ///< The metatable of native values that wrap functions keep.
    } shared;

    /// The component on whose scene object the waits of scripts run as routines.
    const Ref<SceneComponent>& RoutineHost() const { return routineHost_; }
    void SetRoutineHost(Ref<SceneComponent> host) { routineHost_ = std::move(host); }

    /// The per-frame events that scripts join through the library that `BindBeat` makes.
    struct Beats {
        Event<> update;
        Event<> lateUpdate;
        Event<> fixedUpdate;
    };
    Beats& BeatEvents() { return beats_; }

    const std::shared_ptr<Detail::ReleaseQueue>& Releases() const { return releases_; }
    Detail::ForwarderCache& Forwarders() { return *forwarders_; }

    /// For the trampoline: the exception that a bound function failed with, until the error is raised or read.
    void KeepError(std::exception_ptr error, std::string message);
    const std::string& KeptMessage() const { return errorMessage_; }

    /// Takes the exception kept for an error whose message is `message`; null for any other error.
    std::exception_ptr TakeError(std::string_view message);

    /// For the protected call: the traceback of the last error, written by the message handler.
    void SetTraceback(std::string traceback) { traceback_ = std::move(traceback); }
    std::string TakeTraceback() { return std::exchange(traceback_, {}); }

private:
    lua_State* state_ = nullptr;
    unsigned serial_;
    std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> classes_;
    std::vector<std::unique_ptr<ClassInfo>> libraries_;
    std::unordered_map<const void*, const ClassInfo*> metatables_;
    std::unordered_map<const void*, const ClassInfo*> classTables_;
    struct Preload {
        std::string fullName;
        lua_CFunction opener;
        bool done = false;
    };
    std::unordered_map<std::type_index, Preload> preloads_;
    std::unordered_set<std::type_index> warned_;
    std::shared_ptr<Detail::ReleaseQueue> releases_;
    std::unique_ptr<Detail::ForwarderCache> forwarders_;
    Ref<SceneComponent> routineHost_;
    Beats beats_;
    std::exception_ptr error_;
    std::string errorMessage_;
    std::string traceback_;
};

/// Calls the function that lies under `argumentCount` arguments on the stack, in protected mode, and leaves
/// `resultCount` results in their place. On a script error the stack is as before the function was pushed, and
/// `ScriptError` is thrown with the message, the traceback and the native exception behind it.
void ProtectedCall(lua_State* state, int argumentCount, int resultCount);

/// Restores the stack's height when it leaves its scope.
class StackGuard {
public:
    explicit StackGuard(lua_State* state) : state_(state), top_(lua_gettop(state)) {}
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;
    ~StackGuard() { lua_settop(state_, top_); }

private:
    lua_State* state_;
    int top_;
};

/// The script stack of a thread from `level` on, as "stack traceback:" and a line per level.
std::string Traceback(lua_State* state, int level);

/// The type name of the value at a position, as errors give it.
std::string_view TypeNameAt(lua_State* state, int index);

} // namespace Engine::Script
