#include "luabind/lua_binder.h"

#include "engine/base/log.h"
#include "engine/scene/time.h"
#include "engine/script/module.h"
#include "luabind/battle_api.h"
#include "luabind/battle_gesture_api.h"
#include "luabind/delegate_factory.h"
#include "luabind/modules.h"
#include "luabind/network_api.h"
#include "luabind/ui_api.h"

namespace Tarn::LuaBind {

using Engine::Script::Module;

// The registry's order is part of the script API.
void LuaBinder::Bind(lua_State* state) {
    const double start = Engine::Time::RealtimeSinceStartup();
    const Module globals(state, {});

    BindScriptLibraries(globals);
    BindGlobalUi(globals);

    const Module engine = globals.Sub("Engine");
    BindEngineObjects(engine);
    BindEngineContent(engine);
    BindEngineRender(engine);
    BindEngineMeshes(engine);
    BindEngineRenderers(engine);
    BindEngineInput(engine);
    BindEngineUi(engine);
    BindEngineAudio(engine);
    DelegateFactory::AddConstructors(engine.Sub("Events"));
    // The modules named after engine classes: the engine's callback constructors of the services that take them.
    for (const char* owner : {"Camera", "Application", "AudioClip", "Canvas", "RectTransform"}) {
        DelegateFactory::AddConstructors(engine.Sub(owner));
    }
    DelegateFactory::AddConstructors(engine.Sub("UI").Sub("InputField"));

    const Module tarn = globals.Sub("Tarn");
    BindCoreFileSystem(tarn.Sub("Core").Sub("FileSystem"));
    const Module framework = tarn.Sub("Framework");
    BindFrameworkAsset(framework.Sub("Asset"));
    BindNetworkApi(framework);
    BindFrameworkLua(framework.Sub("Lua"));
    BindFrameworkUi(framework);

    // The text package's module with its input-field validator. Neither it nor the UI particle package has classes
    // here: the interface draws its own text and particles.
    DelegateFactory::AddConstructors(globals.Sub("TextPackage").Sub("InputField"));

    BindBattleApi(globals.Sub("pell").Sub("ruk"));

    BindStd(globals.Sub("Std"));

    BindGesturePackage(globals.Sub("Gestures"));

    BindEnginePreloads(engine);

    Engine::Log::Info("Register lua type cost time: {}", Engine::Time::RealtimeSinceStartup() - start);
}

} // namespace Tarn::LuaBind
