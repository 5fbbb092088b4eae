#pragma once

#include <cstdio>
#include <string>

// Writes what a person or a driver did with the remote as a driver script: every key event at the
// frame of the virtual clock it happened in, with "wait" lines between, so that "--script FILE"
// with the options of its "# args:" line replays it frame for frame. Lines are flushed as they
// come, so a window closed any way leaves the keys up to then.
class SessionRecorder {
public:
    SessionRecorder() = default;
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // The options the run started with that shape what it does, as a shell would quote them.
    // False when the file cannot be written.
    bool open(const std::string& path, const std::string& args);
    bool isOpen() const { return mFile != nullptr; }
    // A key event at this virtual time.
    void key(double time, int androidKeyCode, bool pressed);
    // Another driver line at this virtual time ("network off": the window's N key).
    void line(double time, const std::string& text);
    // The frames after the last key, up to this virtual time; then the file is complete.
    void finish(double time);

    // "'a b'" for what a shell would split or expand, the text itself otherwise.
    static std::string shellQuote(const std::string& text);

private:
    void waitUntil(double time);

    std::FILE* mFile = nullptr;
    long mFrame = 0;  // the frame of the virtual clock the script has reached
};
