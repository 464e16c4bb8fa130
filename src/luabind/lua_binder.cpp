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

// The registry's order is part of the script API: a module that is not in the program yet keeps its place here, as
// a comment, until it comes.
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

    const Module tarn = globals.Sub("Tarn");
    BindCoreFileSystem(tarn.Sub("Core").Sub("FileSystem"));
    const Module framework = tarn.Sub("Framework");
    BindFrameworkAsset(framework.Sub("Asset"));
    BindNetworkApi(framework);
    BindFrameworkLua(framework.Sub("Lua"));
    BindFrameworkUi(framework);

    // The UI particle package's module, and the text package's module with its input-field validator.

    BindBattleApi(globals.Sub("pell").Sub("ruk"));

    BindStd(globals.Sub("Std"));

    BindGesturePackage(globals.Sub("Gestures"));

    BindEnginePreloads(engine);

    Engine::Log::Info("Register lua type cost time: {}", Engine::Time::RealtimeSinceStartup() - start);
}

} // namespace Tarn::LuaBind
