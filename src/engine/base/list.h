#pragma once

#include "engine/base/errors.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Engine {

/// A list that native code and scripts share: held by reference, so copies see each other's changes, and nullable.
/// Using a null list throws `NullReferenceError`, and an index outside it `IndexError`. A loop whose body may change
/// the list (by running a script, for one) goes by index or over a copy of `Items()`.
template <class T>
class List {
public:
    using value_type = T;

    /// The null list. `New` makes an empty one.
    List() = default;
    List(std::nullptr_t) {}
    explicit List(std::vector<T> items) : items_(std::make_shared<std::vector<T>>(std::move(items))) {}
    List(std::initializer_list<T> items) : List(std::vector<T>(items)) {}

    static List New() { return List(std::vector<T>()); }

    explicit operator bool() const { return items_ != nullptr; }

    /// Whether both are the same list, not whether they hold the same.
    bool operator==(const List&) const = default;
    const void* Identity() const { return items_.get(); }

    std::vector<T>& Items() const {
        if (!items_) ThrowNullReference();
        return *items_;
    }

    int Count() const { return static_cast<int>(Items().size()); }
    decltype(auto) operator[](int index) const { return At(Items(), index); }
    auto begin() const { return Items().begin(); }
    auto end() const { return Items().end(); }

    /// -1 when the list does not hold it.
    int IndexOf(const T& item) const {
        const auto found = std::find(begin(), end(), item);
        return found == end() ? -1 : static_cast<int>(found - begin());
    }

    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    void Add(T item) const { Items().push_back(std::move(item)); }
    void Clear() const { Items().clear(); }

    void Insert(int index, T item) const {
        if (index < 0 || index > Count()) ThrowIndexError(index, Items().size());
        Items().insert(begin() + index, std::move(item));
    }

    void RemoveAt(int index) const {
        if (index < 0 || index >= Count()) ThrowIndexError(index, Items().size());
        Items().erase(begin() + index);
    }

    /// Removes the first equal item and tells whether there was one.
    bool Remove(const T& item) const {
        const int index = IndexOf(item);
        if (index >= 0) RemoveAt(index);
        return index >= 0;
    }

private:
    std::shared_ptr<std::vector<T>> items_;
};

} // namespace Engine
