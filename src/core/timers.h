#pragma once

#include "core/singleton.h"
#include "engine/base/delegate.h"

#include <cstddef>
#include <limits>
#include <list>

namespace Tarn {

/// A call at a time on the `TimeUtil::NowTime` clock, once or again and again. Main thread only.
struct Timer {
    using Callback = Engine::Delegate<void()>;

    /// Called with `NowTime` minus the due time: how far the due time still lies ahead, as a negative number.
    using CallbackWithTime = Engine::Delegate<void(float timeValue)>;

    /// Never due.
    static constexpr float kNever = std::numeric_limits<float>::max();

    /// When it fires next, in `NowTime` seconds.
    float m_time = 0;

    /// Whether it leaves the list after firing, when it has `m_funcCallback`.
    bool m_releaseWhenStop = true;

    /// Whether it fires again, `m_TriggleTime` seconds after it fired; else it is never due again.
    bool m_loop = false;
    float m_TriggleTime = 0;

    Callback m_funcCallback;

    /// Called at each update before it is due.
    CallbackWithTime m_funcCallbackWithTime;

    /// Fires the timer when it is due and sets its next due time; else tells `m_funcCallbackWithTime` how far off it
    /// is. True when it fired with a callback and is to be released.
    bool Update();
};

/// The list of timers, updated once per frame by `AppRoot`. Main thread only.
class Timers final : public Singleton<Timers> {
public:
    using Callback = Timer::Callback;
    using CallbackWithTime = Timer::CallbackWithTime;

    Timers() = default;

    /// Appends a timer. One added by a timer's callback is updated in the same pass.
    void Add(Timer timer);

    /// Updates every timer in order and removes those that ask for it. An exception from a callback ends the pass
    /// there; the timers behind it wait for the next one.
    void Update();

    std::size_t Count() const { return m_Timers.size(); }

private:
    std::list<Timer> m_Timers;
};

} // namespace Tarn
