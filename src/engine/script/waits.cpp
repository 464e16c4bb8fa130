/*
 * Lets a Lua coroutine sleep until an engine routine wakes it. A wait reads its amount, has
 * Schedule start a ResumeLater routine on the interpreter's host component, and then yields. When
 * the awaited moment comes, the routine calls ResumeCoroutine, which runs the script on to its
 * next wait, its end or an error. The first run of a new coroutine goes through the same function,
 * so its errors are logged alike. A host must be set before a script waits.
 */
#include "engine/script/waits.h"

#include "engine/base/log.h"
#include "engine/script/references.h"

namespace Engine::Script {
namespace {

enum class WaitKind { Frames, Seconds, UnscaledSeconds, FixedStep, EndOfFrame };

struct Wait {
    WaitKind kind;
    // Frames or seconds, by kind; zero and unread for FixedStep and EndOfFrame.
    double amount = 0;
};

// Both parameters are taken by value, because a C++ coroutine copies them into its frame; a
// reference would dangle once Schedule has returned.
Routine ResumeLater(std::shared_ptr<ScriptReference> thread, Wait wait) {
    switch (wait.kind) {
    case WaitKind::Frames:
        // A count below one still waits a frame: WaitFrames(0) gives max(1, 0) = 1.
        for (int frame = 0; frame < std::max(1, ToInt(wait.amount)); ++frame) co_await NextFrame{};
        break;
    case WaitKind::Seconds:
        co_await Seconds{static_cast<float>(wait.amount)};
        break;
    case WaitKind::UnscaledSeconds:
        co_await UnscaledSeconds{static_cast<float>(wait.amount)};
        break;
    case WaitKind::FixedStep:
        co_await NextFixedStep{};
        break;
    case WaitKind::EndOfFrame:
        co_await EndOfFrame{};
        break;
    }
    ResumeCoroutine(thread);
}

void Schedule(lua_State* state, Wait wait) {
    // Returns 1 for the main thread, which cannot yield. Either way the thread is left on the
    // stack, so each path out of this function pops it.
    if (lua_pushthread(state)) {
        lua_pop(state, 1);
        throw InvalidOperationError("A wait must be called inside a coroutine.");
    }
    const Ref<SceneComponent>& host = LuaState::Of(state).RoutineHost();
    if (!host) {
        lua_pop(state, 1);
        throw InvalidOperationError("No component runs the waits of scripts.");
    }
    auto thread = std::make_shared<ScriptReference>(state, -1);
    lua_pop(state, 1);
    host->StartRoutine(ResumeLater(std::move(thread), wait));
}

// The waits yield outside the trampoline, once nothing native is left on the frame.
template <WaitKind Kind, bool WithAmount>
int WaitFor(lua_State* state) {
    Guarded(state, [state] {
        Schedule(state, {Kind, WithAmount ? Stack<double>::Read(state, 1) : 0});
        return 0;
    });
    return lua_yield(state, 0);
}

int Start(lua_State* state) {
    Guarded(state, [state] {
        if (!lua_isfunction(state, 1)) Detail::ThrowExpected(state, 1, "function");
        return 0;
    });
    // For Start(f, a, b) the count is 3: the new thread is put at index 1, then f, a and b move to
    // it, which leaves the thread alone on this stack.
    const int count = lua_gettop(state);
    lua_State* thread = lua_newthread(state);
    lua_insert(state, 1);
    lua_xmove(state, thread, count);
    Guarded(state, [state] {
        ResumeCoroutine(std::make_shared<ScriptReference>(state, 1));
        return 0;
    });
    lua_settop(state, 1);
    return 1;
}

} // namespace

void ResumeCoroutine(const std::shared_ptr<ScriptReference>& held) {
    lua_State* main = held->State();
    if (!main) return;
    held->Push(main);
    lua_State* thread = lua_tothread(main, -1);
    lua_pop(main, 1);
    if (!thread) return;
    const int current = lua_status(thread);
    if (current != 0 && current != LUA_YIELD) return;    // ended by an error
    if (current == 0 && lua_gettop(thread) == 0) return; // finished
    // On the first run the function lies under its arguments, so f, a, b give a top of 3 and 2
    // arguments. After a yield nothing is passed, and the wait returns no values to the script.
    const int arguments = current == LUA_YIELD ? 0 : lua_gettop(thread) - 1;
    if (current == LUA_YIELD) lua_settop(thread, 0);
    const int status = lua_resume(thread, arguments);
    if (status == 0 || status == LUA_YIELD) {
        // Emptying the stack also marks a finished coroutine: status 0 with nothing on the stack
        // makes a later call return early.
        lua_settop(thread, 0);
        return;
    }
    const char* message = lua_tostring(thread, -1);
    // The message belongs to a value on the thread's stack, so it is logged before the stack is
    // cleared.
    Log::Error("{}\n{}", message ? message : "(error object is not a string)", Traceback(thread, 0));
    lua_settop(thread, 0);
}

void BindWaits(const Module& module) {
    module.Library("Routine")
        .Raw("Start", Start)
        .Raw("WaitFrames", WaitFor<WaitKind::Frames, true>)
        .Raw("WaitSeconds", WaitFor<WaitKind::Seconds, true>)
        .Raw("WaitUnscaledSeconds", WaitFor<WaitKind::UnscaledSeconds, true>)
        .Raw("WaitFixedStep", WaitFor<WaitKind::FixedStep, false>)
        .Raw("WaitEndOfFrame", WaitFor<WaitKind::EndOfFrame, false>);
}

// Schedule looks the host up at each wait, so a change applies to the waits made after it.
void SetWaitHost(lua_State* state, Ref<SceneComponent> host) {
    LuaState::Of(state).SetRoutineHost(std::move(host));
}

} // namespace Engine::Script
