/*
 * Checks the mesh that a line renderer builds from its points and the draws it causes. Each point
 * yields a pair of vertices, half the width to either side of the line and across the view, so the
 * mesh depends on the camera given to BuildMesh. The fixture looks along +z with an orthographic
 * camera, which makes the view direction the same at each point. Tests set the points, step a
 * frame, then read either the recorded draws or a mesh built directly.
 */
#include "engine/render/line_renderer.h"

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "support/frames.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

void ExpectVertices(const Mesh& mesh, const std::vector<Vector3>& expected) {
    // A wrong count leaves this function at once, so the loop does not index past the mesh's
    // vertices.
    ASSERT_EQ(mesh.VertexCount(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(mesh.Vertices()[i].x, expected[i].x, 1e-4F);
        EXPECT_NEAR(mesh.Vertices()[i].y, expected[i].y, 1e-4F);
        EXPECT_NEAR(mesh.Vertices()[i].z, expected[i].z, 1e-4F);
    }
}

class LineRendererTest : public testing::Test {
protected:
    void SetUp() override {
        device = std::make_shared<RecordingDevice>();
        Graphics::SetDevice(device);
        const Ref<SceneObject> eye = SceneObject::New("Eye");
        eye->GetTransform()->SetPosition({0, 0, -10});
        camera = eye->AddComponent<Camera>();
        camera->orthographic = true;
        const Ref<SceneObject> object = SceneObject::New("Laser");
        line = object->AddComponent<LineRenderer>();
    }

    // Destroys both objects and then steps a frame without them, before the next test sets up its
    // own.
    void TearDown() override {
        DestroyImmediate(line->Owner());
        DestroyImmediate(camera->Owner());
        Testing::StepFrames();
    }

    std::shared_ptr<RecordingDevice> device;
    Ref<Camera> camera;
    Ref<LineRenderer> line;
};

TEST_F(LineRendererTest, TheStripRunsAlongThePointsAndFacesTheCamera) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        float width;
        std::vector<Vector3> vertices;
    };
    // Half the width is added on either side: width 3 around x = 1 gives 2.5 and -0.5. At the bend
    // of width 2 the offset keeps its length of 1 along the diagonal, so each axis gets 0.70711
    // and the joint is not stretched to a sharp corner.
    const Case cases[] = {
        {"across", {{0, 0, 0}, {2, 0, 0}}, 1, {{0, -0.5F, 0}, {0, 0.5F, 0}, {2, -0.5F, 0}, {2, 0.5F, 0}}},
        {"upwards and wide", {{1, 0, 5}, {1, 4, 5}}, 3, {{2.5F, 0, 5}, {-0.5F, 0, 5}, {2.5F, 4, 5}, {-0.5F, 4, 5}}},
        // A right-angled bend: the joint's pair lies across the bisector.
        {"bend",
         {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}},
         2,
         {{0, -1, 0}, {0, 1, 0}, {2 + 0.70711F, -0.70711F, 0}, {2 - 0.70711F, 0.70711F, 0}, {3, 2, 0}, {1, 2, 0}}},
        // Away from the camera: edge-on, so the strip keeps the camera's up as its side.
        // Both points in one place, as a beam starts: no NaN, just a flat strip across the camera's up.
        {"one place", {{1, 1, 1}, {1, 1, 1}}, 2, {{1, 0, 1}, {1, 2, 1}, {1, 0, 1}, {1, 2, 1}}},
        {"into the view", {{0, 0, 0}, {0, 0, 4}}, 1, {{0, -0.5F, 0}, {0, 0.5F, 0}, {0, -0.5F, 4}, {0, 0.5F, 4}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        line->positions = each.points;
        line->widthMultiplier = each.width;
        Testing::StepFrames();
        Mesh mesh;
        line->BuildMesh(*camera, mesh);
        ExpectVertices(mesh, each.vertices);
        // Two triangles join one pair of vertices to the next, so each segment takes 6 indices: 6
        // for two points and 12 for the bend's three.
        EXPECT_EQ(mesh.Indices().size(), (each.points.size() - 1) * 6);
    }
}

TEST_F(LineRendererTest, LocalPointsFollowTheObjectAndOneLineIsOneDraw) {
    line->useWorldSpace = false;
    line->SetPositionCount(2);
    // Point 0 is left at the origin where SetPositionCount put it.
    line->SetPosition(1, {0, 2, 0});
    line->color = {1, 0, 0, 1};
    line->GetTransform()->SetPosition({5, 0, 0});
    line->GetTransform()->SetLocalScale(Vector3(2));
    Testing::StepFrames();

    ASSERT_EQ(device->Draws().size(), 1U);
    EXPECT_EQ(device->Draws()[0].mesh, "Laser line");
    Mesh mesh;
    line->BuildMesh(*camera, mesh);
    // Scale 2 and the move by 5 turn the points into (5, 0, 0) and (5, 4, 0). The sides stay 0.5
    // away, so the object's scale stretches the points but not the width.
    ExpectVertices(mesh, {{5.5F, 0, 0}, {4.5F, 0, 0}, {5.5F, 4, 0}, {4.5F, 4, 0}});
    EXPECT_EQ(mesh.Colors()[3], (Color{1, 0, 0, 1}));
    // With two points the last valid index is 1. An index beyond it throws and does not lengthen
    // the line.
    EXPECT_THROW(line->SetPosition(2, {}), IndexError);

    // A line of fewer than two points draws nothing.
    line->SetPositionCount(1);
    Testing::StepFrames();
    // The recorded draws are those of the latest frame, so the line drawn earlier does not appear
    // here.
    EXPECT_TRUE(device->Draws().empty());
}

TEST_F(LineRendererTest, ATemplateDescribesIt) {
    const Ref<SceneObject> prefab = LoadTemplate(Json::Parse(R"({"name": "Beam", "components": [{
        "type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 1]], "widthMultiplier": 3, "color": "#00FF00",
        "useWorldSpace": false}]})",
                                                             "beam"));
    const Ref<LineRenderer> beam = prefab->GetComponent<LineRenderer>();
    ASSERT_TRUE(beam);
    EXPECT_EQ(beam->PositionCount(), 2);
    EXPECT_EQ(beam->GetPosition(1), Vector3(0, 0, 1));
    EXPECT_EQ(beam->widthMultiplier, 3);
    // The colour text carries no alpha, so it reads as fully opaque.
    EXPECT_EQ(beam->color, (Color{0, 1, 0, 1}));
    EXPECT_FALSE(beam->useWorldSpace);
}

} // namespace
} // namespace Engine
