#pragma once

#include "battle/battle_types.h"
#include "engine/base/list.h"
#include "engine/scene/scene_object.h"

namespace pell::ruk {

class Comb;

/// A map of a side: its team, the combs placed on it and the comb templates it can make. No battle code uses it; it
/// stays for the content that carries it. Main thread only.
class MapBase : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<MapBase> map);

    /// The first template whose `Comb` is of `combType`, or nothing.
    Engine::Ref<Engine::SceneObject> GetCombPrefab(CombType combType) const;

    /// Appends `comb`, making the list when it is null.
    void AddComb(const Engine::Ref<Comb>& comb);

    /// Makes an instance of the template of `combType` and appends its `Comb`. Throws `NullReferenceError` when there
    /// is no such template.
    void AddComb(CombType combType);

    TeamType team = TeamType::kPlayer;
    Engine::List<Engine::Ref<Comb>> combs = Engine::List<Engine::Ref<Comb>>::New();
    Engine::List<Engine::Ref<Engine::SceneObject>> combPrefabs = Engine::List<Engine::Ref<Engine::SceneObject>>::New();
};

} // namespace pell::ruk
