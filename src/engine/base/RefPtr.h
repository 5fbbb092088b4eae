#pragma once

#include <cstddef>
#include <utility>

#include "engine/base/Ref.h"

namespace engine {

// An owning pointer over the engine's intrusive count: holds one reference for as long as it
// points at the object. Use it for members and locals that own; raw pointers only observe.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Shares ownership: takes a reference of its own.
    explicit RefPtr(T* object) : _object(object) {
        if (_object) _object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other._object) {}
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() {
        if (_object) _object->release();
    }

    RefPtr& operator=(const RefPtr& other) {
        reset(other._object);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(_object, std::exchange(other._object, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // Takes over the one reference the caller holds (a reader's result, a `new` object) without
    // adding another.
    static RefPtr adopt(T* object) {
        RefPtr pointer;
        pointer._object = object;
        return pointer;
    }

    // Points at object (retaining it) and drops the old one; the retain comes first so that
    // resetting to the object already held is safe.
    void reset(T* object = nullptr) {
        if (object) object->retain();
        T* old = std::exchange(_object, object);
        if (old) old->release();
    }
    // Gives up ownership without releasing: the caller now holds the reference.
    T* leak() { return std::exchange(_object, nullptr); }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a._object == b._object; }
    friend bool operator!=(const RefPtr& a, const RefPtr& b) { return a._object != b._object; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a._object == nullptr; }
    friend bool operator!=(const RefPtr& a, std::nullptr_t) { return a._object != nullptr; }

private:
    T* _object = nullptr;
};

// RefPtr<T>::adopt with the type deduced: `auto data = adoptRef(DetailDataReader::paserJson(text));`
template <typename T>
RefPtr<T> adoptRef(T* object) {
    return RefPtr<T>::adopt(object);
}

}  // namespace engine
