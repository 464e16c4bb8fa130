#pragma once

#include "engine/base/value.h"
#include "engine/script/lua_state.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Engine::Script {

namespace Detail {

/// Where references that native code dropped wait until the main thread releases them. Shared by the state and every
/// reference, so that a reference may be dropped on any thread, and after the state is gone.
struct ReleaseQueue {
    /// The main state while it is open; only the main thread reads it.
    lua_State* state = nullptr;

    void Add(int reference);
    void Drain(lua_State* main);
    void Close();

private:
    std::mutex mutex_;
    std::vector<int> pending_;
};

} // namespace Detail

/// A script value held for native code in the state's registry: a function, a table, or any value that native code
/// only carries. Copies share one hold. Using it is for the main thread; the hold itself may be dropped on any thread,
/// and is released by the main thread at its next beat.
class ScriptReference : public OpaqueValue {
public:
    /// Takes a hold on the value at `index`.
    ScriptReference(lua_State* state, int index);
    ~ScriptReference() override;

    /// Pushes the value. Throws `NullReferenceError` once its state is closed.
    void Push(lua_State* state) const;

    /// The main state, or null once closed.
    lua_State* State() const { return queue_->state; }

    /// The value's identity in its state, for tables that are keyed by script values.
    const void* Identity() const { return identity_; }

    /// Reads the value of a reference held in an `Engine::Value`, or null when it holds none.
    static std::shared_ptr<ScriptReference> From(const Value& value);

private:
    std::shared_ptr<Detail::ReleaseQueue> queue_;
    int reference_;
    const void* identity_;
};

/// A script function held by native code. Empty, or a function of a state that may have closed.
class ScriptFunction {
public:
    ScriptFunction() = default;
    explicit ScriptFunction(std::shared_ptr<ScriptReference> reference) : reference_(std::move(reference)) {}

    /// Holds the function at `index`; throws `ArgumentError` for another kind of value.
    ScriptFunction(lua_State* state, int index);

    explicit operator bool() const { return reference_ != nullptr; }
    bool operator==(const ScriptFunction& other) const { return Identity() == other.Identity(); }
    const void* Identity() const { return reference_ ? reference_->Identity() : nullptr; }
    const std::shared_ptr<ScriptReference>& Reference() const { return reference_; }

    /// Pushes the function; throws `NullReferenceError` when empty or released.
    void Push(lua_State* state) const;

private:
    std::shared_ptr<ScriptReference> reference_;
};

/// A script table held by native code.
class ScriptTable {
public:
    ScriptTable() = default;
    explicit ScriptTable(std::shared_ptr<ScriptReference> reference) : reference_(std::move(reference)) {}
    ScriptTable(lua_State* state, int index);

    explicit operator bool() const { return reference_ != nullptr; }
    bool operator==(const ScriptTable& other) const { return Identity() == other.Identity(); }
    const void* Identity() const { return reference_ ? reference_->Identity() : nullptr; }
    const std::shared_ptr<ScriptReference>& Reference() const { return reference_; }

    void Push(lua_State* state) const;

private:
    std::shared_ptr<ScriptReference> reference_;
};

} // namespace Engine::Script
