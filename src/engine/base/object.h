#pragma once

#include "engine/base/errors.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>

namespace Engine {

class Object;
class Type;
template <class T>
class Ref;

namespace Detail {

/// What references point at. It outlives its object for as long as one of them is left.
struct Anchor {
    Object* object;
    int id;
    std::uint32_t holders = 1; ///< Every reference, and the object itself.
    bool alive = true;
};

void ReleaseLast(Anchor* anchor) noexcept;

inline void Release(Anchor* anchor) noexcept {
    if (anchor && --anchor->holders <= 1) ReleaseLast(anchor);
}

struct Factory;

} // namespace Detail

/// The base of everything that the engine counts references to: scene objects, components and assets. Main thread
/// only. An object comes from `Make` and ends when its last `Ref` goes, or when it is destroyed. A destroyed object's
/// destructor runs at the end of that frame, whoever still refers to it; so its own references go and no cycle
/// survives, while `this` stays valid for the rest of the call that destroyed it.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    virtual const std::string& Name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }

    /// Unique in the process, and rising in the order of creation.
    int InstanceId() const { return anchor_->id; }
    const Type& GetType() const { return *type_; }
    bool IsDestroyed() const { return !anchor_->alive; }
    int ReferenceCount() const { return static_cast<int>(anchor_->holders) - 1; }

    /// Runs the destructors of the objects destroyed so far. The frame loop calls it after each frame.
    static void FreeDestroyed();

    /// How many objects exist: made and not yet freed, destroyed ones included until the end of their frame.
    static int LiveCount();

protected:
    Object();

    /// The destroy step. References to the object still hold while it runs.
    virtual void OnDestroy() {}

    /// What `DestroyImmediate` does before it marks the object. Scene objects add their hierarchy to it.
    virtual void TearDown();

    /// Makes every reference false, without a destroy step.
    void MarkDestroyed();

private:
    template <class T>
    friend class Ref;
    friend struct Detail::Factory;
    friend void DestroyImmediate(const Ref<Object>& object);

    Detail::Anchor* anchor_;
    const Type* type_ = nullptr;
    std::string name_;
    bool tearingDown_ = false;
};

/// A counted reference to an engine object, for the main thread. A reference to nothing or to a destroyed object is
/// false and equal to `nullptr`, and going through it throws `NullReferenceError`. `T` may be incomplete.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : Ref(object ? static_cast<const Object*>(object)->anchor_ : nullptr) {}
    Ref(const Ref& other) : Ref(other.anchor_) {}
    Ref(Ref&& other) noexcept : anchor_(std::exchange(other.anchor_, nullptr)) {}

    template <class Derived>
        requires(!std::same_as<Derived, T> && std::convertible_to<Derived*, T*>)
    Ref(const Ref<Derived>& other) : Ref(other.anchor_) {}

    ~Ref() { Detail::Release(anchor_); }

    Ref& operator=(Ref other) noexcept {
        std::swap(anchor_, other.anchor_);
        return *this;
    }

    explicit operator bool() const { return anchor_ && anchor_->alive; }
    T* Get() const { return *this ? static_cast<T*>(anchor_->object) : nullptr; }
    T* operator->() const { return &**this; }

    T& operator*() const {
        if (!*this) ThrowNullReference();
        return *static_cast<T*>(anchor_->object);
    }

    /// The same object as a `U`, or nothing when it is none.
    template <class U>
    Ref<U> As() const {
        return dynamic_cast<U*>(Get());
    }

    /// The object's `InstanceId`, also after it was destroyed; 0 for nothing. The key to use in tables.
    int InstanceId() const { return anchor_ ? anchor_->id : 0; }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return (*this ? anchor_ : nullptr) == (other ? other.anchor_ : nullptr);
    }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return !*this; }

private:
    template <class U>
    friend class Ref;

    explicit Ref(Detail::Anchor* anchor) : anchor_(anchor) {
        if (anchor_) ++anchor_->holders;
    }

    Detail::Anchor* anchor_ = nullptr;
};

/// Destroys the object at the end of this frame's late update. Nothing happens to one that is missing or destroyed.
void Destroy(const Ref<Object>& object);
void DestroyImmediate(const Ref<Object>& object);

/// Carries out the requests of `Destroy`. The frame loop calls it.
void DestroyRequested();

} // namespace Engine
