#pragma once

#include "engine/base/names.h"
#include "engine/scene/scene_object.h"

#include <mutex>

namespace Tarn::Framework {

/// The base of a scene-object singleton: `GetInstance()` makes, on first use, a new persistent scene object named
/// after `T`'s full type name ("Tarn.Framework.Downloads") and adds the one `T` to it; it never looks for an object
/// that is already there. When that object is destroyed, the next call makes another. The creation is guarded by
/// double-checked locking on a lock of `T`'s own; the component, like every engine object, is for the main thread.
template <class T>
class SingletonDralbe : public Engine::SceneComponent {
public:
    static Engine::Ref<T> GetInstance() {
        if (instance_) return instance_;
        const std::scoped_lock lock(syslock_);
        if (!instance_) {
            const Engine::Ref<Engine::SceneObject> object = Engine::SceneObject::New(Engine::FullTypeName(typeid(T)));
            object->KeepAcrossScenes();
            instance_ = object->template AddComponent<T>();
        }
        return instance_;
    }

    /// For the derived class to set itself up and to let go.
    virtual void Init() = 0;
    virtual void Final() = 0;

private:
    // Never destroyed: the process may end with the object still standing, after the engine's statics are gone.
    static inline Engine::Ref<T>& instance_ = *new Engine::Ref<T>;
    static inline std::mutex syslock_;
};

} // namespace Tarn::Framework
