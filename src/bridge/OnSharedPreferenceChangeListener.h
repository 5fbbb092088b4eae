#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

// A reference-counted holder of one callback that receives the key of a changed preference.
// A screen owns one, binds it to its own handler, and registers it with SharedPreferences.
class OnSharedPreferenceChangeListener : public engine::Ref {
public:
    using Callback = std::function<void(const std::string& key)>;

    static OnSharedPreferenceChangeListener* create();
    bool init() { return true; }

    void setCallback(Callback callback) { _callback = std::move(callback); }
    void onSharedPreferenceChanged(const std::string& key) const {
        if (_callback) _callback(key);
    }

private:
    Callback _callback;
};
