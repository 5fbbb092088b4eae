#pragma once

#include "engine/base/Ref.h"

namespace engine {

// Keeps an object alive for a scope: across a call (a listener, a key handler) that may remove it
// from the tree and drop its last other reference. Null is allowed.
class RetainScope {
public:
    explicit RetainScope(Ref* ref) : _ref(ref) {
        if (_ref) _ref->retain();
    }
    ~RetainScope() {
        if (_ref) _ref->release();
    }
    RetainScope(const RetainScope&) = delete;
    RetainScope& operator=(const RetainScope&) = delete;

private:
    Ref* _ref;
};

}  // namespace engine
