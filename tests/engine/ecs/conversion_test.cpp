/*
 * Checks how scene objects that carry a ConversionMarker become entities when the next frame is
 * stepped, and how the default world is driven by the frame loop. The authoring components act as
 * recipes: each one's Convert adds plain components to the entity made for its object. Recipes of
 * one object run in the order in which they were added, so a later one can read what an earlier
 * one wrote. The tests build objects or templates, step frames and then query
 * World::CreateDefault's world.
 */
#include "engine/ecs/conversion.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"
#include "engine/scene/template.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct Health {
    int value;
};

struct Armour {
    int value;
};

struct Gun {
    Entity bullet;
};

struct HealthAuthoring final : SceneComponent, EntityAuthoring {
    int hp = 10;
    void Convert(Entity entity, Conversion& conversion) override {
        conversion.GetWorld().AddComponent(entity, Health{hp});
    }
};

/// Reads what the recipe before it added.
struct ArmourAuthoring final : SceneComponent, EntityAuthoring {
    void Convert(Entity entity, Conversion& conversion) override {
        // Needs Health on the entity already, so HealthAuthoring has to be added to the object
        // before this recipe. The division is between integers: 8 gives 4, and 9 would give 4 as
        // well.
        const int hp = conversion.GetWorld().GetComponent<Health>(entity).value;
        conversion.GetWorld().AddComponent(entity, Armour{hp / 2});
    }
};

struct GunAuthoring final : SceneComponent, EntityAuthoring {
    Ref<SceneObject> bullet;
    // Announces the bullet as a template to be converted too, so that GetPrimaryEntity in Convert
    // has an entity to return for it.
    void DeclareReferencedTemplates(std::vector<Ref<SceneObject>>& templates) override { templates.push_back(bullet); }
    void Convert(Entity entity, Conversion& conversion) override {
        conversion.GetWorld().AddComponent(entity, Gun{conversion.GetPrimaryEntity(bullet)});
    }
};

struct BrokenAuthoring final : SceneComponent, EntityAuthoring {
    // Stands for a recipe that fails, to show that the error is logged and the object's other
    // recipes still run.
    void Convert(Entity, Conversion&) override { throw NullReferenceError("no settings"); }
};

Entity OnlyEntity(World& world, const QueryDescription& description) {
    // Throws unless exactly one entity matches, so a call also checks that there are no extra
    // matches.
    return world.CreateQuery(description).GetSingletonEntity();
}

TEST(Conversion, TurnsAMarkedObjectIntoAnEntityInTheNextFrameAndDestroysTheObject) {
    Testing::LogCapture log;
    World& world = World::CreateDefault();
    const Ref<SceneObject> bullet = SceneObject::NewTemplate("Arrow");
    bullet->AddComponent<HealthAuthoring>()->hp = 1;
    const Ref<SceneObject> unit = SceneObject::New("Unit");
    unit->GetTransform()->SetPosition({1, 0, 2});
    unit->GetTransform()->SetLocalScale({2, 2, 2});
    unit->AddComponent<HealthAuthoring>()->hp = 8;
    // Placed between two working recipes on purpose: Health comes before the failure, and Armour
    // and Gun after it, and all three must be present in the end.
    unit->AddComponent<BrokenAuthoring>();
    unit->AddComponent<ArmourAuthoring>();
    unit->AddComponent<GunAuthoring>()->bullet = bullet;
    unit->AddComponent<ConversionMarker>();
    // Adding the marker converts nothing by itself; the work waits for the frame step below.
    EXPECT_EQ(world.EntityCount(), 0);

    Testing::StepFrames(1);
    const Entity entity = OnlyEntity(world, QueryDescription().All<Gun>());
    EXPECT_EQ(world.GetComponent<Health>(entity).value, 8);
    EXPECT_EQ(world.GetComponent<Armour>(entity).value, 4);
    EXPECT_EQ(world.GetComponent<Position>(entity).value, Vector3(1, 0, 2));
    EXPECT_EQ(world.GetComponent<Scale>(entity).value, Vector3(2, 2, 2));
    EXPECT_EQ(world.GetComponent<LocalToWorld>(entity).Position(), Vector3(1, 0, 2));
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("Converting Unit into an entity: no settings")));

    const Entity arrow = world.GetComponent<Gun>(entity).bullet;
    EXPECT_TRUE(world.HasComponent<Template>(arrow));
    EXPECT_EQ(world.GetComponent<Health>(arrow).value, 1);
    // The arrow has Health as well, but it is a template entity and queries leave those out unless
    // they name Template, so the count is 1.
    EXPECT_EQ(world.CreateQuery(QueryDescription().All<Health>()).Count(), 1);
    // The converted object is destroyed and its Ref turns false, while the bullet's template
    // object stays for further use.
    EXPECT_FALSE(unit);
    EXPECT_TRUE(bullet);
}

TEST(Conversion, MarksAnObjectThatWasSwitchedOffAndKeepsAnObjectThatAsksForIt) {
    World& world = World::CreateDefault();
    const Ref<SceneObject> hidden = SceneObject::New("Hidden");
    hidden->AddComponent<HealthAuthoring>()->hp = 1;
    hidden->AddComponent<ConversionMarker>();
    // Switched off after the marker was added and before the frame in which it would be converted.
    // The object must still be converted, and its entity gets Disabled.
    hidden->SetActive(false);
    const Ref<SceneObject> kept = SceneObject::New("Kept");
    kept->AddComponent<HealthAuthoring>()->hp = 2;
    kept->AddComponent<ConversionMarker>()->keepObject = true;

    Testing::StepFrames(1);
    // The entity of the hidden object is Disabled and so stays out of this query, which leaves the
    // kept one with 2.
    EXPECT_EQ(world.GetComponent<Health>(OnlyEntity(world, QueryDescription().All<Health>())).value, 2);
    EXPECT_TRUE(world.HasComponent<Disabled>(OnlyEntity(world, QueryDescription().All<Health, Disabled>())));
    EXPECT_TRUE(kept);
    EXPECT_FALSE(hidden);
}

TEST(Conversion, LeavesATemplateAloneAndConvertsEachOfItsCopies) {
    World& world = World::CreateDefault();
    const Ref<SceneObject> original = SceneObject::NewTemplate("Soldier");
    original->AddComponent<HealthAuthoring>()->hp = 3;
    original->AddComponent<ConversionMarker>();
    Testing::StepFrames(1);
    EXPECT_EQ(world.EntityCount(), 0);

    // This template has a marker but no recipe, so its copy becomes an entity with a Position and
    // no Health. The last check finds it by that.
    const Ref<SceneObject> written = LoadTemplate(Json::Parse(R"({"name": "Written", "position": [6, 0, 0],
                                                                  "components": [{"type": "ConversionMarker"}]})",
                                                              "written"));
    // The positions differ so that each copy can be told apart, and the result also shows that
    // they are converted in the order they were made.
    Instantiate(original, {4, 0, 0}, kNoRotation);
    Instantiate(original, {5, 0, 0}, kNoRotation);
    Instantiate(written);
    Testing::StepFrames(1);
    std::vector<float> xs;
    world.CreateQuery(QueryDescription().All<Health, Position>()).ForEach([&](const Position& position) {
        xs.push_back(position.value.x);
    });
    EXPECT_THAT(xs, ElementsAre(4, 5));
    EXPECT_EQ(world.CreateQuery(QueryDescription().All<Position>().None<Health>()).Count(), 1);
}

class Clock final : public System {
public:
    std::vector<float> steps;

protected:
    void OnUpdate() override { steps.push_back(DeltaTime()); }
};

TEST(World, StepsTheDefaultWorldFromTheFrameLoopUntilItIsDestroyed) {
    // Registered before the default world is created, which then holds a Clock without being asked
    // for one.
    RegisterSystems<Clock>();
    World& world = World::CreateDefault();
    EXPECT_EQ(World::Default(), &world);
    EXPECT_THROW(World::CreateDefault(), InvalidOperationError);
    Testing::StepFrames(2, 0.25F);
    EXPECT_THAT(world.GetExistingSystem<Clock>()->steps, ElementsAre(0.25F, 0.25F));
    World::DestroyDefault();
    EXPECT_EQ(World::Default(), nullptr);
    // A frame after the destruction must pass without reaching for the world that is gone.
    Testing::StepFrames(1);
}

} // namespace
} // namespace Engine
