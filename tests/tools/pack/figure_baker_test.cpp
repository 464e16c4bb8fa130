/*
 * Bakes small figures from JSON and checks the two results: the animation description and the
 * texture of bone matrices. BoneMatrix decodes a matrix from the pixels, at the offset that the
 * description gives for a clip, and the tests compare it with the pose expected there. Malformed
 * figures have to fail with an error that names their source.
 */
#include "tools/pack/bundles/figure_baker.h"

#include "engine/base/errors.h"
#include "engine/base/math.h"
#include "engine/content/picture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace Tarn::Pack {
namespace {

/// A figure of a root at the ground, a body above it, and a right arm.
constexpr const char* kFigure = R"({
  "fps": 10,
  "bones": [{"name": "root", "pivot": [0, 0, 0]},
            {"name": "body", "parent": "root", "pivot": [0, 1, 0]},
            {"name": "armR", "parent": "body", "pivot": [0.4, 1.5, 0]}],
  "boxes": [{"bone": "body", "center": [0, 1.3, 0], "size": [0.6, 0.6, 0.3], "team": true},
            {"bone": "armR", "center": [0.4, 1.2, 0], "size": [0.2, 0.6, 0.2], "color": [0.5, 0.5, 0.5]}]
})";

/// Reads a bone's matrix back out of a baked texture, as the skinning shader does.
Engine::Matrix4 BoneMatrix(const Engine::DecodedImage& image, int segmentation, int frame, int bones, int bone) {
    // Frames follow one another and each holds its bones in order: frame 9, bone 1 of 3 is block 9
    // * 3 + 1 = 28 after the clip's start.
    const int first = segmentation + (frame * bones + bone) * kPixelsPerBone;
    // Only three rows are stored; the identity supplies the last one, 0 0 0 1.
    Engine::Matrix4 matrix(1);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const int number = row * 4 + column;
            const int pixel = first + number / 2;
            // Each pixel holds two numbers of two channels each. Row 1, column 1 is number 5, in
            // the third pixel of the block, in blue and alpha.
            const std::size_t at = static_cast<std::size_t>(pixel) * 4 + static_cast<std::size_t>(number % 2) * 2;
            // The high byte comes first.
            const int value = image.pixels[at] * 256 + image.pixels[at + 1];
            // Maps 0 to -kMatrixRange and 65535 to +kMatrixRange. Zero would be 32767.5, so even
            // an identity matrix comes back slightly off.
            matrix[column][row] = (static_cast<float>(value) / 65535.0F - 0.5F) * 2 * kMatrixRange;
        }
    }
    return matrix;
}

// The tolerance leaves room for the rounding to 16 bits.
void ExpectNear(const Engine::Matrix4& actual, const Engine::Matrix4& expected) {
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            EXPECT_NEAR(actual[column][row], expected[column][row], 0.0005F) << column << "," << row;
        }
    }
}

TEST(FigureBaker, BakesFourClipsWhoseFramesTheShaderFindsBySegmentation) {
    const BakedFigure baked = BakeFigure(Engine::Json::Parse(kFigure, "figure"), "Skin/Test_Anim", "figure");
    const nlohmann::json animation = nlohmann::json::parse(baked.animationJson);
    EXPECT_EQ(animation["type"], "GPUSkinningAnimation");
    EXPECT_EQ(animation["texture"], "@Skin/Test_Anim");
    EXPECT_EQ(animation["boneCount"], 3);
    ASSERT_EQ(animation["clips"].size(), 4U);
    // The figure has three bones.
    const int framePixels = 3 * kPixelsPerBone;
    const char* const names[] = {"Idle", "Walk", "Attack", "Death"};
    for (int clip = 0; clip < 4; ++clip) {
        EXPECT_EQ(animation["clips"][clip]["name"], names[clip]);
        EXPECT_EQ(animation["clips"][clip]["fps"], 10);
        // Death alone plays once, so that the figure stays down.
        EXPECT_EQ(animation["clips"][clip]["loop"], clip != 3);
        // Each clip has 10 frames here, so Death, clip 3, starts after 30 frames, or 90 bone
        // blocks.
        EXPECT_EQ(animation["clips"][clip]["pixelSegmentation"], clip * 10 * framePixels);
    }
    // Boxes refer to bones by index in the order of the figure's list: body is 1, armR is 2.
    EXPECT_EQ(animation["boxes"][0]["bone"], 1);
    EXPECT_EQ(animation["boxes"][0]["team"], true);
    EXPECT_EQ(animation["boxes"][1]["bone"], 2);

    const Engine::DecodedImage image = Engine::DecodeImage(baked.texturePng, "texture");
    EXPECT_EQ(image.width, kTextureWidth);
    // Division rounded up, so that a partly filled last row still counts.
    EXPECT_EQ(image.height, (4 * 10 * framePixels + kTextureWidth - 1) / kTextureWidth);

    // The idle clip starts in the bind pose; the dead lie on their backs, turned a quarter about x at the ground.
    ExpectNear(BoneMatrix(image, 0, 0, 3, 0), Engine::Matrix4(1));
    const int death = animation["clips"][3]["pixelSegmentation"];
    // Frame 9 is the last of the ten, where the fall is complete.
    const Engine::Matrix4 fallen = BoneMatrix(image, death, 9, 3, 0);
    // The vectors are columns: up (y) turns to -z, and z turns to y.
    ExpectNear(fallen, Engine::Matrix4(Engine::Vector4(1, 0, 0, 0), Engine::Vector4(0, 0, -1, 0),
                                       Engine::Vector4(0, 1, 0, 0), Engine::Vector4(0, 0, 0, 1)));
    // A child follows its parent: the body falls with the root.
    const Engine::Vector4 head = BoneMatrix(image, death, 9, 3, 1) * Engine::Vector4(0, 1.6F, 0, 1);
    EXPECT_NEAR(head.z, -1.6F, 0.001F);
    EXPECT_NEAR(head.y, 0, 0.001F);
}

// Unlike the first figure, this one has a bone named "mount", and its root turns sideways rather
// than back.
TEST(FigureBaker, ARiderFallsOnItsSide) {
    const BakedFigure baked = BakeFigure(
        Engine::Json::Parse(
            R"({"bones": [{"name": "root", "pivot": 0}, {"name": "mount", "parent": "root", "pivot": [0, 1, 0]}],
                "boxes": [{"bone": "mount", "center": [0, 1, 0], "size": 1}]})",
            "rider"),
        "t", "rider");
    const int death = nlohmann::json::parse(baked.animationJson)["clips"][3]["pixelSegmentation"];
    const Engine::Vector4 up =
        BoneMatrix(Engine::DecodeImage(baked.texturePng, "t"), death, 19, 2, 0) * Engine::Vector4(0, 1, 0, 0);
    // Up has become +x, with nothing along z, where the other figure falls.
    EXPECT_NEAR(up.x, 1, 0.001F);
    EXPECT_NEAR(up.z, 0, 0.001F);
}

// The cases are: no bones, a repeated bone name, a parent listed after its child, a box on an
// unknown bone, an unknown attack, and an arm pivot 20 above its parent.
TEST(FigureBaker, RejectsMalformedFiguresWithTheirSource) {
    const char* const figures[] = {
        R"({"bones": []})",
        R"({"bones": [{"name": "a", "pivot": 0}, {"name": "a", "pivot": 0}], "boxes": []})",
        R"({"bones": [{"name": "a", "parent": "b", "pivot": 0}, {"name": "b", "pivot": 0}], "boxes": []})",
        R"({"bones": [{"name": "a", "pivot": 0}], "boxes": [{"bone": "b", "center": 0, "size": 1}]})",
        R"({"attack": "bite", "bones": [{"name": "a", "pivot": 0}], "boxes": []})",
        R"({"bones": [{"name": "root", "pivot": 0}, {"name": "armR", "parent": "root", "pivot": [0, 20, 0]}],
            "boxes": []})",
    };
    for (const char* figure : figures) {
        // All figures share one assertion, so the trace tells which of them failed.
        SCOPED_TRACE(figure);
        // The message must hold the source given to BakeFigure; the name "bad" given to the parser
        // would not match.
        EXPECT_THAT([&] { BakeFigure(Engine::Json::Parse(figure, "bad"), "t", "Skin/Bad.figure.json"); },
                    testing::ThrowsMessage<Engine::FormatError>(testing::HasSubstr("Skin/Bad.figure.json")));
    }
}

} // namespace
} // namespace Tarn::Pack
