#pragma once

#include "engine/base/delegate.h"
#include "engine/base/errors.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <span>
#include <vector>

namespace Tarn::Core::Collections {

/// An ordered list of callbacks that any thread may join or leave: each change copies the current list and publishes
/// the copy with a compare-and-swap, retrying until no other change came between. Raising it calls those that were in
/// it when the raising began.
template <class... Args>
class AtomicEvent {
public:
    using Handler = Engine::Delegate<void(Args...)>;

    AtomicEvent() = default;
    AtomicEvent(const AtomicEvent&) = delete;
    AtomicEvent& operator=(const AtomicEvent&) = delete;

    /// An empty handler is ignored.
    AtomicEvent& operator+=(Handler handler) {
        if (handler) Publish([&](Handlers& handlers) { handlers.push_back(handler); });
        return *this;
    }

    /// Takes out the last handler that is equal, if there is one.
    AtomicEvent& operator-=(const Handler& handler) {
        Publish([&](Handlers& handlers) {
            const auto found = std::find(handlers.rbegin(), handlers.rend(), handler);
            if (found != handlers.rend()) handlers.erase(std::next(found).base());
        });
        return *this;
    }

    explicit operator bool() const {
        const std::shared_ptr<const Handlers> handlers = Load();
        return handlers && !handlers->empty();
    }

    void operator()(Args... args) const {
        if (const std::shared_ptr<const Handlers> handlers = Load()) {
            for (const Handler& handler : *handlers) handler(args...);
        }
    }

private:
    using Handlers = std::vector<Handler>;

    // The atomic operations on a plain shared pointer, rather than `std::atomic<std::shared_ptr>`: GCC 12 builds the
    // latter on a lock bit that the thread sanitizer cannot see, and every run under it would report races.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    std::shared_ptr<const Handlers> Load() const {
        return std::atomic_load(&handlers_);
    }

    template <class Edit>
    void Publish(Edit edit) {
        std::shared_ptr<const Handlers> current = Load();
        for (;;) {
            auto next = current ? std::make_shared<Handlers>(*current) : std::make_shared<Handlers>();
            edit(*next);
            if (std::atomic_compare_exchange_weak(&handlers_, &current,
                                                  std::shared_ptr<const Handlers>(std::move(next)))) {
                return;
            }
        }
    }
#pragma GCC diagnostic pop

    std::shared_ptr<const Handlers> handlers_;
};

/// A list that tells its subscribers of every change, after the change. `onChanged` follows every other notification;
/// a change that changes nothing (a write of an equal value, a clear of an empty list, a removal of what is not there)
/// tells nothing. Joining and leaving `onChanged` and `onReplaced` is safe from any thread; the rest is for one thread
/// at a time. Index errors are `Engine::IndexError`.
template <class T>
class ObservableList {
public:
    using value_type = T;

    ObservableList() = default;
    ObservableList(const ObservableList&) = delete;
    ObservableList& operator=(const ObservableList&) = delete;

    int Count() const { return static_cast<int>(_list.size()); }
    bool IsReadOnly() const { return false; }

    const T& operator[](int index) const { return Engine::At(_list, index); }

    /// The indexer's write. The value is stored even when it equals the old one, but then nothing is told.
    void Set(int index, T item) {
        T& slot = Engine::At(_list, index);
        const bool changed = !(slot == item);
        slot = std::move(item);
        if (!changed) return;
        // Handlers get copies, since they may change the list under their arguments.
        if (onReplaced) onReplaced(index, T(slot));
        onChanged();
    }

    void Add(T item) {
        _list.push_back(std::move(item));
        if (onAdded) onAdded(T(_list.back()));
        onChanged();
    }

    void Insert(int index, T item) {
        if (index < 0 || index > Count()) Engine::ThrowIndexError(index, _list.size());
        const auto inserted = _list.insert(_list.begin() + index, std::move(item));
        if (onAdded) onAdded(T(*inserted));
        onChanged();
    }

    /// Removes the first equal item and tells whether there was one.
    bool Remove(const T& item) {
        const int index = IndexOf(item);
        if (index < 0) return false;
        RemoveAt(index);
        return true;
    }

    /// An index at or past the end does nothing; a negative one is an error.
    void RemoveAt(int index) {
        if (index < 0) Engine::ThrowIndexError(index, _list.size());
        if (index >= Count()) return;
        T removed = std::move(_list[static_cast<std::size_t>(index)]);
        _list.erase(_list.begin() + index);
        onRemoved(removed);
        onChanged();
    }

    void Clear() {
        if (_list.empty()) return;
        _list.clear();
        onCleared();
        onChanged();
    }

    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    /// -1 when the list does not hold it.
    int IndexOf(const T& item) const {
        const auto found = std::find(_list.begin(), _list.end(), item);
        return found == _list.end() ? -1 : static_cast<int>(found - _list.begin());
    }

    /// Copies the items into `array` from `arrayIndex` on, which must leave room for all of them.
    void CopyTo(std::span<T> array, int arrayIndex) const {
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) > array.size()) {
            Engine::ThrowIndexError(arrayIndex, array.size());
        }
        if (array.size() - static_cast<std::size_t>(arrayIndex) < _list.size()) {
            throw Engine::ArgumentError("The array has no room for {} items from {} on.", _list.size(), arrayIndex);
        }
        std::copy(_list.begin(), _list.end(), array.begin() + arrayIndex);
    }

    auto begin() const { return _list.begin(); }
    auto end() const { return _list.end(); }

    AtomicEvent<> onChanged;
    Engine::Event<> onCleared;
    Engine::Event<const T&> onAdded;
    Engine::Event<const T&> onRemoved;
    AtomicEvent<int, const T&> onReplaced;

private:
    std::vector<T> _list;
};

} // namespace Tarn::Core::Collections
