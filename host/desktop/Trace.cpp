/*
 * Turns trace calls into lines of JSON and appends them to one file shared by the whole process. A
 * TraceLine collects its text through chained calls, and its destructor adds the closing brace and
 * hands the line to Trace::write. There the line either goes to the file at once or, when it comes
 * from another thread while holding is on, waits in s_held until flushHeld. One mutex guards the
 * file and the held lines, while the time is an atomic that can be read with or without that
 * mutex.
 */
#include "Trace.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {
std::mutex s_mutex;
FILE* s_file = nullptr;  // guarded by s_mutex
std::atomic<double> s_time{0.0};
bool s_holding = false;                  // guarded by s_mutex
std::thread::id s_mainThread;            // guarded by s_mutex
std::vector<std::string> s_held;         // lines without their time; guarded by s_mutex

std::string number(double value) {
    if (!std::isfinite(value)) return "null";
    char buffer[40];
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.4f", value);
    }
    return buffer;
}
}  // namespace

bool Trace::open(const std::string& path) {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_file) std::fclose(s_file);
    s_file = std::fopen(path.c_str(), "w");
    return s_file != nullptr;
}

void Trace::close() {
    // flushHeld takes s_mutex itself and the mutex is not recursive, so this call has to come
    // before the lock below. It also has to come before fclose, or the held lines would have no
    // file to go to.
    flushHeld();
    std::lock_guard<std::mutex> lock(s_mutex);
    s_holding = false;
    if (s_file) std::fclose(s_file);
    s_file = nullptr;
}

bool Trace::isOpen() {
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_file != nullptr;
}

void Trace::setTime(double seconds) { s_time.store(seconds); }

double Trace::time() { return s_time.load(); }

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0 when the bytes there are not one
// (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short).
size_t utf8SequenceLength(const std::string& text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    // Some lead bytes narrow this range: after E0 a second byte below A0 would be overlong, after
    // ED one above 9F would be a surrogate, after F0 one below 90 is overlong, and after F4 one
    // above 8F lies beyond U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Has to precede the reads below, which index up to i + length - 1.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    }
    return length;
}

}  // namespace

std::string Trace::quote(const std::string& text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Bytes that are not UTF-8 (a reply body logged as text) would make the line unreadable
            // as JSON: each such byte becomes U+FFFD.
            const size_t length = utf8SequenceLength(text, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                // Skips a single byte, so a valid sequence that starts right after the bad one is
                // still recognised.
                ++i;
            } else {
                out.append(text, i, length);
                i += length;
            }
            continue;
        }
        ++i;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void Trace::holdOtherThreads() {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_holding = true;
    s_mainThread = std::this_thread::get_id();
}

void Trace::flushHeld() {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_held.empty()) return;
    // Sorting removes the order in which the workers happened to finish. The lines carry no time
    // here, so the comparison starts at their "kind".
    std::sort(s_held.begin(), s_held.end());
    // Rounded to milliseconds: a time of 1.23456 gives the prefix {"t":1.2350, and the held
    // remainder completes the object.
    const std::string stamp = "{\"t\":" + number(std::round(time() * 1000.0) / 1000.0) + ",";
    for (const std::string& rest : s_held) writeLocked(stamp + rest);
    s_held.clear();
}

void Trace::write(const std::string& line) {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_holding && std::this_thread::get_id() != s_mainThread) {
        // Kept without the time it was written at: the flush stamps it.
        const size_t comma = line.find(',');
        // The first comma is the one after the time, so {"t":2,"kind":"x"} is kept as "kind":"x"}
        // and flushHeld puts a new opening in front. This relies on "t" being the first member
        // that TraceLine writes.
        if (s_file && comma != std::string::npos) s_held.push_back(line.substr(comma + 1));
        return;
    }
    writeLocked(line);
}

// The caller must already hold s_mutex; flushHeld relies on this to write its whole batch under
// one lock.
void Trace::writeLocked(const std::string& line) {
    if (!s_file) return;
    std::fputs(line.c_str(), s_file);
    std::fputc('\n', s_file);
    std::fflush(s_file);  // a crash must not lose the lines before it
}

TraceLine::TraceLine(const char* kind) {
    // The time is taken when the line is begun, not when the destructor writes it. The object
    // stays open here so that each later call can append a comma and a member.
    mLine = "{\"t\":" + number(std::round(Trace::time() * 1000.0) / 1000.0) + ",\"kind\":" + Trace::quote(kind);
}

TraceLine::~TraceLine() { Trace::write(mLine + "}"); }

TraceLine& TraceLine::str(const char* key, const std::string& value) {
    mLine += "," + Trace::quote(key) + ":" + Trace::quote(value);
    return *this;
}

TraceLine& TraceLine::num(const char* key, double value) {
    mLine += "," + Trace::quote(key) + ":" + number(value);
    return *this;
}

TraceLine& TraceLine::flag(const char* key, bool value) {
    mLine += "," + Trace::quote(key) + (value ? ":true" : ":false");
    return *this;
}

TraceLine& TraceLine::raw(const char* key, const std::string& json) {
    // The text is not checked or escaped, so the caller must pass complete JSON without line
    // breaks, or the one-object-per-line form is lost.
    mLine += "," + Trace::quote(key) + ":" + json;
    return *this;
}

TraceLine& TraceLine::rect(const char* key, float x, float y, float width, float height) {
    return raw(key, "[" + number(x) + "," + number(y) + "," + number(width) + "," + number(height) + "]");
}
