#pragma once

#include "battle/presentation_seams.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace pell::ruk {

/// The warnings of incoming monster waves: when a monster base has sent a wave, a marker at the border of the screen
/// on the line from the middle of the battlefield to that base, which shows whether melee or ranged monsters come,
/// blinks, and goes after `previewDuration` seconds. It makes its warning canvas under "BaseLayer0" of the interface
/// root when it starts, and destroys it, markers and all, when it is destroyed itself. Without that layer (a battle
/// with no interface) it logs one warning and shows nothing. The battle controller calls it. Main thread only.
class MonsterPreview : public Engine::SceneComponent, public IMonsterWarnings {
public:
    static void Describe(Engine::Description<MonsterPreview> preview);

    /// The template of the warning canvas, with a child "MonsterPreview" that carries a `MonsterPreviewGo`.
    Engine::Ref<Engine::SceneObject> canvasPrefab;
    /// That child, found when the component starts.
    Engine::Ref<Engine::SceneObject> previewPrefab;
    /// Seconds that a marker lives.
    float previewDuration = 0;
    /// The warning canvas made from the template; null while there is none.
    Engine::Ref<Engine::Transform> canvas;

    /// Makes one marker for the base at `areaPosition` on the large grid, when there is a warning canvas. `count` is
    /// not used.
    void MonsterWarnning(const Engine::List<SoldierType>& soldierTypes, int count,
                         Engine::Vector2Int areaPosition) override;

protected:
    void OnStart() override;
    void OnDestroy() override;
};

/// One warning marker, moved each frame to where the line from the battlefield's middle to its base leaves the
/// ground that the screen shows, with its two icons side by side at the top and bottom borders and stacked at the
/// left and right ones. Main thread only.
class MonsterPreviewGo : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<MonsterPreviewGo> marker);

    /// Canvas units between the marker and the border it stands at.
    static constexpr float kBorderInset = 50;

    /// The child "Melee", an image (of a sprite or of a whole picture).
    Engine::Ref<Engine::Transform> melee;
    /// The child "Remotely", an image (of a sprite or of a whole picture).
    Engine::Ref<Engine::Transform> remotely;
    /// Seconds since it was made; it drives the blink.
    float activeTime = 0;
    /// The base's cell on the large grid.
    Engine::Vector2Int areaPosition{};
    Engine::Ref<Engine::RectTransform> rectTransform;
    /// The middle of the base, on the ground.
    Engine::Vector3 wpos{};

    /// Shows the icon of each kind of weapon among the soldiers and starts their blink. `count` is not used.
    void Init(const Engine::List<SoldierType>& soldierTypes, int count, Engine::Vector2Int posistion);

protected:
    void OnWake() override;
    void OnUpdate() override;

private:
    enum class Layout { kHorizontal, kVertical };

    Engine::Routine Blink(Engine::Ref<Engine::Transform> icon);
    void PlaceAtBorder();
    void SetLayout(Layout layout);
};

} // namespace pell::ruk
