#include "core/kelmo_extension.h"
#include "core/utility.h"
#include "engine/base/errors.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

// The helpers that scripts call on renderers and their materials, and on the renderers below a scene object.

namespace {

using namespace Engine;
using testing::ElementsAre;

Ref<Material> Named(const std::string& name) {
    Ref<Material> material = Make<Material>(Shader::Find("Engine/Unlit"));
    material->SetName(name);
    return material;
}

std::vector<std::string> Names(const std::vector<Ref<Material>>& materials) {
    std::vector<std::string> names;
    for (const Ref<Material>& material : materials) names.push_back(material ? material->Name() : "none");
    return names;
}

TEST(RendererHelpers, MaterialsGoOnAndComeOffTheEndOfARenderersOwnCopies) {
    const Ref<SkinnedMeshRenderer> body = SceneObject::New("Body")->AddComponent<SkinnedMeshRenderer>();
    body->SetSharedMaterials({Named("Skin"), Named("Cloth")});
    EXPECT_EQ(Utility::AddMaterialsToEnd(body, {Named("Frozen"), Named("Glow")}), body);
    EXPECT_THAT(Names(body->Materials()), ElementsAre("Skin (Instance)", "Cloth (Instance)", "Frozen", "Glow"));

    const struct {
        int remove;
        std::vector<std::string> left;
    } cases[] = {
        {0, {"Skin (Instance)", "Cloth (Instance)", "Frozen", "Glow"}},
        {2, {"Skin (Instance)", "Cloth (Instance)"}},
        {2, {"Skin (Instance)", "Cloth (Instance)"}}, // two of two: all of them stay
        {5, {"Skin (Instance)", "Cloth (Instance)"}},
        {1, {"Skin (Instance)"}},
    };
    for (const auto& [remove, left] : cases) {
        EXPECT_EQ(Utility::RemoveMaterialsInEnd(body, remove), body);
        EXPECT_EQ(Names(body->Materials()), left) << remove;
    }
    EXPECT_THROW(Utility::RemoveMaterialsInEnd(body, -1), ArgumentError);
    EXPECT_THROW(Utility::AddMaterialsToEnd(nullptr, {}), NullReferenceError);
}

TEST(RendererHelpers, RemovingASharedMaterialTakesItsLastPlaceAndAMaterialIsFoundByPartOfItsName) {
    const Ref<MeshRenderer> rock = SceneObject::New("Rock")->AddComponent<MeshRenderer>();
    const Ref<Material> stone = Named("Stone");
    const Ref<Material> moss = Named("Moss");
    rock->SetSharedMaterials({stone, moss, stone, moss});
    Utility::RemoveMaterial(rock, stone);
    EXPECT_THAT(Names(rock->SharedMaterials()), ElementsAre("Stone", "Moss", "Moss"));
    Utility::RemoveMaterial(rock, Named("Elsewhere"));
    EXPECT_EQ(rock->SharedMaterials().size(), 3U);
    Utility::RemoveMaterials(rock, {moss, stone});
    EXPECT_THAT(Names(rock->SharedMaterials()), ElementsAre("Moss"));

    EXPECT_EQ(Utility::GetMaterialByName(rock, "os")->Name(), "Moss (Instance)");
    EXPECT_EQ(Utility::GetMaterialByName(rock, "Stone"), nullptr);
}

/// A tree of renderers: an active one at the root, one on an inactive child, one switched off, and particles.
class RendererTree : public testing::Test {
protected:
    void SetUp() override {
        root = SceneObject::New("Tower");
        top = root->AddComponent<MeshRenderer>();
        Ref<Material> lit = Named("Lit");
        lit->EnableKeyword("_FOG");
        lit->EnableKeyword("_RIM");
        top->SetSharedMaterials({lit, nullptr});
        hidden = Child("Hidden")->AddComponent<MeshRenderer>();
        hidden->SetSharedMaterials({Named("Ghost")});
        hidden->Owner()->SetActive(false);
        off = Child("Off")->AddComponent<MeshRenderer>();
        off->SetEnabled(false);
        const Ref<SceneObject> sparks = Child("Sparks");
        sparks->AddComponent<ParticleSystem>();
        sparkRenderer = sparks->AddComponent<MeshRenderer>();
        sparkRenderer->sortingOrder = 3;
        const Ref<SceneObject> smoke = Child("Smoke");
        smoke->AddComponent<ParticleSystem>();
        smoke->SetActive(false);
        smokeRenderer = smoke->AddComponent<MeshRenderer>();
        Child("Bare")->AddComponent<ParticleSystem>();
    }

    Ref<SceneObject> Child(const std::string& name) const {
        const Ref<SceneObject> child = SceneObject::New(name);
        child->GetTransform()->SetParent(root->GetTransform());
        return child;
    }

    Ref<SceneObject> root;
    Ref<MeshRenderer> top, hidden, off, sparkRenderer, smokeRenderer;
};

TEST_F(RendererTree, ShadowSettingsReachOnlyTheActiveRenderers) {
    KelmoExtension::SetCastShadows(root, false);
    KelmoExtension::SetReceiveShadows(root, false);
    for (const Ref<MeshRenderer>& renderer : {top, sparkRenderer}) {
        EXPECT_EQ(renderer->shadowCastingMode, Shadows::Off) << renderer->Owner()->Name();
        EXPECT_FALSE(renderer->receiveShadows);
    }
    for (const Ref<MeshRenderer>& renderer : {hidden, off, smokeRenderer}) {
        EXPECT_EQ(renderer->shadowCastingMode, Shadows::On) << renderer->Owner()->Name();
        EXPECT_TRUE(renderer->receiveShadows);
    }
    KelmoExtension::SetCastShadows(root, true);
    EXPECT_EQ(top->shadowCastingMode, Shadows::On);
}

TEST_F(RendererTree, TheSortingOrderOfEveryParticleRendererMovesInactiveOnesIncluded) {
    KelmoExtension::SetOrderInLayer(root, 10, true);
    EXPECT_EQ(sparkRenderer->sortingOrder, 13);
    EXPECT_EQ(smokeRenderer->sortingOrder, 10);
    EXPECT_EQ(top->sortingOrder, 0) << "no particle system of its own";
    KelmoExtension::SetOrderInLayer(root, 4, false);
    EXPECT_EQ(sparkRenderer->sortingOrder, 9);
}

TEST_F(RendererTree, TheKeywordDumpIsOneLineOfTheActiveRenderersMaterials) {
    const Testing::LogCapture log;
    KelmoExtension::DumpShaderKeywords(root);
    EXPECT_THAT(log.Infos(), ElementsAre("Tower : Engine/Unlit:_FOG_RIM\n"));
}

} // namespace
