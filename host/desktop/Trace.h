#pragma once

#include <cstdio>
#include <mutex>
#include <string>

// The simulator's JSON-lines trace: one object per line, {"t":seconds,"kind":…,…}. Any thread may
// write; the time is the virtual clock the main thread last published. Without an open file the
// lines go nowhere (building them is cheap enough to keep the callers simple).
class Trace {
public:
    // Truncates path. False when it cannot be opened.
    static bool open(const std::string& path);
    static void close();
    static bool isOpen();
    // The main thread publishes the virtual time once per frame.
    static void setTime(double seconds);
    static double time();
    // From now on lines written by threads other than the calling one (downloads, decoders) are
    // held until flushHeld, which writes them in text order with the time of the flush: which of
    // several workers finishes first must not change the trace.
    static void holdOtherThreads();
    static void flushHeld();

    // JSON text of a string, quotes included (UTF-8 passes through, control bytes are escaped,
    // each byte that is not part of well-formed UTF-8 becomes U+FFFD).
    static std::string quote(const std::string& text);

private:
    friend class TraceLine;
    static void write(const std::string& line);
    static void writeLocked(const std::string& line);
};

// One trace line, written when it goes out of scope:
//   TraceLine("toast").str("text", text).num("duration", code);
class TraceLine {
public:
    explicit TraceLine(const char* kind);
    ~TraceLine();
    TraceLine(const TraceLine&) = delete;
    TraceLine& operator=(const TraceLine&) = delete;

    TraceLine& str(const char* key, const std::string& value);
    TraceLine& num(const char* key, double value);
    TraceLine& flag(const char* key, bool value);
    // A JSON value written as given (an array or object the caller built).
    TraceLine& raw(const char* key, const std::string& json);
    TraceLine& rect(const char* key, float x, float y, float width, float height);

private:
    std::string mLine;
};
