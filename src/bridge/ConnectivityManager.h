#pragma once

#include <functional>

// Carries the host's network reports to the main thread, stores the state, and tells the one
// listener (the home screen's network icon).
class ConnectivityManager {
public:
    using Listener = std::function<void(bool connected)>;

    static ConnectivityManager* getInstance();

    // Any thread: posts one task that stores the state, then calls the listener if one is set.
    void dispatchNetworkStateChange(bool connected);
    // Replaces the listener; an empty function removes it.
    void setOnNetworkStateChangeListener(Listener listener) { _listener = std::move(listener); }
    // The last state stored; false before the host's first report. Main thread.
    bool isConnected() const { return _connected; }

private:
    ConnectivityManager() = default;
    void deliver(bool connected);

    bool _connected = false;
    Listener _listener;
};
