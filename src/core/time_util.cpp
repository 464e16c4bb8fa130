#include "core/time_util.h"

#include "engine/scene/time.h"

namespace Tarn::Core {

std::int64_t TimeUtil::Now() {
    const Date now = std::chrono::time_point_cast<Ticks>(std::chrono::system_clock::now());
    return DateTimeToTick(now + m_TimeOffestToServer);
}

std::int64_t TimeUtil::DateTimeToTick(Date date) {
    constexpr std::int64_t kTicksPerSecond = Ticks::period::den;
    // Integer division cuts toward zero, as the count of whole seconds must.
    return (date - TIME1970).count() / kTicksPerSecond;
}

float TimeUtil::NowTime() {
    return static_cast<float>(Engine::Time::RealtimeSinceStartup());
}

} // namespace Tarn::Core
