#pragma once

#include "engine/base/errors.h"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

namespace pell::ruk::utils::PriorityQueues {

/// A binary min-heap of items by a double priority, in array form: the children of entry i are 2i + 1 and 2i + 2.
/// Ties are decided by the heap moves alone, so a run that enqueues the same sequence dequeues the same sequence.
/// Not for concurrent use.
template <class T>
class PriorityQueue {
public:
    void Enqueue(T item, double priority) {
        data.emplace_back(std::move(item), priority);
        std::size_t i = data.size() - 1;
        while (i > 0) {
            const std::size_t parent = (i - 1) / 2;
            // An entry equal to its parent stays below it.
            if (data[i].second - data[parent].second >= 0) break;
            std::swap(data[i], data[parent]);
            i = parent;
        }
    }

    /// The item of the smallest priority, removed. Throws `IndexError` when the queue is empty.
    T Dequeue() {
        CheckNotEmpty();
        T front = std::move(data.front().first);
        if (data.size() > 1) data.front() = std::move(data.back());
        data.pop_back();
        if (data.size() <= 1) return front;
        const std::size_t last = data.size() - 1;
        std::size_t p = 0;
        std::size_t c = 1;
        do {
            // The right child only when it is strictly smaller.
            if (c + 1 <= last && data[c + 1].second - data[c].second < 0) ++c;
            if (data[p].second - data[c].second <= 0) break;
            std::swap(data[p], data[c]);
            p = c;
            c = 2 * p + 1;
        } while (c <= last);
        return front;
    }

    /// Throws `IndexError` when the queue is empty.
    const T& Peek() const {
        CheckNotEmpty();
        return data.front().first;
    }

    int Count() const { return static_cast<int>(data.size()); }
    void Clear() { data.clear(); }

    /// For debugging: the entries in array order. `describe` gives an item's text.
    template <class Describe>
    std::string ToString(Describe describe) const {
        std::string text = "\nPriorityQueue Start:\n";
        for (const auto& [item, priority] : data) {
            text += fmt::format("value: {} priority: {}\n", describe(item), priority);
        }
        return text + fmt::format("count = {}\n", data.size());
    }

    std::string ToString() const requires fmt::is_formattable<T>::value {
        return ToString([](const T& item) { return fmt::format("{}", item); });
    }

    /// (item, priority) pairs, arranged as the heap.
    std::vector<std::pair<T, double>> data;

private:
    void CheckNotEmpty() const {
        if (data.empty()) Engine::ThrowIndexError(0, 0);
    }
};

} // namespace pell::ruk::utils::PriorityQueues
