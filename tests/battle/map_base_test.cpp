/*
 * Tests how MapBase looks up comb templates by kind and adds instances of them to its list. The
 * templates, the map and the instance made are each destroyed on their own at the end.
 */
#include "battle/map_base.h"
#include "battle/comb.h"
#include "engine/scene/template.h"

#include <gtest/gtest.h>

namespace pell::ruk {
namespace {

using Engine::Ref;
using Engine::SceneObject;

Ref<SceneObject> CombTemplate(std::string_view name, CombType type) {
    const Ref<SceneObject> prefab = SceneObject::NewTemplate(std::string(name));
    prefab->AddComponent<Comb>()->combType = type;
    return prefab;
}

TEST(MapBase, FindsTheFirstTemplateOfAKindAndMakesCombsOfIt) {
    const Ref<SceneObject> turret = CombTemplate("Turret", CombType::kTurret);
    const Ref<SceneObject> fence = CombTemplate("Fence", CombType::kFence);
    const Ref<SceneObject> secondFence = CombTemplate("Fence2", CombType::kFence);
    const Ref<SceneObject> root = SceneObject::New("Map");
    const Ref<MapBase> map = root->AddComponent<MapBase>();
    // A null entry ahead of the others must be skipped by the search, not end it.
    map->combPrefabs.Add(nullptr);
    map->combPrefabs.Add(turret);
    map->combPrefabs.Add(fence);
    map->combPrefabs.Add(secondFence);

    EXPECT_EQ(map->GetCombPrefab(CombType::kFence), fence);
    EXPECT_EQ(map->GetCombPrefab(CombType::kTurret), turret);
    EXPECT_EQ(map->GetCombPrefab(CombType::kM60), nullptr);

    // AddComb has to make a missing list itself.
    map->combs = nullptr;
    map->AddComb(CombType::kFence);
    ASSERT_EQ(map->combs.Count(), 1);
    const Ref<Comb> made = map->combs[0];
    ASSERT_TRUE(made);
    EXPECT_EQ(made->combType, CombType::kFence);
    EXPECT_NE(made, fence->GetComponent<Comb>()) << "an instance, not the template";
    // No template is of kind kM60, so the lookup gives null and AddComb throws; the list still
    // holds 1 entry afterwards.
    EXPECT_THROW(map->AddComb(CombType::kM60), Engine::NullReferenceError);
    EXPECT_EQ(map->combs.Count(), 1);

    map->combPrefabs = nullptr;
    EXPECT_EQ(map->GetCombPrefab(CombType::kFence), nullptr);

    for (const Ref<SceneObject>& object : {made->Owner(), root, turret, fence, secondFence}) {
        Engine::DestroyImmediate(object);
    }
}

} // namespace
} // namespace pell::ruk
