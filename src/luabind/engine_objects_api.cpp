/*
 * Builds the part of `Engine` that the other bindings stand on: value types, Object and its scene
 * classes, the clocks and the application. BindEngineObjects runs the local binders one after
 * another on the same module, and they share no state beyond it. Classes expose instance members,
 * while Time and Application are libraries whose properties call static functions on access. Most
 * entries are plain member pointers; a lambda appears where a call has several forms, leaves out
 * an argument, or needs its argument checked first.
 */
#include "engine/scene/application.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/scene/time.h"
#include "engine/script/binding.h"
#include "engine/script/type_objects.h"
#include "engine/script/value_types.h"
#include "luabind/accessor_events.h"
#include "luabind/modules.h"

// `Engine`: objects, the hierarchy, the clocks and the application.

namespace Tarn::LuaBind {

using namespace Engine;
using Engine::Script::BindEnum;
using Engine::Script::Module;

namespace {

// Turns the pointer that a script's type argument arrives as into the reference that component
// calls take. A nil type would otherwise mean dereferencing null, which is undefined, so it ends
// here as an ArgumentError before the object is touched. AddComponent and both GetComponent
// methods go through it.
const Type& Required(const Type* type) {
    if (!type) throw ArgumentError("The type must not be nil.");
    return *type;
}

// The four Instantiate forms take one to four arguments. The first two accept an Object of
// whatever kind and meet in the same Detail call, the one-argument form passing a null parent. The
// forms with a position and rotation accept a SceneObject, as the pose belongs to something placed
// in a scene.
void BindObject(const Module& engine) {
    engine.Class<Object>("Object")
        .Property(
            "name", [](const Object& object) { return object.Name(); },
            [](Object& object, std::string name) { object.SetName(std::move(name)); })
        .Method("GetInstanceID", &Object::InstanceId)
        .Function(
            "Instantiate", [](const Ref<Object>& original) { return Engine::Detail::Instantiate(*original, nullptr); },
            [](const Ref<Object>& original, const Ref<Transform>& parent) {
                return Engine::Detail::Instantiate(*original, parent);
            },
            [](const Ref<SceneObject>& original, Vector3 position, Quaternion rotation) {
                return Instantiate(original, position, rotation);
            },
            [](const Ref<SceneObject>& original, Vector3 position, Quaternion rotation, const Ref<Transform>& parent) {
                return Instantiate(original, position, rotation, parent);
            })
        .Function("Destroy", [](const Ref<Object>& object) { Destroy(object); })
        .Function("DestroyImmediate", [](const Ref<Object>& object) { DestroyImmediate(object); });
}

// Some state here is readable as a property but changed through a method: activeSelf has no
// setter, so a script calls SetActive(false) instead of assigning it. Layer has both a getter and
// a setter, and LayerFromName supplies a value for it from a name.
void BindSceneObject(const Module& engine) {
    engine.Class<SceneObject, Object>("SceneObject")
        .Function(
            "New", [] { return SceneObject::New(); },
            [](std::string name) { return SceneObject::New(std::move(name)); })
        .Function("Find", &SceneObject::Find)
        .Property("transform", &SceneObject::GetTransform)
        .Property("scene", &SceneObject::GetScene)
        .Property("activeSelf", &SceneObject::ActiveSelf)
        .Property("activeInHierarchy", &SceneObject::ActiveInHierarchy)
        .Property("layer", &SceneObject::Layer, &SceneObject::SetLayer)
        .Method("SetActive", &SceneObject::SetActive)
        .Method("KeepAcrossScenes", &SceneObject::KeepAcrossScenes)
        .Method("FindChild", &SceneObject::FindChild)
        .Method("AddComponent",
                [](SceneObject& object, const Type* type) { return object.AddComponent(Required(type)); })
        .Method("GetComponent",
                [](const SceneObject& object, const Type* type) { return object.GetComponent(Required(type)); })
        .Function("LayerFromName", &LayerFromName);
}

// Registered after Object and before Transform, which names this class as its base. A new
// component class likewise belongs after the class it derives from.
void BindSceneComponent(const Module& engine) {
    engine.Class<SceneComponent, Object>("SceneComponent")
        .Property("sceneObject", &SceneComponent::Owner)
        .Property("transform", &SceneComponent::GetTransform)
        .Property("enabled", &SceneComponent::Enabled, &SceneComponent::SetEnabled)
        .Property("isActiveAndEnabled", &SceneComponent::IsActiveAndEnabled)
        .Method("GetComponent", [](const SceneComponent& component, const Type* type) {
            // The lookup runs on the owner, so a script holding one component can ask it for
            // another on the same scene object without fetching sceneObject first.
            return component.Owner()->GetComponent(Required(type));
        });
}

// Values worked out from the rest of the hierarchy, such as lossyScale, childCount and the three
// direction vectors, have no setter. The parent property and SetParent use lambdas because a
// member pointer carries no default arguments and cannot stand for several overloads. Assigning
// parent therefore does the same as SetParent(parent), and a script that has to choose
// keepWorldPose itself needs the two-argument method.
void BindTransform(const Module& engine) {
    engine.Class<Transform, SceneComponent>("Transform")
        .Property("position", &Transform::Position, &Transform::SetPosition)
        .Property("localPosition", &Transform::LocalPosition, &Transform::SetLocalPosition)
        .Property("rotation", &Transform::Rotation, &Transform::SetRotation)
        .Property("localRotation", &Transform::LocalRotation, &Transform::SetLocalRotation)
        .Property("eulerAngles", &Transform::EulerAngles, &Transform::SetEulerAngles)
        .Property("localEulerAngles", &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles)
        .Property("localScale", &Transform::LocalScale, &Transform::SetLocalScale)
        .Property("lossyScale", &Transform::WorldScale)
        .Property("right", &Transform::Right)
        .Property("up", &Transform::Up)
        .Property("forward", &Transform::Forward)
        .Property("parent", &Transform::Parent,
                  [](Transform& transform, const Ref<Transform>& parent) { transform.SetParent(parent); })
        .Property("childCount", &Transform::ChildCount)
        .Method(
            "SetParent", [](Transform& transform, const Ref<Transform>& parent) { transform.SetParent(parent); },
            [](Transform& transform, const Ref<Transform>& parent, bool keepWorldPose) {
                // The flag is passed on as given, while the shorter form leaves it to the engine's
                // own choice.
                transform.SetParent(parent, keepWorldPose);
            })
        .Method("GetChild", &Transform::GetChild)
        .Method("Find", &Transform::Find)
        .Method("IsChildOf", &Transform::IsChildOf)
        .Method("GetSiblingIndex", &Transform::SiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
        .Method(
            "LookAt", [](Transform& transform, Vector3 target) { transform.LookAt(target); },
            [](Transform& transform, Vector3 target, Vector3 up) { transform.LookAt(target, up); })
        .Method("TransformPoint", &Transform::TransformPoint)
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint);
}

// The active scene is read and changed through the functions GetActive and SetActive, called on
// the class and not on a scene. The roots property calls Roots() on access, so a script that keeps
// the result should read it again after the hierarchy changes.
void BindScene(const Module& engine) {
    engine.Class<Scene, Object>("Scene")
        .Property("roots", [](const Scene& scene) { return scene.Roots(); })
        .Function("GetActive", &Scene::Active)
        .Function("SetActive", &Scene::SetActive)
        .Function("GetLoaded", &Scene::Loaded);
}

// timeScale is the one clock value that scripts can assign; the other properties have a getter
// alone. fixedDeltaTime is registered as a constant, so its value is handed over once, at binding,
// instead of through a getter.
void BindTime(const Module& engine) {
    engine.Library("Time")
        .StaticProperty("frameCount", &Time::FrameCount)
        .StaticProperty("deltaTime", &Time::DeltaTime)
        .StaticProperty("unscaledDeltaTime", &Time::UnscaledDeltaTime)
        .StaticProperty("time", &Time::Elapsed)
        .StaticProperty("unscaledTime", &Time::UnscaledElapsed)
        .StaticProperty("timeScale", &Time::TimeScale, &Time::SetTimeScale)
        .StaticProperty("realtimeSinceStartup", &Time::RealtimeSinceStartup)
        .Constant("fixedDeltaTime", Time::kFixedDeltaTime);
}

// The adding half of the pair that AddStaticEvent is given for LogMessageReceived. The callback
// comes by value and is moved into the event, which saves a second copy. LogMessageReceived() is
// called here and in RemoveLogListener, so binding alone does not touch the event.
void AddLogListener(Application::LogCallback listener) {
    Application::LogMessageReceived() += std::move(listener);
}

void RemoveLogListener(const Application::LogCallback& listener) {
    Application::LogMessageReceived() -= listener;
}

// The properties call Application::Current() on access, so a script sees reachability as it is at
// that moment and not as it was at binding. OnQuit() and LowMemory() are the opposite: they are
// called now and the addresses of their events handed over, so those events must outlive the
// scripts that subscribe.
void BindApplication(const Module& engine) {
    BindEnum<Reachability>(engine, "Reachability");
    BindEnum<LogLevel>(engine, "LogLevel");
    // The library is kept in a variable because AddStaticEvent, a free function, needs it to
    // attach one more event after the chain ends.
    const auto application =
        engine.Library("Application")
            .Function(
                "Quit", [] { Application::Quit(); }, [](int exitCode) { Application::Quit(exitCode); })
            .StaticProperty("isHeadless", [] { return Application::Current().isHeadless; })
            .StaticProperty("persistentDataPath", [] { return Application::Current().persistentDataPath; })
            .StaticProperty("buildId", [] { return Application::Current().buildId; })
            .StaticProperty("internetReachability", [] { return Application::Current().reachability; })
            .StaticProperty(
                "keepScreenAwake", [] { return Application::Current().keepScreenAwake; },
                [](bool awake) { Application::Current().keepScreenAwake = awake; })
            .StaticEvent("OnQuit", &Application::OnQuit())
            .StaticEvent("LowMemory", &Application::LowMemory());
    // Through functions, so that the log is gathered only once a script listens.
    AddStaticEvent(engine.State(), application, "LogMessageReceived", &AddLogListener, &RemoveLogListener);
}

} // namespace

// Value types come first, ahead of the classes whose methods take and return vectors and
// quaternions. Object follows, then the classes derived from it, with SceneComponent ahead of
// Transform. Keep bases before derived classes when adding a binder.
void BindEngineObjects(const Module& engine) {
    Engine::Script::BindValueTypes(engine);
    BindObject(engine);
    BindSceneObject(engine);
    BindSceneComponent(engine);
    BindTransform(engine);
    BindScene(engine);
    BindTime(engine);
    BindApplication(engine);
}

} // namespace Tarn::LuaBind
