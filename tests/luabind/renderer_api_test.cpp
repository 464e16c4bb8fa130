/*
 * Lua chunks call `Utility` and `KelmoExtension` on real renderers, and the tests compare the
 * results as text from Eval, as error messages from ErrorOf or as fields read in C++. The
 * fixture's setup leaves its objects and helpers as Lua globals, which the later chunks of a test
 * build on, so the statements within a test depend on their order.
 */
#include "api_fixture.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

// Scripts that change a renderer's materials through `Utility` and the renderers below an object through
// `KelmoExtension`.

namespace Tarn::LuaBind {
namespace {

using namespace Engine;

class RendererApiTest : public Testing::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // These names have to be globals, since a local would end with this chunk. `names` counts
        // from 0 to Length - 1 because the material array is indexed from zero, unlike the Lua
        // table it fills.
        Run(R"(
            function material(name)
                local m = Engine.Material.New(Engine.Shader.Find("Engine/Unlit"))
                m.name = name
                return m
            end
            function names(materials)
                local out = {}
                for i = 0, materials.Length - 1 do out[#out + 1] = materials[i].name end
                return table.concat(out, ",")
            end
            unit = Engine.SceneObject.New("Unit")
            body = unit:AddComponent(typeof(Engine.SkinnedMeshRenderer))
            skin, cloth = material("Skin"), material("Cloth")
            body.sharedMaterials = { skin, cloth }
        )");
    }
};

TEST_F(RendererApiTest, UtilityAddsRemovesAndFindsTheMaterialsOfARenderer) {
    Run("assert(Utility.AddMaterialsToEnd(body, { material('Frozen') }) == body)");
    // The two materials the renderer held read back as instances, while the one just added keeps
    // its plain name.
    EXPECT_EQ(Eval("names(body.materials)"), "Skin (Instance),Cloth (Instance),Frozen");
    Run("Utility.RemoveMaterialsInEnd(body, 1)");
    EXPECT_EQ(Eval("names(body.materials)"), "Skin (Instance),Cloth (Instance)");
    // Two materials are left here, and asking to remove both changes nothing: the length stays 2.
    Run("Utility.RemoveMaterialsInEnd(body, 2)");
    EXPECT_EQ(Eval("body.materials.Length"), "2");
    // Part of a name is enough for a match, and a name that matches nothing gives nil.
    EXPECT_EQ(Eval("Utility.GetMaterialByName(body, 'loth').name"), "Cloth (Instance)");
    EXPECT_EQ(Eval("Utility.GetMaterialByName(body, 'Fur')"), "nil");

    // RemoveMaterial takes out one occurrence, the last: Skin, Cloth, Skin becomes Skin, Cloth.
    // `sharedMaterials` is read so that the names carry no instance suffix.
    Run(R"(
        rock = Engine.SceneObject.New("Rock"):AddComponent(typeof(Engine.MeshRenderer))
        rock.sharedMaterials = { skin, cloth, skin }
        Utility.RemoveMaterial(rock, skin)
        first = names(rock.sharedMaterials)
        Utility.RemoveMaterials(rock, { cloth, skin })
    )");
    EXPECT_EQ(Eval("first"), "Skin,Cloth");
    EXPECT_EQ(Eval("rock.sharedMaterials.Length"), "0");
    EXPECT_THAT(ErrorOf("Utility.RemoveMaterialsInEnd(nil, 1)"), testing::Not(testing::IsEmpty()));
    EXPECT_EQ(ErrorOf("Utility.GetMaterialByName(body)"), "no overload for method takes '1' arguments");
}

TEST_F(RendererApiTest, KelmoExtensionSetsShadowsSortingAndDumpsKeywordsBelowAnObject) {
    Run(R"(
        sparks = Engine.SceneObject.New("Sparks")
        sparks.transform:SetParent(unit.transform)
        sparks:AddComponent(typeof(Engine.MeshRenderer))
        KelmoExtension.SetCastShadows(unit, false)
        KelmoExtension.SetReceiveShadows(unit, false)
    )");
    const Ref<SceneObject> sparks = SceneObject::Find("Sparks");
    sparks->AddComponent<ParticleSystem>();
    // The flag picks the direction: true adds 7, false takes 2 away, which leaves 5 on the object
    // with the particle system. The body stays at 0.
    Run("KelmoExtension.SetOrderInLayer(unit, 7, true) KelmoExtension.SetOrderInLayer(unit, 2, false)");
    EXPECT_EQ(Eval("body.shadowCastingMode == Engine.ShadowCastingMode.Off"), "true");
    EXPECT_EQ(Eval("body.receiveShadows"), "false");
    EXPECT_EQ(sparks->GetComponent<MeshRenderer>()->sortingOrder, 5);
    EXPECT_EQ(Eval("body.sortingOrder"), "0");

    Run("KelmoExtension.DumpShaderKeywords(unit)");
    // Both materials of the body use the same shader, so its name is logged twice.
    EXPECT_THAT(log.Infos(), testing::Contains("Unit : Engine/Unlit:\nEngine/Unlit:\n"));
    EXPECT_EQ(ErrorOf("KelmoExtension.SetCastShadows(unit)"), "no overload for method takes '1' arguments");
}

} // namespace
} // namespace Tarn::LuaBind
