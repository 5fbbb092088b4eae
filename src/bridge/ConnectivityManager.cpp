/*
 * Moves a network report from the calling thread to the main thread, where the state is stored
 * before the listener runs, so a listener that asks isConnected() already sees the new value.
 */
#include "bridge/ConnectivityManager.h"

#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"

ConnectivityManager* ConnectivityManager::getInstance() {
    static ConnectivityManager* instance = new ConnectivityManager();
    return instance;
}

void ConnectivityManager::dispatchNetworkStateChange(bool connected) {
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [this, connected] { deliver(connected); });
}

void ConnectivityManager::deliver(bool connected) {
    _connected = connected;
    if (_listener) {
        Listener listener = _listener;  // the listener may replace itself
        listener(connected);
    }
}
