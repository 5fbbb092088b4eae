/*
 * Formats printf-style messages into one string and hands it to the installed sink, or to stderr
 * with the local time when there is none. Both log functions pass their arguments to emit, which
 * formats before taking the mutex that guards the sink. Trace lines first have to pass an atomic
 * flag.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& sink() {
    static LogSink instance;
    return instance;
}

std::atomic<bool> traceEnabled{false};

void emit(const char* format, va_list args) {
    char stackBuffer[1024];
    va_list copy;
    // Formatting consumes a va_list, so the measuring pass uses a copy and leaves args for a
    // second pass. A length of 1023 still fits the buffer with its terminator; 1024 takes the heap
    // path.
    va_copy(copy, args);
    int needed = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, copy);
    va_end(copy);
    std::string line;
    if (needed < 0) {
        line = format;
    } else if (static_cast<size_t>(needed) < sizeof stackBuffer) {
        line.assign(stackBuffer, static_cast<size_t>(needed));
    } else {
        line.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(&line[0], line.size(), format, args);
        line.resize(static_cast<size_t>(needed));
    }

    // Held while the sink runs, so setLogSink cannot swap it mid-call. The mutex is not recursive:
    // a sink must not log.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    std::fprintf(stderr, "%02d:%02d:%02d.%03d nimbus: %s\n", local.tm_hour, local.tm_min, local.tm_sec,
                 static_cast<int>(millis), line.c_str());
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(format, args);
    va_end(args);
}

void logTrace(const char* format, ...) {
    if (!traceEnabled.load(std::memory_order_relaxed)) return;
    va_list args;
    va_start(args, format);
    emit(format, args);
    va_end(args);
}

void setTraceLogging(bool enabled) { traceEnabled.store(enabled, std::memory_order_relaxed); }

bool isTraceLogging() { return traceEnabled.load(std::memory_order_relaxed); }

void setLogSink(LogSink sink_) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(sink_);
}

}  // namespace engine
