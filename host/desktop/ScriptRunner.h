#pragma once

#include <set>
#include <string>
#include <vector>

class Simulator;

// Runs the headless driver's script language against a simulator, one line at a time:
//   KEYCODE_DPAD_RIGHT | DPAD_RIGHT | right     press and release (also up, down, left, ok, center,
//                                               enter, back, menu, play)
//   press KEY / release KEY                     hold a key (a held key repeats as a remote's does)
//   key-down KEY [at T] / key-up KEY [at T]     one key event, no repeat, no frame (a recorded
//                                               session: at the virtual time T, within half a frame)
//   wait SECONDS / idle                         run the virtual clock
//   screenshot FILE
//   expect-focus TAG [at X Y] [size W H]        the focused widget (centre and size of its world rectangle)
//   expect-node TAG [visible] [at X Y] [size W H] [scale S] [colour R G B] [opacity A]   any node with TAG
//   expect-text-prefix TEXT                     a visible text starting with TEXT
//   expect-scene NAME / expect-text TEXT / expect-no-text TEXT
//   expect-vertical-text TEXT                   TEXT one character a label, top to bottom
//   expect-frame NAME / expect-no-frame NAME    a visible sprite shows that atlas frame
//   expect-picture FILE [under TAG]             a visible sprite draws that picture file (also expect-no-)
//   expect-host TEXT / expect-no-host TEXT      a host call ("startActivity|activity|arguments")
//   expect-toast TEXT / expect-pref KEY VALUE
//   expect-host-count TEXT N                    exactly N host calls so far contain TEXT
//   expect-ended / expect-running               whether the application has ended
//   pref KEY VALUE / network on|off             the host writes a preference / reports the network
//   pref-silent KEY VALUE                       the host writes a preference and tells nobody
//   pause / resume                              the host's lifecycle calls
//   surface W H                                 the surface changes to W x H pixels
//   clock HH:MM[:SS]                            the display clock shows that local time from now on
//   # comment
// The first failed expectation or bad line stops the run with a message that names the line.
class ScriptRunner {
public:
    // Seconds a held key waits before it repeats, and between repeats.
    static constexpr double kRepeatDelay = 0.4;
    static constexpr double kRepeatInterval = 0.05;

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

private:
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
