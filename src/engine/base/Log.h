#pragma once

#include <functional>
#include <string>

namespace engine {

// One printf-style line to the platform log (stderr with a time stamp on desktop).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Focus-framework trace lines: debug output, silent unless trace logging is on.
void logTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setTraceLogging(bool enabled);
bool isTraceLogging();

// Replaces where lines go (tests capture them); an empty function restores stderr. Safe from any thread.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

}  // namespace engine
