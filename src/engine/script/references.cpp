/*
 * Lets C++ objects hold Lua values through registry references and give them back later.
 * Destroying a reference only queues its number; Drain frees the queued numbers on the Lua state,
 * and after Close the remaining holders can no longer push their values.
 */
#include "engine/script/references.h"

namespace Engine::Script {

namespace Detail {

void ReleaseQueue::Add(int reference) {
    const std::lock_guard lock(mutex_);
    pending_.push_back(reference);
}

void ReleaseQueue::Drain(lua_State* main) {
    std::vector<int> released;
    {
        const std::lock_guard lock(mutex_);
        // Swapping keeps the lock short, so Lua is not called while it is held. Numbers added
        // meanwhile wait for the next drain.
        released.swap(pending_);
    }
    for (const int reference : released) luaL_unref(main, LUA_REGISTRYINDEX, reference);
}

void ReleaseQueue::Close() {
    const std::lock_guard lock(mutex_);
    // Push tests this pointer and throws once it is null.
    state = nullptr;
    pending_.clear();
}

} // namespace Detail

ScriptReference::ScriptReference(lua_State* state, int index)
    : queue_(LuaState::Of(state).Releases()), identity_(lua_topointer(state, index)) {
    lua_pushvalue(state, index);
    reference_ = luaL_ref(state, LUA_REGISTRYINDEX);
}

ScriptReference::~ScriptReference() {
    queue_->Add(reference_);
}

void ScriptReference::Push(lua_State* state) const {
    if (!queue_->state) throw NullReferenceError("The script value has been released with its state.");
    lua_rawgeti(state, LUA_REGISTRYINDEX, reference_);
}

// Gives null both for a value that is not opaque and for an opaque value of another kind.
std::shared_ptr<ScriptReference> ScriptReference::From(const Value& value) {
    const auto* opaque = std::get_if<std::shared_ptr<OpaqueValue>>(&value);
    return opaque ? std::dynamic_pointer_cast<ScriptReference>(*opaque) : nullptr;
}

ScriptFunction::ScriptFunction(lua_State* state, int index) {
    // Checked before a reference is taken, so a wrong type leaves nothing in the registry.
    if (!lua_isfunction(state, index)) throw ArgumentError("function expected, got {}", TypeNameAt(state, index));
    reference_ = std::make_shared<ScriptReference>(state, index);
}

void ScriptFunction::Push(lua_State* state) const {
    if (!reference_) throw NullReferenceError("The script function is empty.");
    reference_->Push(state);
}

ScriptTable::ScriptTable(lua_State* state, int index) {
    if (!lua_istable(state, index)) throw ArgumentError("table expected, got {}", TypeNameAt(state, index));
    reference_ = std::make_shared<ScriptReference>(state, index);
}

void ScriptTable::Push(lua_State* state) const {
    if (!reference_) throw NullReferenceError("The script table is empty.");
    reference_->Push(state);
}

} // namespace Engine::Script
