/*
 * Finds comb templates by the type of the `Comb` they carry and collects the combs of a map.
 * Adding by type goes through the template look-up, then through the other overload, which also
 * replaces a null list.
 */
#include "battle/map_base.h"

#include "battle/comb.h"
#include "engine/scene/template.h"

namespace pell::ruk {

void MapBase::Describe(Engine::Description<MapBase> map) {
    map.Base<Engine::SceneComponent>()
        .Field("team", &MapBase::team)
        .Field("combs", &MapBase::combs)
        .Field("combPrefabs", &MapBase::combPrefabs);
}

Engine::Ref<Engine::SceneObject> MapBase::GetCombPrefab(CombType combType) const {
    if (!combPrefabs) return nullptr;
    for (const Engine::Ref<Engine::SceneObject>& prefab : combPrefabs) {
        // Empty slots and templates without a `Comb` are passed over, so neither stops the search.
        if (!prefab) continue;
        const Engine::Ref<Comb> comb = prefab->GetComponent<Comb>();
        if (comb && comb->combType == combType) return prefab;
    }
    return nullptr;
}

void MapBase::AddComb(const Engine::Ref<Comb>& comb) {
    if (!combs) combs = Engine::List<Engine::Ref<Comb>>::New();
    combs.Add(comb);
}

void MapBase::AddComb(CombType combType) {
    const Engine::Ref<Engine::SceneObject> prefab = GetCombPrefab(combType);
    if (!prefab) throw Engine::NullReferenceError("The map has no template of comb {}", static_cast<int>(combType));
    // Every template that GetCombPrefab returns carries a `Comb`, which the instance then has as
    // well.
    AddComb(Engine::Instantiate(prefab)->GetComponent<Comb>());
}

} // namespace pell::ruk
