/*
 * Fires the timers that are due and erases finished ones during the same walk of the list.
 */
#include "core/timers.h"

#include "core/time_util.h"

namespace Tarn {

bool Timer::Update() {
    const float now = Core::TimeUtil::NowTime();
    if (now >= m_time) {
        // Set before the callback, so one that throws does not fire again at once. A loop counts
        // from now: due at 10 and fired at 10.3 with an interval of 5, it is next due at 15.3.
        m_time = m_loop ? now + m_TriggleTime : kNever;
        if (!m_funcCallback) return false;
        m_funcCallback();
        return m_releaseWhenStop;
    }
    if (m_funcCallbackWithTime) m_funcCallbackWithTime(now - m_time);
    return false;
}

void Timers::Add(Timer timer) {
    m_Timers.push_back(std::move(timer));
}

void Timers::Update() {
    for (auto node = m_Timers.begin(); node != m_Timers.end();) {
        const bool release = node->Update();
        node = release ? m_Timers.erase(node) : std::next(node);
    }
}

} // namespace Tarn
