/*
 * Gates the two stored attack flags by the running battle's wave index: -1 and 0 let them through,
 * 1 hides them.
 */
#include "battle/battle_records.h"

#include "battle/battle_view.h"

namespace pell::ruk {
namespace {

bool BeforeTheWaves(bool flag) {
    return IBattleView::Current().WaveIndex() <= 0 && flag;
}

} // namespace

bool SoldierArrayInfo::foundAttack() const {
    return BeforeTheWaves(foundAttack_);
}

bool SoldierArrayInfo::sufferAttack() const {
    return BeforeTheWaves(sufferAttack_);
}

} // namespace pell::ruk
