/*
 * Turns timed input into script text through one stdio file. key() and line() first let
 * waitUntil() write the gap since the previous event, then append their own line and flush it.
 * Before a successful open() and after finish(), mFile is null and these calls write nothing.
 */
#include "SessionRecorder.h"

#include <cmath>

#include "ScriptRunner.h"
#include "Simulator.h"

SessionRecorder::~SessionRecorder() {
    if (mFile) std::fclose(mFile);
}

std::string SessionRecorder::shellQuote(const std::string& text) {
    // Empty text fails this test too and becomes '', so it still counts as one argument.
    if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789-_=.,/:+@%") == std::string::npos) {
        return text;
    }
    std::string quoted = "'";
    // A single quote closes the string, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool SessionRecorder::open(const std::string& path, const std::string& args) {
    mFile = std::fopen(path.c_str(), "w");
    if (!mFile) return false;
    // Only path is quoted here; args must arrive already quoted.
    std::fprintf(mFile,
                 "# A session recorded by nimbus-sim: replay it with\n"
                 "#   nimbus-sim --headless --script %s%s%s\n"
                 "# args:%s%s\n",
                 shellQuote(path).c_str(), args.empty() ? "" : " ", args.c_str(), args.empty() ? "" : " ",
                 args.c_str());
    std::fflush(mFile);
    return true;
}

// Callers check mFile first.
void SessionRecorder::waitUntil(double time) {
    // Frames, not seconds: a window's frames are as long as they took, the replay's 1/60 s each.
    long frame = std::lround(time / Simulator::kFrame);
    // Events in the same frame need no wait. At time 0.5 the frame is 30; with mFrame at 12, "wait
    // 0.3000" follows.
    if (frame <= mFrame) return;
    std::fprintf(mFile, "wait %.4f\n", static_cast<double>(frame - mFrame) * Simulator::kFrame);
    mFrame = frame;
}

void SessionRecorder::key(double time, int androidKeyCode, bool pressed) {
    if (!mFile) return;
    const char* name = ScriptRunner::keyName(androidKeyCode);
    waitUntil(time);
    if (name) {
        std::fprintf(mFile, "%s %s at %.4f\n", pressed ? "key-down" : "key-up", name, time);
    } else {
        std::fprintf(mFile, "# key %d %s at %.4f: no script name\n", androidKeyCode, pressed ? "down" : "up", time);
    }
    std::fflush(mFile);
}

void SessionRecorder::line(double time, const std::string& text) {
    if (!mFile) return;
    waitUntil(time);
    std::fprintf(mFile, "%s\n", text.c_str());
    std::fflush(mFile);
}

void SessionRecorder::finish(double time) {
    if (!mFile) return;
    waitUntil(time);
    std::fclose(mFile);
    // Keeps the destructor from closing the file twice.
    mFile = nullptr;
}
