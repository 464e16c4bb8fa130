#pragma once

#include "engine/base/math.h"
#include "engine/scene/scene_component.h"

#include <string>

/// A debug overlay of the frame rate, refreshed every `m_UpdateInterval` scaled seconds: green above 30 frames a
/// second, else white. It works where a scene places it. Main thread only.
class FPS : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<FPS> fps);

    Engine::Rect m_ShowRect{};
    float m_UpdateInterval = 0.3F;

    const std::string& Text() const { return _fpsText; }
    Engine::Color TextColor() const { return _textColor; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    void Refresh();

    int _frames = 0;
    float _totalTime = 0;
    std::string _fpsText;
    Engine::Color _textColor{1, 1, 1, 1};
};
