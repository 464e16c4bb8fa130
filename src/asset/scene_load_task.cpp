#include "asset/scene_load_task.h"

#include "engine/base/log.h"

namespace Tarn::Framework::Asset {
namespace {
constexpr float kBundleShare = 0.5F; ///< The part of the progress that the bundle phase reports.
} // namespace

void SceneLoadTask::Report(bool done, float progress) const {
    // Logged like an asset callback's error, so that the loader's frame step goes on.
    try {
        if (_callback) _callback(done, progress, _param);
    } catch (const std::exception& error) {
        Engine::Log::Error("{}", error.what());
    }
}

void SceneLoadTask::UpdateLoadProgress() {
    switch (_step) {
    case LoadStep::WaitingBundle: {
        _progress = (_bundleLoadTask ? _bundleLoadTask->LoadProgress() : 1.0F) * kBundleShare;
        Report(false, _progress);
        if (_bundleLoadTask && !_bundleLoadTask->IsDone()) return;
        _step = LoadStep::LoadingScene;
        _loadOperation = Engine::SceneLoader::LoadAsync(_sceneName, _loadMode);
        if (!_loadOperation) {
            // Nothing to wait on: the scene is not in the loaded bundles, for one because its bundle failed to load.
            Engine::Log::Error("AssetBundleLoader: the scene \"{}\" could not be loaded.", _sceneName);
            _failed = true;
            _step = LoadStep::Finish;
        }
        return;
    }
    case LoadStep::LoadingScene:
        if (_loadOperation->IsDone()) {
            _failed = !_loadOperation->GetScene();
            if (_failed) Engine::Log::Error("AssetBundleLoader: the scene \"{}\" could not be built.", _sceneName);
            _step = LoadStep::Finish;
            return;
        }
        _progress = kBundleShare + _loadOperation->Progress() * (1 - kBundleShare);
        Report(false, _progress);
        return;
    case LoadStep::Finish:
        return;
    }
}

void SceneLoadTask::Cancel() {
    _failed = true;
    _step = LoadStep::Finish;
    ExecuteCallBack();
}

void SceneLoadTask::ExecuteCallBack() const {
    Report(true, _failed ? _progress : 1.0F);
}

} // namespace Tarn::Framework::Asset
