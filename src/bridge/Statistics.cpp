/*
 * Passes page and event names unchanged to the host bridge and drops its result, so callers see no
 * failure.
 */
#include "bridge/Statistics.h"

#include "bridge/HostBridge.h"

void Statistics::onPageStart(const std::string& name) { HostBridge::getInstance()->onPageStart(name); }

void Statistics::onPageEnd(const std::string& name) { HostBridge::getInstance()->onPageEnd(name); }

void Statistics::onEvent(const std::string& name) { HostBridge::getInstance()->onEvent(name); }
