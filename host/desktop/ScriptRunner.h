#pragma once

#include <set>
#include <string>
#include <vector>

#include "RemoteKeys.h"

class Simulator;

// Runs the headless driver's script language against a simulator, one line at a time: a key name
// alone taps that key, every other line is a command of the table commands() (its name, arguments,
// handler and the line usage() prints for --help); "#" starts a comment. The first failed
// expectation or bad line stops the run with a message that names the line.
class ScriptRunner {
public:
    // Seconds a held key waits before it repeats, and between repeats.
    static constexpr double kRepeatDelay = RemoteKeys::kRepeatDelay;
    static constexpr double kRepeatInterval = RemoteKeys::kRepeatInterval;

    explicit ScriptRunner(Simulator& simulator) : mSim(simulator) {}

    // True when every line passed; error() says which one did not and why.
    bool runFile(const std::string& path);
    bool runText(const std::string& text, const std::string& name);
    bool runLine(const std::string& line);
    const std::string& error() const { return mError; }

    // The Android key code for a script key name, or -1.
    static int keyCode(const std::string& name);
    // The short script name of an Android key code ("right"), or null.
    static const char* keyName(int code);

    // Seeded random remote keys, with the focus invariants checked after each one.
    bool monkey(unsigned seed, int count);

    // A script line's command word and the rest of the line after it, trimmed.
    struct Args {
        const std::string& command;
        const std::string& rest;
    };
    using Handler = bool (ScriptRunner::*)(const Args&);
    struct Command {
        const char* name;
        const char* arguments;  // as usage() shows them: "TAG [at X Y] [size W H]"
        Handler handler;
        const char* does;
    };
    static const std::vector<Command>& commands();
    // The script lines, one a command, as --help prints them.
    static std::string usage();

private:
    bool holdKey(const Args& args);
    bool keyEvent(const Args& args);
    bool wait(const Args& args);
    bool idle(const Args& args);
    bool screenshot(const Args& args);
    bool expectFocus(const Args& args);
    bool expectNode(const Args& args);
    bool expectScene(const Args& args);
    bool expectText(const Args& args);
    bool expectTextPrefix(const Args& args);
    bool expectFrame(const Args& args);
    bool expectPicture(const Args& args);
    bool expectVerticalText(const Args& args);
    bool expectHost(const Args& args);
    bool expectHostCount(const Args& args);
    bool expectHttp(const Args& args);
    bool expectHttpCount(const Args& args);
    bool expectToast(const Args& args);
    bool expectPref(const Args& args);
    bool expectEnded(const Args& args);
    bool pref(const Args& args);
    bool prefSilent(const Args& args);
    bool lifecycle(const Args& args);
    bool surface(const Args& args);
    bool network(const Args& args);
    bool clock(const Args& args);

    bool fail(const std::string& message);
    // Runs the virtual clock, repeating held keys.
    void run(double seconds);
    bool tap(int code);
    void setClock(int hour, int minute, int second);
    bool hostCallSince(const std::string& text, size_t& from, bool consume);
    bool serviceRequestSince(const std::string& text, size_t& from, bool consume);

    Simulator& mSim;
    std::string mError;
    std::string mName;
    int mLineNumber = 0;
    struct Held {
        int code;
        double nextRepeat;
    };
    std::vector<Held> mHeld;
    double mClock = 0;
    size_t mHostCursor = 0;
    size_t mToastCursor = 0;
    size_t mHttpCursor = 0;
};
