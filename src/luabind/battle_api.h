#pragma once

#include "engine/script/module.h"

// The script API of the battle: the module pell.ruk (the controller, the level and its bases, the combs, the settings
// records and the battle's records and enums) and, below it, pell.ruk.utils (the battle operations and the geometry of
// the player base). Each entry only names a member of the battle model and the native function that it reaches. Bound
// once, on the main thread, before scripts run.

namespace Tarn::LuaBind {

/// Binds pell.ruk and the modules below it, in the registry's order, under `ruk`, the module pell.ruk.
void BindBattleApi(const Engine::Script::Module& ruk);

/// The parts of it, in their order; `BindBattleApi` calls them.
void BindBattleTypes(const Engine::Script::Module& ruk);
void BindBattleUtilities(const Engine::Script::Module& utils);

/// `pell.ruk.GuideMask` and `pell.ruk.ScrollerList`, of the battle's presentation.
void BindGuideMask(const Engine::Script::Module& ruk);
void BindScrollerList(const Engine::Script::Module& ruk);

/// `pell.ruk.components.SkillType`, so that scripts can make the skill kinds that `BattleOpUtil.ReleaseSkill` takes.
void BindSkillTypes(const Engine::Script::Module& components);

} // namespace Tarn::LuaBind
