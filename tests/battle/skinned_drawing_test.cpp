/*
 * Checks which skinned drawing is chosen for a device's abilities and what each draw hands to the
 * device, using a device that records its draws. The fixture's Open installs that device and
 * builds the world for it, tests add units, and Frame runs the simulation, the presentation and
 * the drawing. After that the device holds the draws of this one frame, with their materials,
 * instance counts and skinning values. The fixture's tests cover batching, splitting, the
 * fallback, the stock renderer and the indirect test renderer.
 */
#include "battle/components/components.h"
#include "battle/render/draw_systems.h"
#include "battle/render/render_test_system.h"
#include "battle/render/skinning.h"
#include "battle/systems/animation_systems.h"
#include "battle/systems/system_groups.h"
#include "engine/ecs/conversion.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"
#include "engine/render/camera.h"
#include "engine/render/recording_device.h"
#include "engine/scene/scene_object.h"

#include <gmock/gmock.h>

namespace pell::ruk::systems {
namespace {

using namespace components;
using Engine::DeviceInfo;
using Engine::Entity;
using Engine::Matrix4;
using Engine::Ref;
using Engine::RenderMesh;
using Engine::Vector3;
using Engine::Vector4;
using Engine::World;

/// Records, beside what the recording device keeps, the material and the skinning values of every draw.
class SkinDevice final : public Engine::RecordingDevice {
public:
    struct Drawn {
        // Not owned: good for comparing identity, and for reading only while the material lives.
        const Engine::Material* material;
        int instances;
        bool indirect;
        std::vector<Vector4> values; ///< The array, or the one vector.
    };

    using RecordingDevice::RecordingDevice;

    void BeginFrame() override {
        // Cleared at the start of a frame, so the list never mixes draws of two frames.
        drawn.clear();
        RecordingDevice::BeginFrame();
    }

    void Draw(const Engine::DrawCommand& command) override {
        RecordingDevice::Draw(command);
        // The count here is the length of the command's instance list. For an indirect draw the
        // number that counts is in its arguments, and tests read it from the base class's Draws()
        // instead.
        Drawn& draw = drawn.emplace_back(Drawn{
            command.material, static_cast<int>(command.instances.size()), command.indirectArguments != nullptr, {}});
        // The value comes in two forms: an array with one entry per instance, or a single vector
        // for a unit drawn alone. Both end up in the same list; a draw without the property leaves
        // it empty.
        const Engine::PropertyValue* value = command.properties ? command.properties->Find(kSkinPropertyName) : nullptr;
        if (const auto* many = value ? std::get_if<std::vector<Vector4>>(value) : nullptr) draw.values = *many;
        if (const auto* one = value ? std::get_if<Vector4>(value) : nullptr) draw.values = {*one};
    }

    std::vector<Drawn> drawn;
};

// Sets just the limits that matter to the skinned drawing and leaves the rest at the recording
// device's defaults.
DeviceInfo Info(int vertexBuffers, bool compute, int computeBuffers, int maxInstances = 4096) {
    DeviceInfo info = Engine::RecordingDevice::DefaultInfo();
    info.maxVertexStorageBuffers = vertexBuffers;
    info.supportsComputeShaders = compute;
    info.maxComputeStorageBuffers = computeBuffers;
    info.maxInstancesPerDraw = maxInstances;
    return info;
}

TEST(SelectDrawRenderSystem, ChoosesByTheDevicesBufferInputsAndComputeSupport) {
    struct Row {
        int vertexBuffers;
        bool compute;
        int computeBuffers;
        bool instanced;
    };
    // The rows stand on both sides of each limit: 3 and 4 vertex-stage inputs, 4 and 5
    // compute-stage inputs. So (4, true, 5) is the smallest device here that gets the instanced
    // drawing, and one with nothing at all still gets the fallback.
    const Row rows[] = {
        {3, true, 16, false},  // too few vertex-stage inputs, whatever else
        {4, false, 16, false}, // no compute shaders
        {4, true, 4, false},   // exactly 4 compute-stage inputs
        {4, true, 5, true},    {16, true, 16, true}, {0, false, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.vertexBuffers << " " << row.compute << " " << row.computeBuffers);
        // The choice is made while the system is created, from the device set at that moment, so
        // the device goes in before the world. No update runs before the checks.
        Engine::Graphics::SetDevice(
            std::make_shared<Engine::RecordingDevice>(Info(row.vertexBuffers, row.compute, row.computeBuffers)));
        World world;
        world.CreateSystems<SelectDrawRenderSystem>();
        const bool instanced = world.GetExistingSystem<DrawGpuSkinMeshSystem>() != nullptr;
        const bool simple = world.GetExistingSystem<SimpleDrawMeshSystem>() != nullptr;
        EXPECT_EQ(instanced, row.instanced);
        EXPECT_NE(instanced, simple) << "exactly one drawing system";
        const auto members = world.PresentationGroup().Members();
        // That the system exists is not enough: it must also be a member of the presentation
        // group, and only once.
        EXPECT_EQ(std::count_if(members.begin(), members.end(),
                                [](Engine::System* system) {
                                    return dynamic_cast<DrawGpuSkinMeshSystem*>(system) ||
                                           dynamic_cast<SimpleDrawMeshSystem*>(system);
                                }),
                  1)
            << "placed in the presentation group";
    }
}

TEST(SelectDrawRenderSystem, UpdatesInTheFirstFrameOnlyAndThenStaysOff) {
    Engine::Graphics::SetDevice(std::make_shared<Engine::RecordingDevice>(Info(16, true, 16)));
    World world;
    world.CreateSystems<SelectDrawRenderSystem>();
    auto& select = *world.GetExistingSystem<SelectDrawRenderSystem>();
    EXPECT_TRUE(select.ShouldRun()) << "it has no query, so it updates";
    // The first update switches the system off; the second shows that nothing switches it on
    // again.
    world.Update(0.1F);
    EXPECT_FALSE(select.Enabled());
    EXPECT_FALSE(select.ShouldRun());
    world.Update(0.1F);
    EXPECT_FALSE(select.Enabled());
}

/// A world with the stock renderer, the skinned drawing chosen for `info`, and the animation systems, drawn by one
/// camera.
class SkinnedDrawing : public testing::Test {
protected:
    void Open(const DeviceInfo& info) {
        // The device must be in place before the systems are created, because
        // SelectDrawRenderSystem picks the drawing from it at that time.
        device = std::make_shared<SkinDevice>(info);
        Engine::Graphics::SetDevice(device);
        RegisterSkinnedDrawing();
        // With a single camera each queued draw is recorded once per frame, which the exact counts
        // in the tests depend on.
        camera = Engine::SceneObject::New("camera");
        camera->GetTransform()->SetPosition({0, 0, -10});
        camera->AddComponent<Engine::Camera>();
        world = std::make_unique<World>();
        world->CreateSystems<group::UpdateRendererSystemGroup, UpdateAnimationSystem, UpdateMaterialPropertySystem,
                             Engine::UpdatePresentationSystemGroup, Engine::RenderMeshSystem, SelectDrawRenderSystem,
                             RenderSystem>();
        mesh = Engine::Mesh::Quad();
        mesh->SetName("figure");
        blue = NewMaterial("blue");
        red = NewMaterial("red");
    }

    static Ref<Engine::Material> NewMaterial(const char* name) {
        auto material = Engine::Make<Engine::Material>(Engine::Shader::Find(kSkinningShader));
        material->SetName(name);
        return material;
    }

    /// A unit at x = `index`, walking, on clip 1 of two clips.
    Entity Unit(const Ref<Engine::Material>& material, int index, GameUnitStateType state = GameUnitStateType::kWalk) {
        Matrix4 placed(1);
        // Column 3 of the matrix is the translation, so index 7 puts the unit at x = 7.
        placed[3] = Vector4(static_cast<float>(index), 0, 0, 1);
        const Entity unit =
            world->CreateEntity(RenderMesh{mesh, material}, Engine::LocalToWorld{placed}, GPUSkinMaterialProperty{},
                                AnimationTime{}, ClipIndex{0}, GameUnitState{state}, Weapon{}, Velocity{});
        // Both clips have 20 frames over 1 s and differ only in their offset, 0 and 120. The
        // offset comes back as y of the skinning value and so tells which clip a unit shows.
        const auto clips = world->AddBuffer<GPUSkinningClipInfo>(unit);
        clips.Add({20, 1, GPUSkinningWrapMode::Loop, 0, false, {}});
        clips.Add({20, 1, GPUSkinningWrapMode::Loop, 120, false, {}});
        return unit;
    }

    /// One frame: the world's simulation and presentation, then the drawing of the frame.
    void Frame(float seconds = 0.05F) {
        world->Update(seconds);
        world->UpdatePresentation();
        // The queued draws reach the device only here, so its records may be read after this call
        // and hold until the next frame begins.
        Engine::Graphics::DrawFrame();
    }

    std::shared_ptr<SkinDevice> device;
    Ref<Engine::SceneObject> camera;
    std::unique_ptr<World> world;
    Ref<Engine::Mesh> mesh;
    Ref<Engine::Material> blue;
    Ref<Engine::Material> red;
};

TEST_F(SkinnedDrawing, TwoThousandUnitsOfOneKindTakeOneDrawWithTheirValuesInInstanceOrder) {
    Open(Info(16, true, 16, 4096));
    std::vector<Entity> units;
    for (int i = 0; i < 2000; ++i) units.push_back(Unit(blue, i));
    // Two frames are run, yet the expected value is what one of them adds: 0.05 s of a 0.5 s walk
    // is a tenth of 20 frames, which is 2.
    Frame();
    Frame();
    ASSERT_EQ(device->drawn.size(), 1U);
    const SkinDevice::Drawn& draw = device->drawn[0];
    EXPECT_EQ(draw.instances, 2000);
    ASSERT_EQ(draw.values.size(), 2000U);
    // Walking stretches the 1 s clip to 0.5 s: 0.05 s is 2 of its 20 frames.
    EXPECT_EQ(draw.values[0], (Vector4{2, 120, 0, 0}));
    // All units are alike, so an equal last value shows that the array is filled to its end.
    EXPECT_EQ(draw.values[1999], draw.values[0]);
    EXPECT_NE(draw.material, blue.Get()) << "the record draws with its own copy";
    EXPECT_EQ(draw.material->Name(), "blue");
}

TEST_F(SkinnedDrawing, ADrawIsSplitWhereTheDeviceTakesFewerInstancesAndEachPartKeepsItsValues) {
    Open(Info(16, true, 16, 1023));
    // The state changes exactly where the draw is split: units 0 to 1022 are idle and fill the
    // first draw, and the other 477 walk. A second draw that started again at the first value
    // would show zeros instead of (2, 120, 0, 0).
    for (int i = 0; i < 1500; ++i) Unit(blue, i, i < 1023 ? GameUnitStateType::kIdel : GameUnitStateType::kWalk);
    Frame();
    Frame();
    ASSERT_EQ(device->drawn.size(), 2U);
    EXPECT_EQ(device->drawn[0].instances, 1023);
    EXPECT_EQ(device->drawn[1].instances, 477);
    ASSERT_EQ(device->drawn[1].values.size(), 477U);
    EXPECT_EQ(device->drawn[0].values.back(), (Vector4{0, 0, 0, 0})) << "clip 0 shows (0, 0, 0, 0)";
    EXPECT_EQ(device->drawn[1].values.front(), (Vector4{2, 120, 0, 0}));
}

TEST_F(SkinnedDrawing, TwoMaterialsOnOneMeshAreTwoRecordsAndTwoDraws) {
    Open(Info(16, true, 16));
    for (int i = 0; i < 5; ++i) Unit(blue, i);
    for (int i = 0; i < 3; ++i) Unit(red, i);
    Frame();
    auto& system = *world->GetExistingSystem<DrawGpuSkinMeshSystem>();
    // Records are kept by mesh and material together, so one shared mesh still gives two.
    EXPECT_EQ(system.renderMeshToDataDict.size(), 2U);
    ASSERT_EQ(device->drawn.size(), 2U);
    EXPECT_EQ(device->drawn[0].instances, 5);
    EXPECT_EQ(device->drawn[0].material->Name(), "blue");
    EXPECT_EQ(device->drawn[1].instances, 3);
    EXPECT_EQ(device->drawn[1].material->Name(), "red");
}

TEST_F(SkinnedDrawing, ARenderMeshWhoseUnitsAllDiedDrawsNothingAndItsRecordIsReusedLater) {
    Open(Info(16, true, 16));
    std::vector<Entity> reds;
    for (int i = 0; i < 4; ++i) reds.push_back(Unit(red, i));
    Unit(blue, 9);
    Frame();
    auto& system = *world->GetExistingSystem<DrawGpuSkinMeshSystem>();
    // Plain pointers, kept to compare identity after the units have died and new ones have come.
    const DrawGpuSkinMeshSystem::RenderData* record = system.renderMeshToDataDict.at(RenderMesh{mesh, red}).get();
    const Engine::Material* copy = record->material.Get();

    world->DestroyEntities(reds);
    Frame();
    ASSERT_EQ(device->drawn.size(), 1U);
    EXPECT_EQ(device->drawn[0].material->Name(), "blue");
    // The record of the dead units stays in the dictionary although nothing is drawn from it.
    EXPECT_EQ(system.renderMeshToDataDict.size(), 2U);

    Unit(red, 0);
    Unit(red, 1);
    Frame();
    ASSERT_EQ(device->drawn.size(), 2U);
    // The same address means that the old record was taken up again and no new one was made.
    EXPECT_EQ(system.renderMeshToDataDict.at(RenderMesh{mesh, red}).get(), record);
    // Down from 4: the count follows the units that live now, not the most there have been.
    EXPECT_EQ(record->count, 2);
    // The world lists red first, as it saw it first.
    EXPECT_EQ(device->drawn[0].material, copy);
    EXPECT_EQ(device->drawn[0].instances, 2);
}

TEST_F(SkinnedDrawing, TheFallbackDrawsEachUnitWithItsOwnValueAndTheSharedMaterial) {
    // Three vertex-stage inputs are one too few for the instanced drawing, so this device gets the
    // fallback.
    Open(Info(3, true, 16));
    ASSERT_NE(world->GetExistingSystem<SimpleDrawMeshSystem>(), nullptr);
    Unit(blue, 0, GameUnitStateType::kIdel);
    Unit(blue, 1);
    Unit(red, 2);
    Frame();
    Frame();
    ASSERT_EQ(device->drawn.size(), 3U);
    for (const SkinDevice::Drawn& draw : device->drawn) EXPECT_EQ(draw.instances, 1);
    // Here the material is the very one the units carry, while the instanced drawing uses a copy
    // of its own.
    EXPECT_EQ(device->drawn[0].material, blue.Get());
    EXPECT_EQ(device->drawn[2].material, red.Get());
    // A single vector is recorded as a list of one; the idle unit on clip 0 gives zeros.
    EXPECT_EQ(device->drawn[0].values, (std::vector<Vector4>{{0, 0, 0, 0}}));
    EXPECT_EQ(device->drawn[1].values, (std::vector<Vector4>{{2, 120, 0, 0}}));
}

TEST_F(SkinnedDrawing, TheStockRendererNeverDrawsSkinnedUnitsOrBulletsEvenWithNoOtherDrawing) {
    Open(Info(16, true, 16));
    // No drawing system of the battle at all: the stock renderer must still leave the units alone.
    world->PresentationGroup().RemoveSystem(*world->GetExistingSystem<DrawGpuSkinMeshSystem>());
    // The plain entity must still be drawn. Without it a stock renderer that draws nothing at all
    // would pass as well.
    const auto plain = NewMaterial("plain");
    world->CreateEntity(RenderMesh{mesh, plain}, Engine::LocalToWorld{});
    Unit(blue, 0);
    // The bullet has no skinning property, and the next entity has that property but nothing else
    // of a unit. Either component alone must keep an entity out of the stock renderer.
    world->CreateEntity(RenderMesh{mesh, red}, Engine::LocalToWorld{}, BulletCache{});
    world->CreateEntity(RenderMesh{mesh, red}, Engine::LocalToWorld{}, GPUSkinMaterialProperty{});
    Frame();
    ASSERT_EQ(device->drawn.size(), 1U);
    EXPECT_EQ(device->drawn[0].material, plain.Get());
}

TEST_F(SkinnedDrawing, TheTestRendererDrawsIndirectlyFromBuffersThatGrowAndAreReleased) {
    Open(Info(16, true, 16));
    const auto test = NewMaterial("test");
    test->SetShader(Engine::Shader::Find(kSkinningTestShader));
    const auto object = Engine::SceneObject::New("tested");
    object->AddComponent<RenderTestAuthoring>();
    Engine::Conversion conversion(*world);
    // Conversion gives the entity both RenderTest and a zeroed skinning property. The render mesh
    // is added by hand afterwards.
    const Entity first = conversion.Convert(object);
    EXPECT_TRUE(world->HasComponent<RenderTest>(first));
    EXPECT_EQ(world->GetComponent<GPUSkinMaterialProperty>(first).value, Vector4{});
    world->AddComponent(first, RenderMesh{mesh, test});
    // Moved and scaled, so that the matrix differs from its inverse and a mix-up of the two
    // buffers would show.
    world->SetComponent(first, Engine::LocalToWorld{Engine::ComposeMatrix({1, 2, 3}, Engine::kNoRotation, Vector3{2})});

    // The skinned drawing also draws it, as it carries the property; the test renderer's draw is the indirect one.
    Frame();
    // Looks at the draws of the latest frame, so it is called anew after each Frame.
    const auto indirect = [&] {
        std::vector<SkinDevice::Drawn> found;
        for (const SkinDevice::Drawn& draw : device->drawn) {
            if (draw.indirect) found.push_back(draw);
        }
        return found;
    };
    ASSERT_EQ(indirect().size(), 1U);
    const auto& renderer = *world->GetExistingSystem<RenderSystem>();
    // A copy of the handles and not of what they refer to. When the renderer later destroys a
    // buffer, the handle kept here tests as false, and the checks below rely on that.
    const RenderSystem::Resources kept = renderer.Kept().at(RenderMesh{mesh, test});
    EXPECT_EQ(kept.localToWorld->Get<Matrix4>(0), world->GetComponent<Engine::LocalToWorld>(first).value);
    // Scale 2 and move (1, 2, 3) invert to scale 0.5 and move (-0.5, -1, -1.5). Floats hold all of
    // these exactly, so the product can be compared with the identity without a tolerance.
    EXPECT_EQ(kept.worldToLocal->Get<Matrix4>(0) * kept.localToWorld->Get<Matrix4>(0), Matrix4(1));
    // Entry 1 of the arguments is the number of instances.
    const auto arguments = kept.arguments->Get<std::uint32_t>(1);
    EXPECT_EQ(arguments, 1U);
    EXPECT_EQ(device->Draws().back().instances, 1) << "the device reads the count from the arguments";

    std::vector<Entity> more;
    // Each copy brings along the render mesh and RenderTest, so five entities now share one
    // record.
    for (int i = 0; i < 4; ++i) more.push_back(world->Instantiate(first));
    Frame();
    const RenderSystem::Resources grown = renderer.Kept().at(RenderMesh{mesh, test});
    // At least 5, as a buffer may have room to spare; the exact number drawn stands in the
    // arguments.
    EXPECT_GE(grown.localToWorld->Count(), 5);
    EXPECT_FALSE(kept.localToWorld) << "the smaller buffer is let go";
    EXPECT_EQ(grown.arguments->Get<std::uint32_t>(1), 5U);
    // Growing replaces the buffers only and keeps the material copy.
    EXPECT_EQ(grown.material, kept.material);

    // The render mesh leaves the world: its copy and buffers go with it.
    world->DestroyEntity(first);
    world->DestroyEntities(more);
    // A unit with another render mesh gives the renderer something to draw in the very frame in
    // which it has to drop the one that is gone.
    world->CreateEntity(RenderMesh{mesh, blue}, Engine::LocalToWorld{}, RenderTest{});
    Frame();
    EXPECT_FALSE(renderer.Kept().contains(RenderMesh{mesh, test}));
    EXPECT_FALSE(grown.material);
    EXPECT_FALSE(grown.localToWorld);
}

TEST_F(SkinnedDrawing, EachRenderMeshOfTheTestRendererDrawsWithItsOwnCounts) {
    Open(Info(16, true, 16));
    // The device reads the arguments when the frame is drawn, after both meshes were queued: one shared buffer would
    // give both the last mesh's count.
    for (const auto& [name, count] : {std::pair{"two", 2}, std::pair{"three", 3}}) {
        // Each pass has a material of its own, so the shared quad still gives two render meshes,
        // with 2 and 3 units.
        const auto material = NewMaterial(name);
        material->SetShader(Engine::Shader::Find(kSkinningTestShader));
        for (int i = 0; i < count; ++i)
            world->CreateEntity(RenderMesh{mesh, material}, Engine::LocalToWorld{}, RenderTest{});
    }
    Frame();
    std::vector<int> counts;
    // Read from the base class's records, whose count for an indirect draw comes from the argument
    // buffer under test.
    for (const auto& draw : device->Draws()) {
        if (draw.indirect) counts.push_back(draw.instances);
    }
    EXPECT_THAT(counts, testing::ElementsAre(2, 3));
}

TEST(SoldierActionTestSystem, IsNeverCreatedByTheWorld) {
    // Registered first, since the absence of a system that was never registered would prove
    // nothing.
    Engine::RegisterSystems<SoldierActionTestSystem>();
    World world;
    world.CreateRegisteredSystems();
    EXPECT_EQ(world.GetExistingSystem<SoldierActionTestSystem>(), nullptr);
    // Asking for it by name does create it; only the creation of all registered systems passes it
    // over.
    auto& made = world.GetOrCreateSystem<SoldierActionTestSystem>();
    const Entity unit = world.CreateEntity(GameUnitState{GameUnitStateType::kWalk});
    // Run by hand, one update takes a walking unit to kDeath, which is what units would meet in a
    // world that created this system by itself.
    made.Update();
    EXPECT_EQ(world.GetComponent<GameUnitState>(unit).value, GameUnitStateType::kDeath);
}

} // namespace
} // namespace pell::ruk::systems
