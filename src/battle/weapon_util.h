#pragma once

#include "battle/components/combat_components.h"

namespace pell::ruk::utils {

/// The phases of an attack clock, in 32-bit floats. Pure: the battle systems use them in their jobs on any thread.
class WeaponUtil {
public:
    /// 0 < time <= attackAllTime.
    static constexpr bool IsAttacking(const components::Weapon& weapon) {
        return 0 < weapon.time && weapon.time <= weapon.attackAllTime;
    }

    /// attackAllTime < time <= attackAllTime + coolingTime.
    static constexpr bool IsCountDown(const components::Weapon& weapon) {
        return weapon.attackAllTime < weapon.time && weapon.time <= weapon.attackAllTime + weapon.coolingTime;
    }
};

} // namespace pell::ruk::utils
