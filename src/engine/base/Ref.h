#pragma once

namespace engine {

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

// The usual factory shape: new, init, autorelease; null (and the object deleted) when init fails.
template <typename T, typename... Args>
T* createAutoreleased(bool (T::*init)(Args...), Args... args) {
    T* object = new T();
    if ((object->*init)(args...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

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

// CREATE_FUNC(T): static T* create() running bool init().
#define CREATE_FUNC(T)                 \
    static T* create() {               \
        T* object = new T();           \
        if (object->init()) {          \
            object->autorelease();     \
            return object;             \
        }                              \
        delete object;                 \
        return nullptr;                \
    }
