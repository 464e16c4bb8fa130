#pragma once

#include <new>
#include <utility>

namespace Tarn::Framework::Asset {

/// Process-wide state that is never destroyed: it holds engine objects and subscriptions to the engine's own statics,
/// which may be gone by the time static destructors run. It lives in static storage, so nothing leaks.
template <class T>
union Everlasting {
    Everlasting() { ::new (&value) T(); }
    ~Everlasting() {} // NOLINT(modernize-use-equals-default): a default one would be deleted.
    Everlasting(const Everlasting&) = delete;
    Everlasting& operator=(const Everlasting&) = delete;

    T value;
};

} // namespace Tarn::Framework::Asset
