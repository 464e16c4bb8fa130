#pragma once

#include "battle/random_factory.h"

namespace pell::ruk::utils {

/// A table of keys with integer weights, from which `Next` draws on the battle's random source. Main thread only.
template <class T>
class WeightUtil {
public:
    struct WeightInfo {
        T key{};
        int weight = 0;
    };

    void AddWeight(T key, int weight) {
        total += weight;
        weightInfos.Add({key, weight});
    }

    void Clean() {
        weightInfos = Engine::List<WeightInfo>::New();
        total = 0;
    }

    /// A key, with the chance of its weight; the first key when no weight is above 0. Throws `IndexError` for an
    /// empty table.
    T Next() const {
        const int drawn = RandomFactory::NextInt(0, total);
        int sum = 0;
        for (const WeightInfo& info : weightInfos) {
            sum += info.weight;
            if (sum > drawn) return info.key;
        }
        return weightInfos[0].key;
    }

    int total = 0;
    Engine::List<WeightInfo> weightInfos = Engine::List<WeightInfo>::New();
};

} // namespace pell::ruk::utils
