/*
 * Holds the list of registered system types and runs systems: an update tests whether the system
 * should run, then calls its body. A group is itself a system whose body updates its members, so
 * nested groups take the same path. Adding a member only clears a flag; the next read of the
 * members sorts them.
 */
#include "engine/ecs/system.h"

#include "engine/base/log.h"
#include "engine/ecs/world.h"

#include <algorithm>

namespace Engine {
namespace {

std::vector<const SystemType*>& Registered() {
    static std::vector<const SystemType*> types;
    return types;
}

} // namespace

void RegisterSystemType(const SystemType& type) {
    std::vector<const SystemType*>& types = Registered();
    if (std::find(types.begin(), types.end(), &type) == types.end()) types.push_back(&type);
}

std::span<const SystemType* const> RegisteredSystemTypes() {
    return Registered();
}

System::~System() = default;

float System::DeltaTime() const {
    return world_->DeltaTime();
}

bool System::ShouldRun() const {
    if (!enabled_) return false;
    if (type_->declaration.IsAlwaysUpdate() || queries_.empty()) return true;
    return std::any_of(queries_.begin(), queries_.end(),
                       [](const Query& query) { return !query.IsEmptyIgnoringFilter(); });
}

void System::Update() {
    if (!ShouldRun()) return;
    try {
        // An exception caught here ends this system's update only, so a group goes on to its next
        // member.
        OnUpdate();
    } catch (const std::exception& error) {
        Log::Error("{}: {}", Name(), error.what());
    }
}

Query System::RegisterQuery(const QueryDescription& description) {
    const Query query = world_->CreateQuery(description);
    queries_.push_back(query);
    return query;
}

std::span<System* const> SystemGroup::Members() {
    if (!sorted_) SortSystems();
    return members_;
}

void SystemGroup::AddSystem(System& system) {
    if (std::find(members_.begin(), members_.end(), &system) != members_.end()) return;
    members_.push_back(&system);
    sorted_ = false;
}

void SystemGroup::RemoveSystem(System& system) {
    std::erase(members_, &system);
}

void SystemGroup::SortSystems() {
    // When ordering throws, the flag stays false and the next read sorts again.
    members_ = Detail::OrderMembers(Name(), members_);
    sorted_ = true;
}

void SystemGroup::OnUpdate() {
    // By position: a member may add systems to this group, which then run from the next frame on.
    const std::span<System* const> members = Members();
    // Reads `members_` afresh each time, since an added system may reallocate the vector that the
    // span views.
    for (std::size_t i = 0, count = members.size(); i < count; ++i) members_[i]->Update();
}

} // namespace Engine
