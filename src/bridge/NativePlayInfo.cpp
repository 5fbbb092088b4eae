/*
 * Creates play records already placed in the autorelease pool; callers retain what they keep.
 */
#include "bridge/NativePlayInfo.h"

NativePlayInfo* NativePlayInfo::create() {
    auto* info = new NativePlayInfo();
    info->autorelease();
    return info;
}
