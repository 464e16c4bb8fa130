#pragma once

#include "engine/base/errors.h"
#include "engine/render/camera.h"
#include "ui/oskal_root.h"

namespace pell::ruk::Detail {

/// The camera that draws the interface, through which the battle turns screen points into interface points; null
/// when the root canvas draws straight onto the screen. Throws `NullReferenceError` without an interface root.
inline const Engine::Camera* UiCamera() {
    if (!OskalRoot::Instance) throw Engine::NullReferenceError("There is no interface root");
    return OskalRoot::UICamera().Get();
}

} // namespace pell::ruk::Detail
