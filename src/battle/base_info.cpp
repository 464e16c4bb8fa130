#include "battle/base_info.h"

#include "battle/battle_view.h"

namespace pell::ruk {

void BaseInfo::Describe(Engine::Description<BaseInfo> info) {
    info.Base<Engine::SceneComponent>().Field("teamType", &BaseInfo::teamType).Field("position", &BaseInfo::position);
}

void PlayerBaseInfo::AddComb(const Engine::Ref<Comb>& comb) {
    if (!combs) combs = Engine::List<Engine::Ref<Comb>>::New();
    combs.Add(comb);
}

// The list is shared by reference, so the linter takes this for a reader; it changes the base's combs.
// NOLINTNEXTLINE(readability-make-member-function-const)
void PlayerBaseInfo::RemoveComb(const Engine::Ref<Comb>& comb) {
    combs.Remove(comb);
}

void MonsterBaseInfo::Describe(Engine::Description<MonsterBaseInfo> info) {
    info.Base<BaseInfo>().Field("waveInfos", &MonsterBaseInfo::waveInfos);
}

bool MonsterBaseInfo::Finished() const {
    return IBattleView::Current().WaveIndex() >= waveInfos.Count();
}

void GateInfo::Describe(Engine::Description<GateInfo> info) {
    info.Base<Engine::SceneComponent>()
        .Field("position", &GateInfo::position)
        .Field("direction", &GateInfo::direction)
        .Field("isClose", &GateInfo::isClose);
}

} // namespace pell::ruk
