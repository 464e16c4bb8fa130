/*
 * One call registers six component types, among them the markers' own MonsterPreviewGo and the
 * mask's helper EventPermeate.
 */
#include "battle/presentation/guide_and_warning_types.h"

#include "battle/presentation/guide_mask.h"
#include "battle/presentation/monster_preview.h"
#include "battle/presentation/scroller_list.h"

namespace pell::ruk {

void RegisterGuideAndWarningTypes() {
    Engine::RegisterTypes<MonsterPreview, MonsterPreviewGo, GuideMask, EventPermeate, FingerGuide, ScrollerList>();
}

} // namespace pell::ruk
