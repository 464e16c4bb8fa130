#pragma once

#include "engine/base/errors.h"
#include "engine/base/scope_exit.h"

namespace Tarn {

/// The base of a plain (non-scene) singleton `T`, made with its parameterless constructor on the first `Instance()`,
/// from any thread, and kept for the life of the process. Any other construction of a `T` throws `Engine::Error`.
/// `T` derives as `class Timers : public Singleton<Timers>` and keeps its constructor reachable from this class.
template <class T>
class Singleton {
public:
    static T& Instance() {
        // Once-only and thread-safe, by the language's rule for local statics.
        static T instance = MakeFirst();
        return instance;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() {
        if (makingFirst_) return;
        // Whoever constructs the first `T` by hand still gets the rule: the instance comes into being, then this
        // throws.
        Instance();
        throw Engine::Error(
            "You have tried to create a new singleton class where you should have instanced it. Replace your \"new "
            "class()\" with \"class.Instance\"");
    }

    ~Singleton() = default;

private:
    static T MakeFirst() {
        makingFirst_ = true;
        const Engine::ScopeExit done([] { makingFirst_ = false; });
        return T();
    }

    /// Per thread, as another thread may construct a `T` by hand while this one makes the instance.
    static inline thread_local bool makingFirst_ = false;
};

} // namespace Tarn
