#pragma once

#include "engine/base/list.h"

#include <cstdint>

namespace pell::ruk {

/// The battle's one source of random numbers: a 32-bit xorshift (13, 17, 5) whose state is replaced when a level loads,
/// so that a level with a fixed seed draws the same numbers every time. Every draw takes the state before its step.
/// One global state without a lock: main thread only.
class RandomFactory {
public:
    static constexpr std::uint32_t kInitialState = 0xD12310CD;

    /// The state becomes one step of `seed`. A seed of 0 is replaced by the seconds of the local time (0 to 59), and
    /// a second 0 by `kInitialState`, since the step never leaves 0.
    static void SetSeed(std::uint32_t seed);

    /// In [min, max) for min < max; min when they are equal. The state advances in either case.
    static int NextInt(int min, int max);

    /// In [min, max) for min < max, in steps of 2^-23 of the span.
    static float NextFloat(float min, float max);

    /// Any int.
    static int NextInt();

    /// Appends `count` parts of `total`, each at least `ratioAVG` of the even share, whose sum is `total`. Nothing
    /// happens for a negative total, a count below 1, or a ratio outside (0.00001, 1].
    static void Divide2List(int total, const Engine::List<int>& l, int count, float ratioAVG);

    static std::uint32_t State() { return random; }

    static constexpr std::uint32_t Step(std::uint32_t x) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    }

private:
    /// The state before the step.
    static std::uint32_t Draw() {
        const std::uint32_t before = random;
        random = Step(random);
        return before;
    }

    static inline std::uint32_t random = kInitialState;
};

} // namespace pell::ruk
