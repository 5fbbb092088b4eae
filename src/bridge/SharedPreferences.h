#pragma once

#include <string>

#include "bridge/OnSharedPreferenceChangeListener.h"
#include "engine/base/Vector.h"

// Preference keys shared with the host.
namespace PreferenceKey {
constexpr const char* MainData = "main_data";
constexpr const char* MainWelcomePath = "main_welcome_path";
constexpr const char* MainLiveProgram = "main_live_program";
constexpr const char* LastPlayChannelTitle = "LAST_PLAY_CHANNEL_TITLE";
constexpr const char* SoftVersion = "soft_version";
constexpr const char* UpdateVersion = "update_version";
constexpr const char* SettingKeyQuality = "setting_key_quality";
}  // namespace PreferenceKey

// Carries the host's "a preference was written" notifications to the main thread and hands them
// to the registered listeners. The listener list is touched only on the main thread.
class SharedPreferences {
public:
    static SharedPreferences* getInstance();

    // Appends and retains; no duplicate check.
    void registerOnSharedPreferenceChangeListener(OnSharedPreferenceChangeListener* listener);
    // Removes the first occurrence and releases it; an unknown listener is ignored.
    void unregisterOnSharedPreferenceChangeListener(OnSharedPreferenceChangeListener* listener);
    // Any thread: logs, then posts one task that calls every listener in registration order.
    void dispatchChange(const std::string& key);

    size_t getListenerCount() const { return _listeners.size(); }

private:
    SharedPreferences() = default;
    void deliver(const std::string& key);

    engine::Vector<OnSharedPreferenceChangeListener*> _listeners;
};
