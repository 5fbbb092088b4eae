/*
 * Creates listeners already in the autorelease pool; registering one retains it.
 */
#include "bridge/OnSharedPreferenceChangeListener.h"

OnSharedPreferenceChangeListener* OnSharedPreferenceChangeListener::create() {
    auto* listener = new OnSharedPreferenceChangeListener();
    listener->autorelease();
    return listener;
}
