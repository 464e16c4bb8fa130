#pragma once

#include "battle/battle_types.h"
#include "battle/wave_info.h"
#include "engine/scene/scene_component.h"

namespace pell::ruk {

class Comb;

/// A base of the level: one cell of the large hex grid, held by a team. Its world position is that of its scene
/// object. Lives on the level instance; main thread only.
class BaseInfo : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<BaseInfo> info);

    TeamType teamType = TeamType::kPlayer;
    /// The cell of the large grid.
    Engine::Vector2Int position{};
};

/// The player's base, with the combs placed on it in this battle, in the order their drop finished. The list belongs
/// to the level instance and is empty in a new one.
class PlayerBaseInfo : public BaseInfo {
public:
    /// Makes the list when it is null.
    void AddComb(const Engine::Ref<Comb>& comb);

    /// Removes the first occurrence. Throws `NullReferenceError` when the list is null.
    void RemoveComb(const Engine::Ref<Comb>& comb);
    void CleanCombs() { combs = nullptr; }

    Engine::List<Engine::Ref<Comb>> combs = Engine::List<Engine::Ref<Comb>>::New();
};

/// A monster base, with its part of each level wave, by wave index.
class MonsterBaseInfo : public BaseInfo {
public:
    static void Describe(Engine::Description<MonsterBaseInfo> info);

    /// Whether the battle's wave index has passed this base's waves. Needs a running battle and a wave list.
    bool Finished() const;

    Engine::List<std::shared_ptr<WaveInfo>> waveInfos = Engine::List<std::shared_ptr<WaveInfo>>::New();
};

/// A gate on a side between two neighbouring bases, which the path search may not cross while it is closed.
class GateInfo : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<GateInfo> info);

    void CloseGate() { isClose = true; }
    void OpenGate() { isClose = false; }
    void SwichGateState() { isClose = !isClose; }

    /// The cell of the large grid whose side it is.
    Engine::Vector2Int position{};
    /// The side of that cell: 0 upper right, 1 right, 2 lower right.
    int direction = 0;
    bool isClose = false;
};

} // namespace pell::ruk
