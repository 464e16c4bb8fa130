#pragma once

#include "battle/base_info.h"
#include "engine/base/list.h"
#include "engine/base/math.h"

#include <map>
#include <memory>

namespace pell::ruk::utils {

/// The way points of the monsters of each home base: the route a monster base's wave walks towards the player base,
/// stored when the wave is sent and read by the marching systems. The table lives as long as the process and keeps
/// the routes of earlier battles. Main thread only; the systems copy what their jobs need.
class MarchUtil {
public:
    class WayPointInfo {
    public:
        /// The dirty flag, cleared by this read: the march input system takes a new route once.
        bool Dirty() { return std::exchange(dirty, false); }
        void SetDirty(bool value) { dirty = value; }

        /// World positions in walking order.
        Engine::List<Engine::Vector3> wayPoints;
        bool dirty = false;
    };

    /// Null when no route of that base id was ever stored.
    static std::shared_ptr<WayPointInfo> GetWayPointInfo(int baseInfoId);
    static Engine::List<Engine::Vector3> GetWayPoints(int baseInfoId);

    /// Stores the list itself, not a copy, and marks the record dirty.
    static void AddWayPoints(int baseInfoId, Engine::List<Engine::Vector3> wayPoints);

    /// A base path from a monster base to the player base, both included: the positions of its bases but the last.
    /// Paths of fewer than three bases are ignored.
    static void AddWayPoints(int baseInfoId, const Engine::List<Engine::Ref<BaseInfo>>& bases);

private:
    static inline std::map<int, std::shared_ptr<WayPointInfo>> wayPointInfos;
};

} // namespace pell::ruk::utils
