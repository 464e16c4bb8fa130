/*
 * Sums frames and frame times on every update, while a routine started in OnStart turns the sums
 * into text and color and zeroes them, so drawing shows the last finished interval.
 */
#include "core/fps.h"

#include "engine/scene/routine.h"
#include "engine/scene/time.h"
#include "engine/ui/gui.h"

#include <fmt/format.h>

using namespace Engine;

void FPS::Describe(Description<FPS> fps) {
    fps.Base<SceneComponent>().Field("m_ShowRect", &FPS::m_ShowRect).Field("m_UpdateInterval", &FPS::m_UpdateInterval);
}

void FPS::OnStart() {
    // The object is a parameter because the coroutine frame keeps parameters; a capture would die
    // with the temporary lambda.
    StartRoutine([](FPS* self) -> Routine {
        while (true) {
            self->Refresh();
            co_await Seconds{self->m_UpdateInterval};
        }
    }(this));
}

void FPS::Refresh() {
    // The first refresh, before any frame was counted, shows nothing yet.
    if (_totalTime <= 0) return;
    // An average over the interval: 15 frames in 0.3 seconds show as 50.0, in green.
    const float rate = static_cast<float>(_frames) / _totalTime;
    _textColor = rate > 30 ? Color{0, 1, 0, 1} : Color{1, 1, 1, 1};
    _fpsText = fmt::format("{:.1f}", rate);
    _frames = 0;
    _totalTime = 0;
}

void FPS::OnUpdate() {
    ++_frames;
    _totalTime += Time::DeltaTime();
}

void FPS::OnLateUpdate() {
    Gui::Box(m_ShowRect);
    Gui::Label(m_ShowRect, _fpsText, _textColor);
}
