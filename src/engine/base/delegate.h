#pragma once

#include "engine/base/object.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace Engine {

template <class Signature>
class Delegate;

/// A callback that can be compared. Two are equal when they are copies of one, or hold equal callables: the same free
/// function, the same method on the same target, or function objects whose `==` says so.
///
/// A target that is an engine object is held by reference, and once it is destroyed a call does nothing (or, where a
/// result is due, throws `NullReferenceError`). A lambda has no such guard: one that may outlive its engine object
/// captures a `Ref`, never `this`.
template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    template <class Callable>
        requires(!std::same_as<Callable, Delegate> && std::is_invocable_r_v<R, Callable&, Args...>)
    Delegate(Callable callable) : body_(std::make_shared<Holder<Callable>>(std::move(callable))) {}

    /// Binds a method to a target given as a pointer, a `Ref` or a `std::shared_ptr`.
    template <class Pointer, class Method>
        requires(std::is_member_function_pointer_v<Method>)
    Delegate(Pointer target, Method method) {
        if constexpr (std::is_convertible_v<Pointer, const Object*>) {
            *this = Delegate(Ref<std::remove_pointer_t<Pointer>>(target), method);
        } else {
            *this = Delegate(Bound<Pointer, Method>{std::move(target), method});
        }
    }

    explicit operator bool() const { return body_ != nullptr; }

    /// Throws `NullReferenceError` when empty.
    R operator()(Args... args) const {
        // The callback may overwrite this very delegate.
        const std::shared_ptr<Body> body = body_;
        if (!body) ThrowNullReference();
        return body->Call(std::forward<Args>(args)...);
    }

    bool operator==(const Delegate& other) const {
        return body_ == other.body_ || (body_ && other.body_ && body_->Equals(*other.body_));
    }

    /// The callable inside, if it is of this type.
    template <class Callable>
    const Callable* Target() const {
        const auto* holder = dynamic_cast<const Holder<Callable>*>(body_.get());
        return holder ? &holder->callable : nullptr;
    }

private:
    struct Body {
        virtual ~Body() = default;
        virtual R Call(Args... args) = 0;
        virtual bool Equals(const Body& other) const = 0;
    };

    template <class Callable>
    struct Holder final : Body {
        explicit Holder(Callable value) : callable(std::move(value)) {}

        R Call(Args... args) override { return static_cast<R>(callable(std::forward<Args>(args)...)); }

        bool Equals(const Body& other) const override {
            const auto* same = dynamic_cast<const Holder*>(&other);
            if constexpr (std::is_empty_v<Callable>) {
                return same != nullptr;
            } else if constexpr (std::equality_comparable<Callable>) {
                return same && same->callable == callable;
            } else {
                return false;
            }
        }

        Callable callable;
    };

    template <class Pointer, class Method>
    struct Bound {
        R operator()(Args... args) const {
            if constexpr (std::is_void_v<R>) {
                if (!target) return;
            }
            return static_cast<R>(((*target).*method)(std::forward<Args>(args)...));
        }
        bool operator==(const Bound&) const = default;

        Pointer target;
        Method method;
    };

    std::shared_ptr<Body> body_;
};

using Action = Delegate<void()>;

/// An ordered list of callbacks. Raising it calls those that were in it when the raising began, and an exception from
/// one of them ends it.
template <class... Args>
class Event {
public:
    using Handler = Delegate<void(Args...)>;

    /// An empty handler is ignored.
    Event& operator+=(Handler handler) {
        if (handler) Edit().push_back(std::move(handler));
        return *this;
    }

    /// Takes out the last handler that is equal, if there is one.
    Event& operator-=(const Handler& handler) {
        std::vector<Handler>& handlers = Edit();
        const auto found = std::find(handlers.rbegin(), handlers.rend(), handler);
        if (found != handlers.rend()) handlers.erase(std::next(found).base());
        return *this;
    }

    void Clear() { handlers_ = nullptr; }
    explicit operator bool() const { return handlers_ && !handlers_->empty(); }

    void operator()(Args... args) const {
        ForEach([&](const Handler& handler) { handler(args...); });
    }

    /// Hands each handler to `visit`, for a caller that guards the calls one by one.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        if (const auto handlers = handlers_) std::for_each(handlers->begin(), handlers->end(), visit);
    }

private:
    /// The list is copied only when a raising in progress shares it.
    std::vector<Handler>& Edit() {
        if (!handlers_) handlers_ = std::make_shared<std::vector<Handler>>();
        if (handlers_.use_count() > 1) handlers_ = std::make_shared<std::vector<Handler>>(*handlers_);
        return *handlers_;
    }

    std::shared_ptr<std::vector<Handler>> handlers_;
};

} // namespace Engine
