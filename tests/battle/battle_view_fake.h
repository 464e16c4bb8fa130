#pragma once

#include "battle/battle_view.h"

#include <map>
#include <utility>

namespace pell::ruk::Testing {

/// A running battle as the model sees it: a wave index and the world positions of the combs on their cells. It is the
/// current view while it lives.
class FakeBattleView : public IBattleView {
public:
    FakeBattleView() { SetCurrent(this); }
    FakeBattleView(const FakeBattleView&) = delete;
    FakeBattleView& operator=(const FakeBattleView&) = delete;
    ~FakeBattleView() override { SetCurrent(nullptr); }

    int WaveIndex() const override { return waveIndex; }
    Engine::Ref<Comb> GetComb(Engine::Vector2Int /*cell*/) const override { return nullptr; }

    std::optional<Engine::Vector3> CombWorldPosition(Engine::Vector2Int cell) const override {
        const auto found = combs.find({cell.x, cell.y});
        return found == combs.end() ? std::nullopt : std::optional(found->second);
    }

    void PlaceComb(Engine::Vector2Int cell, Engine::Vector3 position) { combs[{cell.x, cell.y}] = position; }

    int waveIndex = -1;
    std::map<std::pair<int, int>, Engine::Vector3> combs;
};

} // namespace pell::ruk::Testing
