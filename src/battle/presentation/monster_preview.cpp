/*
 * Warns of incoming waves with markers at the screen border. MonsterPreview puts a canvas into the
 * interface when it starts, then copies one marker into it for each warning and sets the marker's
 * end. The marker turns the base's cell into a ground point and chooses its icons once; after
 * that, each update projects the screen's border onto the battlefield and moves the marker to
 * where the line to the base crosses it. Both icons take their colour from the marker's one clock,
 * so they blink in step.
 */
#include "battle/presentation/monster_preview.h"

#include "battle/area_util.h"
#include "battle/battle.h"
#include "battle/battle_op_util.h"
#include "battle/math_util.h"
#include "battle/settings.h"
#include "battle/ui_camera.h"
#include "engine/base/log.h"
#include "engine/render/graphics.h"
#include "engine/scene/template.h"
#include "engine/scene/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "ui/oskal_root.h"

#include <cmath>

namespace pell::ruk {
namespace {

using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;

/// Where the warning canvas goes in the interface.
constexpr std::string_view kLayer = "BaseLayer0";

/// Where a layout group goes: the kind to add, the kind to take away.
template <class Wanted, class Unwanted>
void UseLayoutGroup(SceneObject& marker) {
    // The unwanted group goes at once, not at some later point, so that it is already off the
    // object when the wanted one is added.
    if (const Ref<Unwanted> unwanted = marker.GetComponent<Unwanted>()) Engine::DestroyImmediate(unwanted);
    // PlaceAtBorder comes here every frame it finds a crossing, so a marker that stays at the same
    // kind of border must leave without touching its group.
    if (marker.GetComponent<Wanted>()) return;
    const Ref<Wanted> group = marker.AddComponent<Wanted>();
    // The icons keep their own width and height; the group only arranges them.
    group->childControlWidth = false;
    group->childControlHeight = false;
    group->SetDirty();
}

/// The layer "BaseLayer0" of the interface root's canvas, or null with one warning when there is none.
Ref<SceneObject> InterfaceLayer() {
    const Ref<OskalRoot> root = OskalRoot::Instance;
    // A missing root and a root without a canvas end in the same warning.
    const Ref<Engine::Canvas> rootCanvas = root ? root->m_Canvas : nullptr;
    if (!rootCanvas) {
        Engine::Log::Warning("There is no interface root, so incoming monsters are not shown.");
        return nullptr;
    }
    Ref<SceneObject> layer = rootCanvas->Owner()->FindChild(kLayer);
    if (!layer) Engine::Log::Warning("The interface root has no \"{}\", so incoming monsters are not shown.", kLayer);
    return layer;
}

} // namespace

void MonsterPreview::Describe(Engine::Description<MonsterPreview> preview) {
    preview.Base<Engine::SceneComponent>()
        .Field("canvasPrefab", &MonsterPreview::canvasPrefab)
        .Field("previewDuration", &MonsterPreview::previewDuration);
}

void MonsterPreview::OnStart() {
    // This is the child of the template itself, not of the canvas made below. It is switched off
    // before the canvas is copied, so that the pattern does not show there as a marker of its own.
    previewPrefab = (*canvasPrefab).FindChild("MonsterPreview");
    (*previewPrefab).SetActive(false);
    // The global setting replaces whatever duration the template gave.
    previewDuration = (*Setting::LoadGlobalSetting()).channelMonsterWarnningDuration;
    const Ref<SceneObject> layer = InterfaceLayer();
    // The canvas then stays null, which is how MonsterWarnning knows that it has nothing to do.
    if (!layer) return;
    canvas = Engine::Instantiate(canvasPrefab, layer->GetTransform())->GetTransform();
}

// The canvas lies in the interface, outside the battle's scene, so it goes with the component that made it.
void MonsterPreview::OnDestroy() {
    if (canvas) Engine::Destroy(canvas->Owner());
    canvas = nullptr;
}

void MonsterPreview::MonsterWarnning(const Engine::List<SoldierType>& soldierTypes, int count,
                                     Engine::Vector2Int areaPosition) {
    if (!canvas) return;
    const Ref<SceneObject> marker = Engine::Instantiate(previewPrefab, canvas);
    // The pattern was switched off in OnStart, so each copy has to be switched on. Init comes
    // after this because it uses the icon references that OnWake fills.
    marker->SetActive(true);
    // Its end is set before it is filled in, so that a marker whose kinds cannot be read still goes.
    CallLater([marker] { Engine::Destroy(marker); }, previewDuration);
    (*marker->GetComponent<MonsterPreviewGo>()).Init(soldierTypes, count, areaPosition);
}

void MonsterPreviewGo::Describe(Engine::Description<MonsterPreviewGo> marker) {
    marker.Base<Engine::SceneComponent>();
}

void MonsterPreviewGo::OnWake() {
    melee = GetTransform()->Find("Melee");
    remotely = GetTransform()->Find("Remotely");
    rectTransform = Engine::RectOf(*Owner());
}

void MonsterPreviewGo::Init(const Engine::List<SoldierType>& soldierTypes, int /*count*/,
                            Engine::Vector2Int posistion) {
    areaPosition = posistion;
    const Vector2 middle = utils::MathUtil::HexagoIndex2Position(areaPosition, utils::AreaUtil::radius);
    // The flat position's second coordinate becomes depth, with the height at 0: a middle of (3,
    // 5) gives (3, 0, 5).
    wpos = {middle.x, 0, middle.y};

    // One soldier of a category is enough to show its icon, and more of them change nothing: two
    // melee and one ranged soldier show both icons. An empty list hides both, and no blink starts.
    bool anyMelee = false;
    bool anyRanged = false;
    for (const SoldierType type : soldierTypes) {
        const WeaponType weapon = (*Setting::LoadSoldierSetting(type)).weaponType;
        const WeaponCategory category = (*Setting::LoadWeaponSetting(weapon)).weaponCategory;
        anyMelee = anyMelee || category == WeaponCategory::kMelee;
        anyRanged = anyRanged || category == WeaponCategory::kRemotely;
    }
    (*melee).Owner()->SetActive(anyMelee);
    (*remotely).Owner()->SetActive(anyRanged);
    if (anyMelee) StartRoutine(Blink(melee));
    if (anyRanged) StartRoutine(Blink(remotely));
}

Engine::Routine MonsterPreviewGo::Blink(Ref<Engine::Transform> icon) {
    const Ref<Engine::Graphic> image = icon->Owner()->GetComponent<Engine::Graphic>();
    // An icon without a graphic ends its routine at once. The red share is the fraction of the
    // marker's age, so at 2.25 seconds it is 0.25, and it drops back to 0 at 3.
    while (image) {
        // From black to red once a second.
        image->SetColor({std::fmod(activeTime, 1.0F), 0, 0, 1});
        co_await Engine::NextFrame{};
    }
}

void MonsterPreviewGo::OnUpdate() {
    activeTime += Engine::Time::DeltaTime();
    PlaceAtBorder();
}

// Works in two spaces: the crossing is sought on the battlefield, then carried through screen
// pixels into the parent's rectangle, where the marker is anchored. When no border reports a
// crossing, the marker keeps its last place and layout.
void MonsterPreviewGo::PlaceAtBorder() {
    using utils::BattleOpUtil;
    // Read afresh each frame, as are the corners, so the marker follows a moving camera or a
    // changed screen size.
    const auto w = static_cast<float>(Engine::Screen::Width());
    const auto h = static_cast<float>(Engine::Screen::Height());
    const Vector3 topLeft = BattleOpUtil::ScreenPos2BattleWorldPos({0, h});
    const Vector3 bottomLeft = BattleOpUtil::ScreenPos2BattleWorldPos({0, 0});
    const Vector3 topRight = BattleOpUtil::ScreenPos2BattleWorldPos({w, h});
    const Vector3 bottomRight = BattleOpUtil::ScreenPos2BattleWorldPos({w, 0});

    struct Border {
        Vector3 from;
        Vector3 to;
        Vector2 offset;
        Layout layout;
    };
    // The borders run clockwise from the left one, and each offset points inwards. A crossing on
    // the top border at (120, 400) in the parent's rectangle puts the marker at (120, 350).
    const Border borders[] = {
        {bottomLeft, topLeft, {kBorderInset, 0}, Layout::kVertical},
        {topLeft, topRight, {0, -kBorderInset}, Layout::kHorizontal},
        {topRight, bottomRight, {-kBorderInset, 0}, Layout::kVertical},
        {bottomRight, bottomLeft, {0, kBorderInset}, Layout::kHorizontal},
    };
    for (const Border& border : borders) {
        Vector3 crossing{};
        // The line starts at the world's origin. The first border that it crosses wins, so for a
        // crossing reported at the top left corner by two borders, the left one decides the
        // layout.
        if (!utils::MathUtil::TryGetIntersectPoint({}, wpos, border.from, border.to, crossing)) continue;
        const Ref<Engine::Camera> camera = Battle::EngineMainCamera();
        const Ref<Engine::RectTransform> parent = Engine::RectOf(*Owner()->Parent());
        if (!camera || !parent) return;
        // The battle camera turns the ground point into pixels, and the interface camera turns
        // those pixels into the parent's units; the two cameras must not be swapped.
        const Vector3 screen = camera->WorldToScreen(crossing);
        Vector2 local{};
        Engine::ScreenPointToLocalPointInRectangle(*parent, {screen.x, screen.y}, ruk::Detail::UiCamera(), local);
        (*rectTransform).SetAnchoredPosition(local + border.offset);
        SetLayout(border.layout);
        return;
    }
}

void MonsterPreviewGo::SetLayout(Layout layout) {
    if (layout == Layout::kHorizontal) {
        UseLayoutGroup<Engine::HorizontalLayoutGroup, Engine::VerticalLayoutGroup>(*Owner());
    } else {
        UseLayoutGroup<Engine::VerticalLayoutGroup, Engine::HorizontalLayoutGroup>(*Owner());
    }
}

} // namespace pell::ruk
