#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tarn::Framework::Asset {

/// A table by text key that is walked in the order its keys were first entered, which the loaders' passes observe.
/// Removing a key keeps the order of the others; entering it again puts it last. Not thread-safe.
template <class Value>
class OrderedTable {
public:
    using Entry = std::pair<std::string, Value>;

    explicit OrderedTable(std::size_t capacity = 0) { index_.reserve(capacity); }

    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    bool Contains(std::string_view key) const { return index_.find(key) != index_.end(); }

    /// The value of the key, or null.
    Value* Find(std::string_view key) {
        const auto found = index_.find(key);
        return found == index_.end() ? nullptr : &found->second->second;
    }
    const Value* Find(std::string_view key) const { return const_cast<OrderedTable*>(this)->Find(key); }

    /// Enters a new key, or replaces the value of one that is there, keeping its place.
    void Set(const std::string& key, Value value) {
        if (Value* present = Find(key)) {
            *present = std::move(value);
            return;
        }
        entries_.emplace_back(key, std::move(value));
        index_.emplace(entries_.back().first, std::prev(entries_.end()));
    }

    /// Removes the key and hands its value over; false when it is not there.
    bool Remove(std::string_view key, Value* removed = nullptr) {
        const auto found = index_.find(key);
        if (found == index_.end()) return false;
        const auto entry = found->second;
        if (removed) *removed = std::move(entry->second);
        index_.erase(found);
        entries_.erase(entry);
        return true;
    }

    void Clear() {
        index_.clear();
        entries_.clear();
    }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    /// The values in order, as they are now: a pass walks this copy, so that what it calls may change the table.
    std::vector<Value> Values() const {
        std::vector<Value> values;
        values.reserve(entries_.size());
        for (const Entry& entry : entries_) values.push_back(entry.second);
        return values;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };

    std::list<Entry> entries_;
    std::unordered_map<std::string_view, typename std::list<Entry>::iterator, Hash, std::equal_to<>> index_;
};

} // namespace Tarn::Framework::Asset
