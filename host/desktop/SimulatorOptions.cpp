/*
 * Turns the words of the command line into the settings of a run. parse() walks argv and hands
 * each word except the help switches to take(), which looks it up through find() in one static
 * table, reads a value if the row asks for one, and calls the row's function to store it. The same
 * table yields the usage text, so a new option needs just a new row. Errors travel back as a
 * finished text in message, with false or Parsed::Error beside it. While parsing, take() also
 * collects the words that a recorded session must be replayed with.
 */
#include "SimulatorOptions.h"

#include <cstdio>
#include <cstdlib>

#include "SessionRecorder.h"

namespace {

using Options = SimulatorOptions;

// The number arrives already parsed, and the cast drops a fraction: 7.9 becomes 7. One value goes
// to both seeds, so the remote keys and the fault draws repeat together.
bool setSeed(Options& o, const std::string&, double n, std::string&) {
    o.config.faultSeed = o.seed = static_cast<unsigned>(n);
    return true;
}

// Splits at the first equals sign, so a value may hold more of them: a=b=c stores key a with value
// b=c. An empty value (a=) is accepted, an empty key (=b) is refused. Repeated options append in
// command-line order.
bool setPreset(Options& o, const std::string& pair, double, std::string& error) {
    size_t equals = pair.find('=');
    if (equals == std::string::npos || equals == 0) {
        error = "nimbus-sim: --set takes KEY=VALUE, not \"" + pair + "\"\n";
        return false;
    }
    o.config.presets.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    return true;
}

bool setClock(Options& o, const std::string& clock, double, std::string& error) {
    int hour = -1;
    int minute = -1;
    // The seconds keep this 0 when the text has just hours and minutes, so 12:30 means 12:30:00.
    int second = 0;
    char extra = 0;
    // The trailing %c exists to catch a character after the seconds: 12:30:15x fills four fields,
    // and the count test below refuses it.
    int fields = std::sscanf(clock.c_str(), "%d:%d:%d%c", &hour, &minute, &second, &extra);
    if ((fields != 2 && fields != 3) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59) {
        error = "nimbus-sim: --clock takes HH:MM or HH:MM:SS, not \"" + clock + "\"\n";
        return false;
    }
    // Seconds since midnight: 01:02:03 gives (1 * 60 + 2) * 60 + 3 = 3723. After the range checks
    // the result lies between 0 and 86399, so it cannot collide with the -1 that stands for the
    // real clock.
    o.clockSecond = (hour * 60 + minute) * 60 + second;
    return true;
}

// The whole of the text as a number, or false.
bool parseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // strtod leaves end at the first character it could not use, so 12x fails on the x. An empty
    // text needs its own test, because end then points at the terminating zero and would look like
    // success. The value is written even when the result is false.
    return !text.empty() && !*end;
}

}  // namespace

// Built on the first call and kept until the program ends, which lets find() hand out pointers
// into it. Row order is the order of the help lines. The lambdas capture nothing, as they must to
// convert to the plain function pointer in Option.
const std::vector<SimulatorOptions::Option>& SimulatorOptions::table() {
    using S = const std::string&;
    using E = std::string&;
    // clang-format off
    static const std::vector<Option> rows = {
        {"--headless", nullptr, false, false, [](Options& o, S, double, E) { return o.headless = true; },
         "  --headless            no window: the virtual clock (also the default without a display)\n"},
        {"--script", "a file", false, false, [](Options& o, S v, double, E) { o.script = v; return true; },
         "  --script FILE         run the driver script (headless)\n"},
        {"--trace", "a file", false, false, [](Options& o, S v, double, E) { o.config.tracePath = v; return true; },
         "  --trace FILE          write the JSON-lines trace\n"},
        {"--seed", "a number", true, true, setSeed,
         "  --seed N --monkey N   N seeded random remote keys with focus checks (headless), steered\n"
         "                        into every screen; --seed also seeds the --fault rate draws\n"},
        {"--monkey", "a count", true, false,
         [](Options& o, S, double n, E) { o.monkey = static_cast<long>(n); return true; }, ""},
        {"--memory-every", "a count", true, false,
         [](Options& o, S, double n, E) { o.memoryEvery = static_cast<long>(n); return true; },
         "  --memory-every N      with --monkey: every N keys go home, settle and sample memory\n"},
        {"--expect-every-screen", nullptr, false, false, [](Options& o, S, double, E) { return o.everyScreen = true; },
         "  --expect-every-screen with --monkey: fail unless every screen was entered\n"},
        {"--expect-no-growth", nullptr, false, false, [](Options& o, S, double, E) { return o.noGrowth = true; },
         "  --expect-no-growth    with --memory-every: fail when a sample has more live nodes than the\n"
         "                        first one, or a request pending on the settled home screen\n"},
        {"--tour", "a folder", false, false, [](Options& o, S v, double, E) { o.tourDir = v; return true; },
         "  --tour DIR            screenshot every reachable screen into DIR (headless; the default\n"
         "                        without a script, into ./nimbus-tour)\n"},
        {"--frame-chart", "a PNG file", false, false, [](Options& o, S v, double, E) { o.chartPath = v; return true; },
         "  --frame-chart FILE    with the tour: every frame drawn offscreen and timed, then a PNG chart\n"
         "                        of the frame CPU times against the 16.7 ms budget into FILE\n"},
        {"--draw-frames", nullptr, false, false, [](Options& o, S, double, E) { return o.drawFrames = true; },
         "  --draw-frames         headless: every frame drawn offscreen as a window would draw it\n"},
        {"--service", "a URL", false, true, [](Options& o, S v, double, E) { o.config.serviceUrl = v; return true; },
         "  --service URL         use this content service instead of starting one\n"},
        {"--fault", "PATTERN:ACTION[,ACTION...]", false, true,
         [](Options& o, S v, double, E) { o.config.faults.push_back(v); return true; },
         "  --fault SPEC          the in-process content service answers with this fault (repeatable;\n"
         "                        PATTERN:ACTION[,ACTION...], as nimbus-content-service --fault, e.g.\n"
         "                        'rank:status=500', 'home:status=503,times=1', '/img/*:truncate=10')\n"},
        {"--catalogue", "a folder", false, true, [](Options& o, S v, double, E) { o.config.catalogueDir = v; return true; },
         "  --catalogue DIR       the in-process content service serves this catalogue folder\n"},
        {"--prefs", "a file", false, false, [](Options& o, S v, double, E) { o.config.prefsFile = v; return true; },
         "  --prefs FILE          the preference store (default: a fresh file in a temporary folder)\n"},
        {"--work", "a folder", false, false, [](Options& o, S v, double, E) { o.config.workDir = v; return true; },
         "  --work DIR            the folder for preferences and the image cache\n"},
        {"--home-delay", "seconds", true, true, [](Options& o, S, double n, E) { o.config.host.homeDelay = n; return true; },
         "  --home-delay SECONDS  the host stores the home data this late (virtual time)\n"},
        {"--no-home", nullptr, false, true, [](Options& o, S, double, E) { o.config.host.storeHome = false; return true; },
         "  --no-home             the host never stores the home data\n"},
        {"--home-file", "a file", false, true, [](Options& o, S v, double, E) { o.config.host.homeFile = v; return true; },
         "  --home-file FILE      the host stores this file as the home data\n"},
        {"--set", "KEY=VALUE", false, true, setPreset,
         "  --set KEY=VALUE       a preference stored before the library starts (repeatable)\n"},
        {"--soft-version", "a version", false, true,
         [](Options& o, S v, double, E) { o.config.host.softVersion = v; return true; },
         "  --soft-version V --update-version V   what the host reports (default 1.2.0 both)\n"},
        {"--update-version", "a version", false, true,
         [](Options& o, S v, double, E) { o.config.host.updateVersion = v; return true; }, ""},
        {"--guide-interval", "seconds", true, true,
         [](Options& o, S, double n, E) { o.config.host.guideInterval = n; return true; },
         "  --guide-interval S    seconds between programme guide changes (0: never; default 30)\n"},
        {"--scale", "a factor", true, false, [](Options& o, S, double n, E) { o.scale = static_cast<float>(n); return true; },
         "  --scale F             window size factor (default 0.5)\n"},
        {"--clock", "HH:MM[:SS]", false, true, setClock,
         "  --clock HH:MM[:SS]    the display clock stands at that local time (pictures of two runs agree)\n"},
        {"--log", nullptr, false, false, [](Options& o, S, double, E) { return o.config.logToTerminal = true; },
         "  --log                 the library's log lines on the terminal (default: nimbus.log in the\n"
         "                        work folder)\n"},
        {"--record", "a file", false, false, [](Options& o, S v, double, E) { o.recordPath = v; return true; },
         "  --record FILE         write every remote key with its virtual time into FILE, a driver script\n"
         "                        that --script replays (window or headless; its # args: line holds the\n"
         "                        options to replay it with)\n"},
    };
    // clang-format on
    return rows;
}

std::string SimulatorOptions::usage() {
    std::string text = "usage: nimbus-sim [options]\n";
    for (const Option& option : table()) text += option.help;
    return text;
}

// Matches the whole word, so --seed=5 is not found; a value has to be the next word. Null means
// unknown, and the caller turns that into the error text.
const SimulatorOptions::Option* SimulatorOptions::find(const std::string& name) {
    for (const Option& row : table()) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

bool SimulatorOptions::take(int argc, const char* const* argv, int& i, std::string& message) {
    std::string arg = argv[i];
    const Option* option = find(arg);
    if (!option) {
        message = "nimbus-sim: unknown option " + arg + "\n" + usage();
        return false;
    }
    // Remembers where the option name stands, because reading a value moves i forward and the
    // replay loop below needs both words.
    const int first = i;
    std::string text;
    double number = 0;
    if (option->value) {
        if (i + 1 >= argc) {
            message = "nimbus-sim: " + arg + " needs " + option->value + "\n" + usage();
            return false;
        }
        // Leaves i on the value, not after it; the loop in parse() then steps to the next option.
        text = argv[++i];
        if (option->number && !parseNumber(text, number)) {
            message = "nimbus-sim: " + arg + " takes a number, not \"" + text + "\"\n";
            return false;
        }
    }
    // Runs before the replay words are collected, so a refused value adds nothing to them. For a
    // flag the text is empty and the number 0; for a value that need not be numeric the number
    // also stays 0.
    if (!option->apply(*this, text, number, message)) return false;
    // Covers one word for a flag and two for an option with a value. With --headless --no-home
    // --home-delay 2, the last three words are collected and --headless is left out, since its row
    // does not shape the run.
    for (int k = first; option->shapesTheRun && k <= i; ++k) {
        replayArgs += (replayArgs.empty() ? "" : " ") + SessionRecorder::shellQuote(argv[k]);
    }
    return true;
}

SimulatorOptions::Parsed SimulatorOptions::parse(int argc, const char* const* argv, std::string& message) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Stops at once, so later words are not checked: --help --bogus gives Help, while --bogus
        // --help gives Error. As the value of an option before it, --help is consumed by take()
        // and does not arrive here.
        if (arg == "--help" || arg == "-h") return Parsed::Help;
        if (!take(argc, argv, i, message)) return Parsed::Error;
    }
    // Checked after the loop, so the conflict is found whichever option came first.
    if (!config.serviceUrl.empty() && (!config.faults.empty() || !config.catalogueDir.empty())) {
        message = "nimbus-sim: --fault and --catalogue apply to the in-process content service, not to --service " +
                  config.serviceUrl + "\n";
        return Parsed::Error;
    }
    return Parsed::Run;
}
