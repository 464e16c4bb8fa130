#include "core/app_root.h"

#include "core/async_manager.h"
#include "core/timers.h"
#include "engine/scene/scene_object.h"

namespace Tarn::Core {
namespace {

// Never destroyed: the process may end with the object still standing, after the engine's statics are gone.
Engine::Ref<AppRoot>& StoredInstance() {
    static auto& instance = *new Engine::Ref<AppRoot>;
    return instance;
}

} // namespace

Engine::Ref<AppRoot> AppRoot::Instance() {
    return StoredInstance();
}

void AppRoot::OnWake() {
    StoredInstance() = this;
    Owner()->KeepAcrossScenes();
    m_FrameNumber = 0;
}

void AppRoot::OnUpdate() {
    ++m_FrameNumber;
    AsyncManager::Instance().Update();
    Timers::Instance().Update();
}

} // namespace Tarn::Core
