#include "bridge/SharedPreferences.h"

#include "engine/base/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"

SharedPreferences* SharedPreferences::getInstance() {
    // Never destroyed: host threads may still post after static destruction would have begun.
    static SharedPreferences* instance = new SharedPreferences();
    return instance;
}

void SharedPreferences::registerOnSharedPreferenceChangeListener(OnSharedPreferenceChangeListener* listener) {
    if (listener) _listeners.pushBack(listener);
}

void SharedPreferences::unregisterOnSharedPreferenceChangeListener(OnSharedPreferenceChangeListener* listener) {
    if (listener) _listeners.eraseObject(listener);
}

void SharedPreferences::dispatchChange(const std::string& key) {
    engine::log("SharedPreferences::dispatchChange key: %s ", key.c_str());
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([this, key] { deliver(key); });
}

void SharedPreferences::deliver(const std::string& key) {
    // A copy: a callback may register or unregister listeners (a screen built or destroyed).
    engine::Vector<OnSharedPreferenceChangeListener*> listeners = _listeners;
    for (OnSharedPreferenceChangeListener* listener : listeners) {
        listener->onSharedPreferenceChanged(key);
    }
}
