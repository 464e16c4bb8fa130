/*
 * Keeps one route record per base id in a table shared by the whole process. Both ways of storing
 * a route end in the overload that takes positions, which replaces the list and raises the dirty
 * flag.
 */
#include "battle/march_util.h"

#include "engine/scene/scene_object.h"

namespace pell::ruk::utils {

std::shared_ptr<MarchUtil::WayPointInfo> MarchUtil::GetWayPointInfo(int baseInfoId) {
    const auto found = wayPointInfos.find(baseInfoId);
    return found == wayPointInfos.end() ? nullptr : found->second;
}

Engine::List<Engine::Vector3> MarchUtil::GetWayPoints(int baseInfoId) {
    const std::shared_ptr<WayPointInfo> info = GetWayPointInfo(baseInfoId);
    return info ? info->wayPoints : nullptr;
}

void MarchUtil::AddWayPoints(int baseInfoId, Engine::List<Engine::Vector3> wayPoints) {
    // A reference to the table's slot, so filling it stores the record. An existing record is
    // reused, and whoever holds it sees the new route.
    std::shared_ptr<WayPointInfo>& info = wayPointInfos[baseInfoId];
    if (!info) info = std::make_shared<WayPointInfo>();
    info->wayPoints = std::move(wayPoints);
    info->dirty = true;
}

void MarchUtil::AddWayPoints(int baseInfoId, const Engine::List<Engine::Ref<BaseInfo>>& bases) {
    constexpr int kShortestRoute = 3;
    if (bases.Count() < kShortestRoute) return;
    Engine::List<Engine::Vector3> positions = Engine::List<Engine::Vector3>::New();
    // Three bases give two way points; the player base is left out.
    for (int i = 0; i + 1 < bases.Count(); ++i) positions.Add(bases[i]->GetTransform()->Position());
    AddWayPoints(baseInfoId, std::move(positions));
}

} // namespace pell::ruk::utils
