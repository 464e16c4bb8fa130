/*
 * Loads materials from JSON text and checks the shader they name, the values they set and the
 * defaults for what they leave out. A shader is looked up by name while loading, so it has to be
 * registered first.
 */
#include "engine/render/material.h"

#include "engine/base/errors.h"
#include "engine/base/json.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

Ref<Material> Read(std::string_view text) {
    return LoadObject(Json::Parse(text, "material"), {}).As<Material>();
}

TEST(MaterialAsset, NamesItsShaderAndSetsItsValues) {
    Shader::Register("Test/Glow", {{"", "", {}}}, kTransparentQueue);
    const Ref<Material> glow = Read(R"({"type": "Material", "name": "Glow", "shader": "Test/Glow",
                                        "color": [1, 0.5, 0, 1], "renderQueue": 250})");
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->GetShader(), Shader::Find("Test/Glow"));
    EXPECT_EQ(glow->GetColor(), (Color{1, 0.5F, 0, 1}));
    // The asset's own queue wins over the one its shader was registered with.
    EXPECT_EQ(glow->RenderQueue(), 250);

    const Ref<Material> plain = Read(R"({"type": "Material"})");
    EXPECT_EQ(plain->ShaderName(), "Engine/Unlit");
    EXPECT_EQ(plain->RenderQueue(), kTransparentQueue);
}

TEST(MaterialAsset, AShaderThatIsNotRegisteredIsAnErrorThatNamesIt) {
    // Loading throws instead of falling back to the default shader.
    EXPECT_THAT([] { Read(R"({"type": "Material", "shader": "Nowhere/Shader"})"); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("Nowhere/Shader")));
}

} // namespace
} // namespace Engine
