#pragma once

#include "engine/scene/scene_object.h"

namespace pell::ruk::Detail {

/// The component of type `T` on `go`, which a battle operation needs: a `NullReferenceError` naming both when the
/// object or the component is missing.
template <class T>
T& RequiredComponent(const Engine::Ref<Engine::SceneObject>& go) {
    const Engine::Ref<T> component = (*go).GetComponent<T>();
    if (!component) throw Engine::NullReferenceError("{} has no {}", go->Name(), Engine::TypeOf<T>().Name());
    return *component;
}

} // namespace pell::ruk::Detail
