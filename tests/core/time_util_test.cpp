/*
 * Checks the conversion of dates to whole seconds, the server offset in `Now` and the frame-driven
 * seconds of `NowTime`.
 */
#include "core/time_util.h"

#include "support/frames.h"

#include <gmock/gmock.h>

namespace Tarn::Core {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

TEST(TimeUtil, CountsWholeSecondsSince1970CutTowardZero) {
    struct Case {
        TimeUtil::Date date;
        std::int64_t seconds;
    };
    const sys_days epoch = 1970y / January / 1;
    // Truncation and flooring differ only before 1970: -1500 ms gives -1, where flooring would
    // give -2. The last date needs more than 32 bits.
    const std::vector<Case> cases = {
        {epoch, 0},
        {epoch + 1s, 1},
        {epoch + 1999ms, 1},
        {epoch - 1s, -1},
        {epoch - 500ms, 0},
        {epoch - 1500ms, -1},
        {sys_days(1969y / December / 31), -86'400},
        {sys_days(2026y / December / 29) + 10h + 30min, 1'798'540'200},
        {sys_days(2200y / January / 1), 7'258'118'400},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(TimeUtil::DateTimeToTick(test.date), test.seconds) << test.date.time_since_epoch().count();
    }
}

TEST(TimeUtil, NowIsTheDeviceClockPlusTheServerOffset) {
    const auto device = [] { return duration_cast<seconds>(system_clock::now().time_since_epoch()).count(); };
    // Two device readings enclose `Now`, so a second that turns over in between does no harm. This
    // holds only while the offset is zero.
    const std::int64_t before = device();
    const std::int64_t now = TimeUtil::Now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, device());

    TimeUtil::m_TimeOffestToServer = -90s;
    // The tolerance covers a second that turns over between the two clock readings.
    EXPECT_NEAR(static_cast<double>(TimeUtil::Now()), static_cast<double>(device() - 90), 1);
}

TEST(TimeUtil, NowTimeFollowsTheMonotonicClockInSeconds) {
    Testing::UseSteppedRealtime();
    const float start = TimeUtil::NowTime();
    Testing::StepFrames(3, 0.5F);
    EXPECT_FLOAT_EQ(TimeUtil::NowTime() - start, 1.5F);
}

} // namespace
} // namespace Tarn::Core
