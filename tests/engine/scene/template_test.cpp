/*
 * Loads scene objects from JSON text and checks what an instance copies or shares, how a nested
 * template is changed, how references written as text are resolved and what a mistake reports. The
 * Describe functions tie JSON members to fields, and Load registers the types before it reads the
 * text, since components are looked up by type name. The name "door" given to the parser is where
 * the paths in error messages begin.
 */
#include "engine/scene/template.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

// The value of kGold differs from its position, so a reader that mixed up the two would be
// noticed.
enum class Metal { kIron, kGold = 7 };

struct Key {
    static void Describe(Description<Key> key) { key.Field("metal", &Key::metal).Field("opens", &Key::opens); }

    Metal metal = Metal::kIron;
    Ref<Transform> opens;
};

struct Paint : DataAsset {
    static void Describe(Description<Paint> paint) { paint.Field("color", &Paint::color); }

    Color color;
};

struct Lock : SceneComponent {
    static void Describe(Description<Lock> lock) {
        lock.Base<SceneComponent>().Field("pins", &Lock::pins).Field("keys", &Lock::keys).Field("paint", &Lock::paint);
    }

    // Records where the object was at waking, which shows that an instance is placed under its
    // parent first. The field stays empty in a template, because that has not woken.
    void OnWake() override { wokeAt = GetTransform()->Position(); }

    int pins = 3;
    List<std::shared_ptr<Key>> keys;
    Ref<Paint> paint;
    std::optional<Vector3> wokeAt;
};

// Has no description of its own, so its pins, keys and paint are read through the one it inherits
// from Lock.
struct Padlock : Lock {};

/// Watches a component of any kind.
struct Alarm : SceneComponent {
    static void Describe(Description<Alarm> alarm) { alarm.Base<SceneComponent>().Field("watched", &Alarm::watched); }

    Ref<SceneComponent> watched;
};

Ref<SceneObject> Load(std::string_view text, const Resolver& assets = {}) {
    RegisterTypes<Lock, Padlock, Paint>();
    return LoadTemplate(Json::Parse(text, "door"), assets);
}

// The reference "#Bolt" stands before the child it names, so it can only be resolved once the
// children exist.
constexpr std::string_view kDoor = R"({
    "name": "Door", "layer": "UI",
    "components": [{"type": "Padlock", "keys": [{"metal": "kGold", "opens": "#Bolt"}], "paint": {"color": "#FF000080"}}],
    "children": [{"name": "Bolt", "position": [0, 1, 0]}]
})";

TEST(Template, AnInstanceHasItsOwnListsAndInnerReferencesButSharesAssets) {
    const Ref<SceneObject> door = Load(kDoor);
    const Ref<Transform> wall = SceneObject::New()->GetTransform();
    wall->SetPosition({4, 0, 0});
    const Ref<Lock> original = door->GetComponent<Lock>();
    // Instantiating a component copies its whole object and returns the matching component of the
    // copy. The door has no position of its own, so it wakes where the wall is.
    const Ref<Lock> copy = Instantiate(original, wall);

    EXPECT_FALSE(original->wokeAt);
    EXPECT_EQ(copy->wokeAt, Vector3(4, 0, 0));
    EXPECT_EQ(copy->keys[0]->metal, Metal::kGold);
    EXPECT_NE(copy->keys[0], original->keys[0]);
    // The reference must lead to the Bolt of the copy, not to the one in the template.
    EXPECT_EQ(copy->keys[0]->opens, wall->Find("Door/Bolt"));
    EXPECT_EQ(copy->keys[0]->opens->Owner()->Layer(), kUiLayer);
    EXPECT_EQ(copy->paint, original->paint);
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.5.
    EXPECT_EQ(copy->paint->color, (Color{1, 0, 0, 128 / 255.0F}));
}

TEST(Template, ANestedTemplateIsChangedByTypeAndName) {
    const Ref<SceneObject> door = Load(kDoor);
    // The resolver answers with the door whatever name it is asked for. The Padlock entry matches
    // the existing component by type and Bolt matches by name, so both are changed in place, while
    // Bell matches nothing and is added.
    const Ref<SceneObject> house = Load(R"({"children": [{
        "template": "@door", "name": "Back", "components": [{"type": "Padlock", "pins": 5}],
        "children": [{"name": "Bolt", "scale": 2}, {"name": "Bell"}]}]})",
                                        [&](std::string_view, const Type&) { return door; });

    const Ref<SceneObject> back = house->FindChild("Back");
    EXPECT_EQ(back->GetComponents<Lock>().size(), 1U);
    EXPECT_EQ(back->GetComponent<Lock>()->pins, 5);
    // The override names only the pins, so the keys come from the door, with their reference moved
    // to the nested Bolt that was scaled.
    EXPECT_EQ(back->GetComponent<Lock>()->keys[0]->opens->LocalScale(), Vector3(2));
    EXPECT_EQ(back->Children().size(), 2U);
    EXPECT_EQ(door->GetComponent<Lock>()->pins, 3);
}

TEST(Template, AFieldOfABaseClassNamesTheKindOfComponentItRefersTo) {
    RegisterTypes<Alarm>();
    // Doubled braces are how fmt writes a single one; only the reference itself is filled in.
    const auto load = [](std::string_view watched) {
        return Load(fmt::format(R"({{"components": [{{"type": "Alarm", "watched": "{}"}}],
                                    "children": [{{"name": "Frame", "components": [{{"type": "Lock"}},
                                                                                  {{"type": "Padlock"}}]}}]}})",
                                watched));
    };
    const Ref<SceneObject> door = load("#Frame:Padlock");
    const Ref<SceneObject> frame = door->FindChild("Frame");
    EXPECT_EQ(door->GetComponent<Alarm>()->watched, frame->GetComponent<Padlock>());
    // Frame has a Lock and a Padlock, which is a Lock too. GetComponent finds the plain one
    // because it is listed first.
    const Ref<SceneObject> first = load("#Frame:Lock");
    EXPECT_EQ(first->GetComponent<Alarm>()->watched, first->FindChild("Frame")->GetComponent<Lock>());
    // Without a type after the colon the reference falls to the Transform, which is a component as
    // well.
    const Ref<SceneObject> plain = load("#Frame");
    EXPECT_EQ(plain->GetComponent<Alarm>()->watched, plain->FindChild("Frame")->GetTransform());
    // One type that is not a component, one name that is not registered and one child that does
    // not exist.
    for (const char* wrong : {"#Frame:Paint", "#Frame:Hinge", "#Gone:Lock"}) {
        EXPECT_THAT([&] { load(wrong); }, testing::ThrowsMessage<FormatError>(testing::HasSubstr(wrong)));
    }
}

TEST(Template, AMistakeIsAnErrorThatNamesItsPlace) {
    // Each text is paired with a part of the message it must cause. 3000000000 exceeds the largest
    // int, 2147483647, and the run of 100,000 brackets must meet a depth limit before it uses up
    // the stack.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"colour": 1})", "door/colour: a scene object has no such member"},
        {R"({"children": [{"position": [1, 2]}]})", "door/children/0/position: 3 numbers expected"},
        {R"({"components": [{"type": "Hinge"}]})", "no type is named Hinge"},
        {R"({"components": [{"type": "Paint"}]})", "Paint is not a scene component"},
        {R"({"components": [{"type": "Lock", "pin": 1}]})", "door/components/0/pin: Lock has no such field"},
        {R"({"components": [{"type": "Lock", "pins": 3000000000}]})", "a number from"},
        {R"({"components": [{"type": "Lock", "keys": [{"metal": "kTin"}]}]})", "is none of kIron kGold"},
        {R"({"components": [{"type": "Lock", "keys": [{"opens": "#Gone"}]}]})", "no Transform at \"#Gone\""},
        {R"({"components": [{"type": "Lock", "paint": {"type": "Lock"}}]})", "a Paint expected, not a Lock"},
        {std::string(100'000, '['), "nested too deeply"},
    };
    for (const auto& mistake : cases) {
        EXPECT_THAT([&] { Load(mistake.first); },
                    testing::ThrowsMessage<FormatError>(testing::HasSubstr(mistake.second)));
    }
}

} // namespace
} // namespace Engine
