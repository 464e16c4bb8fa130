#pragma once

#include "asset/bundle_load_tasks.h"
#include "asset/i_resource_loader.h"

#include "engine/content/scene_loader.h"

#include <memory>
#include <string>

namespace Tarn::Framework::Asset {

/// One asynchronous scene load of the bundle loader: first the scene's bundle with its dependencies, reported as the
/// first half of the progress, then the engine's scene load. An error that the callback throws is logged. Main thread
/// only.
class SceneLoadTask {
public:
    enum class LoadStep { WaitingBundle = 0, LoadingScene = 1, Finish = 2 };

    /// Without a bundle task the bundle is loaded already, and the scene load starts at the first step.
    SceneLoadTask(std::string sceneName, Engine::SceneLoadMode loadMode, Engine::Value param,
                  std::shared_ptr<AssetBundleLoadTask> bundleLoadTask, SceneLoadCallback callback)
        : _callback(std::move(callback)),
          _bundleLoadTask(std::move(bundleLoadTask)),
          _sceneName(std::move(sceneName)),
          _loadMode(loadMode),
          _param(std::move(param)) {}

    /// Reports progress, and moves on when the bundle or the scene is ready. A scene that the engine cannot start to
    /// load ends the task, with an error in the log.
    void UpdateLoadProgress();
    bool IsDone() const { return _step == LoadStep::Finish; }

    /// The final report: done, with progress 1, or with the progress reached when the scene could not be loaded.
    void ExecuteCallBack() const;

    /// Ends the task unfinished, with the final report of the progress reached.
    void Cancel();

    LoadStep Step() const { return _step; }

private:
    void Report(bool done, float progress) const;

    SceneLoadCallback _callback;
    LoadStep _step = LoadStep::WaitingBundle;
    std::shared_ptr<AssetBundleLoadTask> _bundleLoadTask;
    std::string _sceneName;
    Engine::Ref<Engine::SceneOperation> _loadOperation;
    Engine::SceneLoadMode _loadMode;
    Engine::Value _param;
    float _progress = 0;
    bool _failed = false;
};

} // namespace Tarn::Framework::Asset
