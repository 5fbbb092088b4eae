/*
 * Turns a toast length into the host's code, with a fallback for integers outside the enum, and
 * forwards the text.
 */
#include "bridge/Toast.h"

#include "bridge/HostBridge.h"

int Toast::durationCode(int length) {
    switch (length) {
        case Short:
            return 0;
        case Long:
            return 1;
        default:
            return -1;
    }
}

void Toast::show(const std::string& text, Length length) {
    HostBridge::getInstance()->showToast(text, durationCode(length));
}
