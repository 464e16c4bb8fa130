/*
 * Draws numbers from one seeded sequence and splits a total into random parts. The other methods
 * take their numbers through `Draw`, so the order of calls affects the results.
 */
#include "battle/random_factory.h"

#include "engine/base/math.h"

#include <algorithm>
#include <bit>
#include <ctime>
#include <vector>

namespace pell::ruk {
namespace {

std::uint32_t SecondsOfLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::uint32_t>(std::clamp(local.tm_sec, 0, 59));
}

} // namespace

void RandomFactory::SetSeed(std::uint32_t seed) {
    if (seed == 0) seed = SecondsOfLocalTime();
    // The clock itself yields 0 at the start of a minute, hence the fixed fallback.
    if (seed == 0) seed = kInitialState;
    random = Step(seed);
}

int RandomFactory::NextInt(int min, int max) {
    const std::uint32_t span = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min);
    // The high half of the product scales the draw to the span and excludes `max`: 0x80000000 with
    // a span of 10 gives 5.
    const auto offset = static_cast<std::uint32_t>((static_cast<std::uint64_t>(Draw()) * span) >> 32);
    return static_cast<int>(static_cast<std::uint32_t>(min) + offset);
}

float RandomFactory::NextFloat(float min, float max) {
    // The upper 23 bits become the mantissa of a float in [1, 2): 0x80000000 gives 1.5, hence 0.5.
    const float unit = std::bit_cast<float>(0x3F800000U | (Draw() >> 9)) - 1.0F;
    return min + (max - min) * unit;
}

int RandomFactory::NextInt() {
    return static_cast<int>(Draw() ^ 0x80000000U);
}

void RandomFactory::Divide2List(int total, const Engine::List<int>& l, int count, float ratioAVG) {
    if (ratioAVG > 1 || total < 0 || count < 1 || static_cast<double>(ratioAVG) <= 0.00001) return;
    // The general path below needs at least one cut.
    if (count == 1) {
        l.Add(total);
        return;
    }
    if (total == 0) {
        for (int i = 0; i < count; ++i) l.Add(0);
        return;
    }
    const int evenShare = total / count;
    const int least = Engine::ToInt(static_cast<float>(evenShare) * ratioAVG);
    const int rest = total - least * count;

    // The parts are the gaps between count - 1 sorted cuts of the rest, each widened by the least part.
    std::vector<int> parts;
    parts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count - 1; ++i) parts.push_back(NextInt(0, rest + 1));
    std::ranges::sort(parts);
    const auto At = [&parts](int k) -> int& { return parts[static_cast<std::size_t>(k)]; };
    parts.push_back(rest + least - parts.back());
    // Runs downwards because each step needs its lower neighbour unchanged. For a total of 12, 3
    // parts and a ratio of 0.5, the least part is 2 and the rest 6; cuts at 1 and 4 give 3, 5 and
    // 4.
    for (int k = count - 2; k >= 1; --k) At(k) = At(k) - At(k - 1) + least;
    parts[0] += least;
    l.Items().insert(l.Items().end(), parts.begin(), parts.end());
}

} // namespace pell::ruk
