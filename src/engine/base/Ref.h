#pragma once

namespace engine {

// Runs the two-step construction of Ref types (engine/base/Factory.h); classes with a protected
// constructor befriend it.
class Factory;

// Intrusive reference count. A new object holds one reference; release() deletes at zero.
class Ref {
public:
    void retain();
    void release();
    // Hands one reference to the current autorelease pool, released when the frame ends.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

public:
    virtual ~Ref();

private:
    unsigned int _referenceCount = 1;
};

}  // namespace engine

#define ENGINE_SAFE_RETAIN(p) \
    do {                      \
        if (p) (p)->retain(); \
    } while (0)
#define ENGINE_SAFE_RELEASE(p) \
    do {                       \
        if (p) (p)->release(); \
    } while (0)
#define ENGINE_SAFE_RELEASE_NULL(p) \
    do {                            \
        if (p) {                    \
            (p)->release();         \
            (p) = nullptr;          \
        }                           \
    } while (0)
