/*
 * Runs the interpreter and carries errors between scripts and native code. The constructor passes
 * the object to Lua as allocator data, which is how any C function finds its LuaState again.
 * Chunks and openers run through ProtectedCall, whose message handler stores the traceback in the
 * state; on failure it joins the message, that traceback and any kept native exception into one
 * ScriptError. Bound types are registered at once or wait as preloads until they are needed.
 */
#include "engine/script/lua_state.h"

#include "engine/base/log.h"
#include "engine/scene/scene_component.h"
#include "engine/script/classes.h"
#include "engine/script/forwarders.h"
#include "engine/script/module.h"
#include "engine/script/references.h"
#include "engine/script/script_files.h"

#include <cstdlib>

namespace Engine::Script {

#if defined(__SANITIZE_THREAD__)
namespace Detail {
extern const bool kFollowsScriptJumps;
}
// Keeps the jump that the thread sanitizer follows in the program; see sanitizer_jump.cpp.
[[maybe_unused]] static const bool followsScriptJumps = Detail::kFollowsScriptJumps;
#endif

namespace {

// Incremented before use, so the first state gets serial 1.
unsigned lastSerial = 0;

void* Allocate(void* /*self*/, void* block, std::size_t /*oldSize*/, std::size_t newSize) {
    // Lua asks for size 0 to free a block and expects null back; what realloc does with size 0
    // depends on the platform.
    if (newSize == 0) {
        std::free(block);
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    // Returning null here would make Lua raise a memory error by a long jump, so the process ends
    // instead.
    if (!grown) {
        Log::Error("The script interpreter ran out of memory.");
        std::abort();
    }
    return grown;
}

// Lua calls this for an error outside any protected call, when there is nowhere left to jump to.
int Panic(lua_State* state) {
    Log::Error("Unprotected script error: {}", lua_isstring(state, -1) ? lua_tostring(state, -1) : "?");
    std::abort();
}

constexpr int kTracebackLevels = 24;

// The message handler of every protected call: keeps the stack of the failing script for the error.
int KeepTraceback(lua_State* state) {
    // Error values such as tables are replaced by a text, since ProtectedCall passes errors on as
    // strings.
    if (!lua_isstring(state, 1)) {
        lua_pushfstring(state, "(error object is a %s value)", luaL_typename(state, 1));
        lua_replace(state, 1);
    }
    try {
        // Level 0 is this handler itself, so the trace starts at level 1. It must be taken here,
        // because the failing frames are gone once lua_pcall returns.
        LuaState::Of(state).SetTraceback(Traceback(state, 1));
    } catch (...) {
        // No exception may cross the interpreter's frames; the error goes on without its stack.
    }
    return 1;
}

} // namespace

LuaState::LuaState()
    : serial_(++lastSerial),
      releases_(std::make_shared<Detail::ReleaseQueue>()),
      forwarders_(std::make_unique<Detail::ForwarderCache>()) {
    // LuaState::Of reads this pointer back through lua_getallocf, so the object must stay at one
    // address; coroutines share the allocator and find it too.
    state_ = lua_newstate(Allocate, this);
    lua_atpanic(state_, Panic);
    luaL_openlibs(state_);
    lua_settop(state_, 0);
    releases_->state = state_;
    Detail::InitClasses(state_);
    Detail::InstallLoader(state_);
}

LuaState::~LuaState() {
    releases_->Close();
    // Closing runs the remaining finalizers, which may still need the class records, so those are
    // cleared afterwards.
    lua_close(state_);
    classes_.clear();
    libraries_.clear();
}

Module LuaState::Globals() {
    return Module(state_, {});
}

void LuaState::Run(std::string_view code, const std::string& chunkName) {
    const StackGuard guard(state_);
    if (luaL_loadbuffer(state_, code.data(), code.size(), chunkName.c_str()) != 0) {
        // The message is copied while it is on the stack; once the guard drops it, Lua may collect
        // the string.
        std::string message = lua_tostring(state_, -1);
        throw ScriptError(std::move(message));
    }
    ProtectedCall(state_, 0, 0);
}

void LuaState::DoFile(std::string_view fileName) {
    ScriptFiles* files = ScriptFiles::Current();
    // Having no current ScriptFiles is reported just like a missing file.
    const std::optional<Bytes> bytes = files ? files->ReadFile(fileName) : std::nullopt;
    if (!bytes) throw ScriptError("cannot open " + std::string(fileName));
    Run(AsText(*bytes), "@" + std::string(fileName));
}

void LuaState::CollectReleased() {
    releases_->Drain(state_);
    forwarders_->Prune();
}

const ClassInfo* LuaState::FindClass(std::type_index type) const {
    const auto found = classes_.find(type);
    return found == classes_.end() ? nullptr : found->second.get();
}

ClassInfo& LuaState::AddClass(std::type_index type, std::unique_ptr<ClassInfo> info) {
    // An empty slot means a new type. The records are held by pointer, so references to them stay
    // valid when the map rehashes.
    auto& slot = classes_[type];
    if (slot) throw InvalidOperationError("The type {} is bound twice.", info->fullName);
    slot = std::move(info);
    return *slot;
}

ClassInfo& LuaState::AddLibrary(std::unique_ptr<ClassInfo> info) {
    return *libraries_.emplace_back(std::move(info));
}

void LuaState::AddPreload(std::type_index type, std::string fullName, lua_CFunction opener) {
    // Adding a type again replaces its entry and makes it wait once more, as done starts false.
    preloads_[type] = {std::move(fullName), opener};
}

bool LuaState::RunPreload(std::type_index type) {
    const auto found = preloads_.find(type);
    if (found == preloads_.end() || found->second.done) return false;
    // Marked before the call, so an opener that reaches its own type does not run again. An opener
    // that fails is not retried either.
    found->second.done = true;
    const StackGuard guard(state_);
    lua_pushcfunction(state_, found->second.opener);
    ProtectedCall(state_, 0, 0);
    return true;
}

bool LuaState::RunPreload(std::string_view fullName) {
    for (const auto& [type, entry] : preloads_) {
        // The loop is left at once, because the opener may add preloads and invalidate the
        // iteration.
        if (entry.fullName == fullName && !entry.done) return RunPreload(type);
    }
    return false;
}

void LuaState::RunPreloads() {
    // An opener may add preloads of its own, so the waiting ones are listed before each round runs them.
    std::vector<std::type_index> waiting;
    do {
        waiting.clear();
        for (const auto& [type, entry] : preloads_) {
            if (!entry.done) waiting.push_back(type);
        }
        // If A's opener adds B, the first round runs A, the second runs B and the third finds
        // nothing. A listed type that another opener has already bound is skipped by RunPreload.
        for (const std::type_index type : waiting) RunPreload(type);
    } while (!waiting.empty());
}

void LuaState::KeepError(std::exception_ptr error, std::string message) {
    error_ = std::move(error);
    errorMessage_ = std::move(message);
}

std::exception_ptr LuaState::TakeError(std::string_view message) {
    // A script may have caught the error that an exception was kept for, so the exception is
    // handed out only for an equal message, and only once.
    if (!error_ || message != errorMessage_) return nullptr;
    return std::exchange(error_, nullptr);
}

void ProtectedCall(lua_State* state, int argumentCount, int resultCount) {
    // With 5 values on the stack and 2 arguments, the function is at 3. The handler is inserted
    // there and moves the function to 4; removing it afterwards puts the results, or the error
    // message, at 3.
    const int function = lua_gettop(state) - argumentCount;
    lua_pushcfunction(state, KeepTraceback);
    lua_insert(state, function);
    const int status = lua_pcall(state, argumentCount, resultCount, function);
    lua_remove(state, function);
    if (status == 0) return;
    LuaState& self = LuaState::Of(state);
    // Copied before the pop, and TakeError needs it to find the matching exception.
    std::string message = lua_isstring(state, -1) ? lua_tostring(state, -1) : "(error object is not a string)";
    lua_pop(state, 1);
    std::exception_ptr cause = self.TakeError(message);
    throw ScriptError(std::move(message), self.TakeTraceback(), std::move(cause));
}

std::string Traceback(lua_State* state, int level) {
    std::string traceback = "stack traceback:";
    lua_Debug frame;
    for (int shown = 0; shown < kTracebackLevels && lua_getstack(state, level, &frame); ++shown, ++level) {
        lua_getinfo(state, "Snl", &frame);
        traceback += "\n\t";
        traceback += frame.short_src;
        // Native functions have no current line and report -1.
        if (frame.currentline > 0) traceback += ":" + std::to_string(frame.currentline);
        // A known name wins over the kind of function, so a native function called by name is
        // shown by that name.
        if (*frame.namewhat != '\0') {
            traceback += std::string(" in function '") + (frame.name ? frame.name : "?") + "'";
        } else if (*frame.what == 'm') {
            traceback += " in main chunk";
        } else if (*frame.what == 'C') {
            traceback += " in native function";
        } else {
            traceback +=
                " in function <" + std::string(frame.short_src) + ":" + std::to_string(frame.linedefined) + ">";
        }
    }
    return traceback;
}

std::string_view TypeNameAt(lua_State* state, int index) {
    return luaL_typename(state, index);
}

} // namespace Engine::Script
