#pragma once

#include <string>

// Short messages on screen, shown by the host.
class Toast {
public:
    enum Length { Short = 0, Long = 1 };

    // The host receives 0 for Short, 1 for Long and -1 for any other value.
    static void show(const std::string& text, Length length);
    static int durationCode(int length);
};
