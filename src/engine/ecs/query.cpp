/*
 * Finds the archetypes that suit a query and counts, copies or picks out their entities. `Refresh`
 * caches the archetypes whose component types match, and each walk then drops those whose shared
 * values fail the filters. `CollectParts` lays the remaining ones end to end, for the calls that
 * need entities and not just a count.
 */
#include "engine/ecs/query.h"

#include "engine/ecs/world.h"

#include <algorithm>

namespace Engine {
namespace Detail {

// `Refresh` keeps the answer for good, so this may depend only on what stays fixed for an
// archetype. Filters and entity counts change, and are tested on each walk instead.
bool QueryData::Matches(const Archetype& archetype) const {
    if (archetype.IsTemplate() && !includeTemplates) return false;
    if (archetype.IsDisabled() && !includeDisabled) return false;
    for (const int type : all) {
        if (!archetype.Has(type)) return false;
    }
    for (const int type : none) {
        if (archetype.Has(type)) return false;
    }
    // An empty `any` list demands nothing, whereas `any_of` alone would return false for it.
    return any.empty() || std::any_of(any.begin(), any.end(), [&](int type) { return archetype.Has(type); });
}

bool QueryData::PassesFilter(const Archetype& archetype) const {
    return std::all_of(filters.begin(), filters.end(), [&](const std::pair<int, int>& filter) {
        return archetype.SharedValue(filter.first) == filter.second;
    });
}

// Tests only the archetypes added since the last call: with `checked` at 5 and 7 archetypes
// present, it looks at indexes 5 and 6. This relies on the world's list growing at its end without
// reordering.
void QueryData::Refresh() {
    const auto archetypes = world->Archetypes();
    for (; checked < archetypes.size(); ++checked) {
        Archetype& archetype = *archetypes[checked];
        if (Matches(archetype)) matches.push_back(&archetype);
    }
}

// Each part stores the running total before it: archetypes of 3, 0 and 4 entities give parts that
// start at 0 and 3, and the result 7.
int QueryData::CollectParts() {
    Refresh();
    parts.clear();
    int count = 0;
    for (Archetype* archetype : matches) {
        if (archetype->Count() == 0 || !PassesFilter(*archetype)) continue;
        parts.push_back({archetype, count});
        count += archetype->Count();
    }
    return count;
}

std::string QueryData::Describe() const {
    std::string text = "query of";
    for (const int type : all) text += " " + GetComponentInfo(type).name;
    if (!any.empty()) {
        text += " with any of";
        for (const int type : any) text += " " + GetComponentInfo(type).name;
    }
    if (!none.empty()) {
        text += " without";
        for (const int type : none) text += " " + GetComponentInfo(type).name;
    }
    return text;
}

IterationScope::IterationScope(World& world) : world_(world) {
    // A count rather than a flag, so the end of a nested scope leaves the outer one in force.
    ++world_.iterating_;
}

IterationScope::~IterationScope() {
    --world_.iterating_;
}

const void* SharedValueAddress(const World& world, int type, int value) {
    return world.FindSharedTable(type)->Address(value);
}

int InternSharedValue(World& world, int type, const void* value, SharedTableMaker make) {
    return world.SharedTable(type, make).Intern(value);
}

void ThrowMissingColumn(const QueryData& query, int type) {
    throw InvalidOperationError("An entity of the {} has no {}", query.Describe(), GetComponentInfo(type).name);
}

} // namespace Detail

int Query::Count() const {
    Detail::QueryData& data = Walkable();
    data.Refresh();
    int count = 0;
    for (const Archetype* archetype : data.matches) {
        if (data.PassesFilter(*archetype)) count += archetype->Count();
    }
    return count;
}

bool Query::IsEmptyIgnoringFilter() const {
    Detail::QueryData& data = Walkable();
    data.Refresh();
    return std::none_of(data.matches.begin(), data.matches.end(),
                        [](const Archetype* archetype) { return archetype->Count() > 0; });
}

// Walks rewrite the cached matches and parts without a lock, so they must not run on several
// threads at once.
Detail::QueryData& Query::Walkable() const {
    if (Jobs::InsideJob()) throw InvalidOperationError("A query is walked from the main thread, not inside a job");
    return Data();
}

// Keeps one filter per type: a second call for the same type replaces the index. The cached
// matches stay valid, since filters play no part in them.
void Query::SetFilterIndex(int type, int value) {
    for (std::pair<int, int>& filter : Data().filters) {
        if (filter.first == type) {
            filter.second = value;
            return;
        }
    }
    Data().filters.emplace_back(type, value);
}

TempArray<Entity> Query::ToEntityArray() const {
    Detail::QueryData& data = Walkable();
    const int count = data.CollectParts();
    const TempArray<Entity> entities = data.world->AllocateArray<Entity>(count);
    for (const Detail::QueryData::Part& part : data.parts) {
        std::copy(part.archetype->Entities().begin(), part.archetype->Entities().end(), entities.Data() + part.first);
    }
    return entities;
}

Entity Query::GetSingletonEntity() const {
    Detail::QueryData& data = Walkable();
    const int count = data.CollectParts();
    if (count != 1) {
        throw InvalidOperationError("The {} was asked for its one entity, but has {}", data.Describe(), count);
    }
    // Parts hold no empty archetypes, so a count of 1 means exactly one part with one entity.
    return data.parts.front().archetype->Entities().front();
}

} // namespace Engine
