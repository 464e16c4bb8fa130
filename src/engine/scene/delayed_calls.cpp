/*
 * Keeps a list of delayed actions and counts each one down by scaled frame time. Entries are
 * marked as finished by an empty owner and are erased only at the end of Advance, so the list may
 * be changed by the actions it runs.
 */
#include "engine/scene/delayed_calls.h"

#include "engine/base/log.h"
#include "engine/scene/time.h"

namespace Engine {
namespace {

struct Call {
    bool Matches(const Object& object, const Action& wanted) const {
        return owner == &object && (!wanted || action == wanted);
    }

    Ref<Object> owner; ///< False once the call is made, cancelled or lapsed.
    Action action;
    double secondsLeft;
    int addedInFrame;
};

std::vector<Call> calls;

} // namespace

void DelayedCalls::Add(Ref<Object> owner, Action action, float seconds) {
    calls.push_back({std::move(owner), std::move(action), seconds, Time::FrameCount()});
}

void DelayedCalls::Cancel(const Object& owner, const Action& action) {
    for (Call& call : calls) {
        // The entry stays in place, because an action may cancel others while Advance walks the
        // list by position.
        if (call.Matches(owner, action)) call.owner = nullptr;
    }
}

void DelayedCalls::CancelAll() {
    calls.clear();
}

void DelayedCalls::Advance() {
    // By position: a call may add others.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        Call& call = calls[i];
        // A call does not count the frame it was added in, so one with a delay of 0 is made in a
        // later frame.
        if (!call.owner || call.addedInFrame == Time::FrameCount()) continue;
        call.secondsLeft -= Time::DeltaTime();
        if (call.secondsLeft > 0) continue;
        // Moved out before it runs: the action may add calls and reallocate the list, which would
        // leave `call` dangling. The move also empties the entry's owner, which marks it as made.
        const Call due = std::move(call);
        RunLogged(due.action);
    }
    std::erase_if(calls, [](const Call& call) { return !call.owner; });
}

} // namespace Engine
