#pragma once

#include <memory>
#include <utility>

namespace engine {

// Ties callbacks to the life of their owner. The owner keeps one token as a member; a callback
// wrapped with guard() does nothing once the token is destroyed or invalidated, so an HTTP reply,
// an image completion or a timer that arrives after its screen is gone is dropped silently.
//
// Main-thread use: the guarded callback must run on the thread that destroys the owner (the main
// thread), so the check and the destruction cannot race.
class LifetimeToken {
public:
    // A copyable observer of one token's current life.
    class Weak {
    public:
        Weak() = default;
        bool expired() const { return _alive.expired(); }

    private:
        friend class LifetimeToken;
        explicit Weak(std::weak_ptr<void> alive) : _alive(std::move(alive)) {}
        std::weak_ptr<void> _alive;
    };

    LifetimeToken() : _alive(std::make_shared<char>(0)) {}
    // A copy is a new owner's token: it shares nothing with the original.
    LifetimeToken(const LifetimeToken&) : LifetimeToken() {}
    LifetimeToken& operator=(const LifetimeToken&) { return *this; }
    ~LifetimeToken() = default;

    Weak weak() const { return Weak(_alive); }

    // Drops every callback guarded so far; callbacks guarded afterwards are tied to a fresh life, so
    // an owner can cancel outstanding replies and keep working.
    void invalidate() { _alive = std::make_shared<char>(0); }

    // Wraps fn so that calling the result does nothing once this token's current life has ended.
    // The result converts to any std::function whose arguments fn accepts.
    template <typename F>
    auto guard(F fn) const {
        return [alive = std::weak_ptr<void>(_alive), fn = std::move(fn)](auto&&... args) mutable {
            if (!alive.expired()) fn(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<void> _alive;
};

}  // namespace engine
