#pragma once

#include "battle/level_info.h"

namespace pell::ruk {

/// Gives every monster base of `level` new waves drawn from the level's wave table and the battle's random source:
/// each level wave's soldiers are split among the monster bases, each base's share is drawn kind by kind from the
/// wave's weights, and each base gets a random extra delay. Kinds that are not unlocked are dropped. Nothing changes
/// when the level has no base, no wave or no unlocked monster, or holds only `playerBase`.
///
/// Every base but one must be a monster base. Throws `ArgumentError` for a level that has more monster bases than
/// that, or a wave with a negative soldier count, or with soldiers and no weights; the level and the random source are
/// then as they were. Main thread only.
void WaveInfoRandom(LevelInfo& level, const Engine::Ref<PlayerBaseInfo>& playerBase);

} // namespace pell::ruk
