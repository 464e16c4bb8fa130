#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <type_traits>

namespace Engine::Detail {

/// The values of one shared component type that the world has seen, by index. A value keeps its index for the life
/// of the world, so that archetypes can name it.
class SharedTableBase {
public:
    virtual ~SharedTableBase() = default;
    virtual const void* Address(int index) const = 0;
    virtual int Find(const void* value) const = 0;
    virtual int Intern(const void* value) = 0;
    virtual std::uint64_t Digest(int index) const = 0;
};

template <class T>
class SharedTable final : public SharedTableBase {
public:
    const void* Address(int index) const override { return &values_[static_cast<std::size_t>(index)]; }

    int Find(const void* value) const override {
        const T& wanted = *static_cast<const T*>(value);
        for (std::size_t i = 0; i < values_.size(); ++i) {
            if (values_[i] == wanted) return static_cast<int>(i);
        }
        return -1;
    }

    int Intern(const void* value) override {
        const int found = Find(value);
        if (found >= 0) return found;
        values_.push_back(*static_cast<const T*>(value));
        return static_cast<int>(values_.size()) - 1;
    }

    std::uint64_t Digest(int index) const override;

private:
    std::deque<T> values_; ///< A deque, so that a value keeps its address while others are added.
};

using SharedTableMaker = std::unique_ptr<SharedTableBase> (*)();

template <class T>
std::unique_ptr<SharedTableBase> MakeSharedTable() {
    return std::make_unique<SharedTable<T>>();
}

std::uint64_t DigestBytes(const void* data, std::size_t size, std::uint64_t hash = 0xcbf29ce484222325ULL);

template <class T>
std::uint64_t SharedTable<T>::Digest(int index) const {
    if constexpr (std::is_trivially_copyable_v<T>) {
        return DigestBytes(&values_[static_cast<std::size_t>(index)], sizeof(T));
    } else {
        return static_cast<std::uint64_t>(index);
    }
}

} // namespace Engine::Detail
