#pragma once

#include "engine/base/math.h"
#include "engine/base/object.h"

#include <optional>

namespace pell::ruk {

class Comb;

/// What the battle model reads of the battle that runs now: the wave index and the combs that stand on the small grid.
/// The battle controller installs itself as the view while it lives and removes itself when it goes; it owns the view.
/// Main thread only.
class IBattleView {
public:
    virtual ~IBattleView() = default;

    /// The index of the level wave under way; -1 before the first.
    virtual int WaveIndex() const = 0;

    /// The first placed comb, in the order they landed, whose small-grid cell is `cell`; nothing when none is.
    virtual Engine::Ref<Comb> GetComb(Engine::Vector2Int cell) const = 0;

    /// The world position of the scene object of that comb; nothing when no comb stands on `cell`.
    virtual std::optional<Engine::Vector3> CombWorldPosition(Engine::Vector2Int cell) const = 0;

    /// The view of the battle controller. Throws `NullReferenceError` while there is none.
    static const IBattleView& Current();
    static bool HasCurrent();

    /// Installs `view`, or removes the current one for null.
    static void SetCurrent(const IBattleView* view);
};

} // namespace pell::ruk
