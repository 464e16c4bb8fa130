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
        Engine::Ref<T>& instance = StoredInstance();
        if (instance) return instance;
        const std::scoped_lock lock(syslock_);
        if (!instance) {
            const Engine::Ref<Engine::SceneObject> object = Engine::SceneObject::New(Engine::FullTypeName(typeid(T)));
            object->KeepAcrossScenes();
            instance = object->template AddComponent<T>();
        }
        return instance;
    }

    /// For the derived class to set itself up and to let go.
    virtual void Init() = 0;
    virtual void Final() = 0;

private:
    // Never destroyed: the process may end with the object still standing, after the engine's statics are gone.
    static Engine::Ref<T>& StoredInstance() {
        static auto& stored = *new Engine::Ref<T>;
        return stored;
    }

    static inline std::mutex syslock_;
};

} // namespace Tarn::Framework
