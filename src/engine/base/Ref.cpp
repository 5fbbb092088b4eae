/*
 * Implements the intrusive count and the pool that postpones releases. An object starts at one,
 * and the release that reaches zero deletes it.
 */
#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(_referenceCount > 0 && "retain on a released object");
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0 && "release on a released object");
    // The object may be gone after this, so callers must not touch it unless they hold another
    // reference.
    if (--_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    // Adds no reference: the pool's clear() later drops one the caller held.
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

void AutoreleasePool::clear() {
    // Swap first: a destructor may autorelease new objects, which belong to the next frame.
    std::vector<Ref*> releasing;
    releasing.swap(_objects);
    for (Ref* object : releasing) {
        object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    for (const Ref* held : _objects) {
        if (held == object) return true;
    }
    return false;
}

PoolManager* PoolManager::getInstance() {
    static PoolManager instance;
    return &instance;
}

}  // namespace engine
