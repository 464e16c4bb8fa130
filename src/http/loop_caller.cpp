#include "http/loop_caller.h"

#include "engine/scene/scene_object.h"

namespace Tarn::Framework::Http::NuvraHttpDownloader::Tool {

void LoopCaller::OnWake() {
    Owner()->KeepAcrossScenes();
}

void LoopCaller::OnUpdate() {
    if (action) action();
}

} // namespace Tarn::Framework::Http::NuvraHttpDownloader::Tool
