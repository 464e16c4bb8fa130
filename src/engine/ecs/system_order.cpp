/*
 * Works out the run order of a group's members. They are split by band, and each band is sorted
 * topologically: constraints become links from an earlier member to a later one, and members with
 * nothing left to wait for are taken in name order. A band whose links form a cycle throws an
 * error that spells the cycle out.
 */
#include "engine/ecs/system.h"

#include "engine/base/errors.h"

#include <algorithm>
#include <queue>
#include <unordered_map>

namespace Engine {
namespace {

/// The tie-break: shorter full names first, then by character.
bool NameBefore(const System* a, const System* b) {
    // Length decides first, so `Zed` comes before `Alpha`.
    const std::string& x = a->Name();
    const std::string& y = b->Name();
    return x.size() != y.size() ? x.size() < y.size() : x < y;
}

/// The members of one band, ordered by their constraints and then by name.
class BandOrder {
public:
    // Sorting comes first because a member's index is from then on both its identity in the links
    // and its rank in the tie-break. Every place is filled in before the first constraint is
    // added, since a constraint may name a member further on.
    explicit BandOrder(std::vector<System*> members) : members_(std::move(members)), runsBefore_(members_.size()) {
        std::sort(members_.begin(), members_.end(), NameBefore);
        for (std::size_t i = 0; i < members_.size(); ++i) place_[members_[i]->GetType().key] = i;
        for (std::size_t i = 0; i < members_.size(); ++i) AddConstraints(i);
    }

    void Append(const std::string& groupName, std::vector<System*>& order) const {
        // For each member, how many links from members not yet placed still hold it back.
        std::vector<int> waiting(members_.size(), 0);
        for (const std::vector<std::size_t>& later : runsBefore_) {
            for (const std::size_t member : later) ++waiting[member];
        }
        // Members are sorted by name, so the smallest ready index is the one the tie-break picks.
        std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (waiting[i] == 0) ready.push(i);
        }
        std::size_t placed = 0;
        while (!ready.empty()) {
            const std::size_t member = ready.top();
            ready.pop();
            order.push_back(members_[member]);
            ++placed;
            for (const std::size_t later : runsBefore_[member]) {
                if (--waiting[later] == 0) ready.push(later);
            }
        }
        // Members on a cycle, and those that wait for them, never reach zero and so are never
        // placed.
        if (placed != members_.size()) ThrowCycle(groupName, waiting);
    }

private:
    void AddConstraints(std::size_t member) {
        const SystemDeclaration& declaration = members_[member]->GetType().declaration;
        for (const TypeKey key : declaration.BeforeKeys()) Link(member, key, true);
        for (const TypeKey key : declaration.AfterKeys()) Link(member, key, false);
        if (declaration.Edge() == Band::Middle) return;
        for (std::size_t other = 0; other < members_.size(); ++other) {
            // Members with the same edge get no link from it; otherwise two `FirstInBand` members
            // would each have to precede the other. This also skips the member itself.
            if (members_[other]->GetType().declaration.Edge() == declaration.Edge()) continue;
            if (declaration.Edge() == Band::First) {
                Order(member, other);
            } else {
                Order(other, member);
            }
        }
    }

    /// A constraint on a system of another band or group, or on one the world lacks, orders nothing here.
    void Link(std::size_t member, TypeKey other, bool before) {
        const auto found = place_.find(other);
        if (found == place_.end() || found->second == member) return;
        if (before) {
            Order(member, found->second);
        } else {
            Order(found->second, member);
        }
    }

    void Order(std::size_t earlier, std::size_t later) {
        std::vector<std::size_t>& after = runsBefore_[earlier];
        // `Before` on one member and the matching `After` on the other state the same link, which
        // is kept once.
        if (std::find(after.begin(), after.end(), later) == after.end()) after.push_back(later);
    }

    /// Walks back from a member that never became ready until a member repeats: that stretch is a cycle.
    [[noreturn]] void ThrowCycle(const std::string& groupName, const std::vector<int>& waiting) const {
        std::vector<std::size_t> path;
        std::size_t member = static_cast<std::size_t>(
            std::find_if(waiting.begin(), waiting.end(), [](int count) { return count > 0; }) - waiting.begin());
        while (std::find(path.begin(), path.end(), member) == path.end()) {
            path.push_back(member);
            member = EarlierWaiting(member, waiting);
        }
        // Drops the steps that led to the cycle but are not on it. Say 0 waits for 1, while 1 and
        // 2 wait for each other: the walk gives 0, 1, 2 and then 1 again, so 0 is dropped.
        // Reversing the rest into run order gives "2 -> 1 -> 2".
        path.erase(path.begin(), std::find(path.begin(), path.end(), member));
        std::reverse(path.begin(), path.end());
        std::string cycle;
        for (const std::size_t step : path) cycle += members_[step]->Name() + " -> ";
        cycle += members_[path.front()]->Name();
        throw InvalidOperationError("The systems of {} cannot be ordered: their constraints form a cycle: {}",
                                    groupName, cycle);
    }

    // An unplaced member still has an unplaced one before it, because placing a member lowers the
    // count of all that follow it. The walk back can therefore always take another step.
    std::size_t EarlierWaiting(std::size_t member, const std::vector<int>& waiting) const {
        for (std::size_t other = 0; other < members_.size(); ++other) {
            if (waiting[other] <= 0) continue;
            const std::vector<std::size_t>& later = runsBefore_[other];
            if (std::find(later.begin(), later.end(), member) != later.end()) return other;
        }
        return member;
    }

    std::vector<System*> members_;
    std::unordered_map<TypeKey, std::size_t> place_;
    std::vector<std::vector<std::size_t>> runsBefore_; ///< For each member, those that must run after it.
};

} // namespace

std::vector<System*> Detail::OrderMembers(const std::string& groupName, std::span<System* const> members) {
    std::vector<System*> order;
    // Bands are joined in this order whatever the constraints say, as each `BandOrder` knows only
    // its own members.
    for (const Band band : {Band::First, Band::Middle, Band::Last}) {
        std::vector<System*> inBand;
        for (System* member : members) {
            if (member->GetType().declaration.GetBand() == band) inBand.push_back(member);
        }
        BandOrder(std::move(inBand)).Append(groupName, order);
    }
    return order;
}

} // namespace Engine
