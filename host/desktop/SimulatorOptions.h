#pragma once

#include <string>
#include <vector>

#include "Simulator.h"

// nimbus-sim's command line: one table row per option (name, what its value is, whether a recorded
// session must be replayed with it, what it sets, its lines of --help), the usage text built from
// the rows.
struct SimulatorOptions {
    Simulator::Config config;
    bool headless = false;
    std::string script;
    std::string tourDir;
    std::string chartPath;
    std::string recordPath;
    // The options that shape the run, quoted as a shell would take them: a recording's "# args:".
    std::string replayArgs;
    unsigned seed = 1;
    long monkey = 0;
    long memoryEvery = 0;
    bool drawFrames = false;
    bool everyScreen = false;
    bool noGrowth = false;
    float scale = 0.5f;
    // --clock: the second of the day the display clock stands at; -1 for the real clock.
    int clockSecond = -1;

    enum class Parsed { Run, Help, Error };
    // Error with message, the whole text for stderr ("nimbus-sim: --scale takes a number, …\n").
    Parsed parse(int argc, const char* const* argv, std::string& message);

    struct Option {
        const char* name;
        const char* value;  // "a file", for "--trace needs a file"; null for a flag
        bool number;        // the value must be a number
        bool shapesTheRun;  // a recorded session replays with it
        // Sets what the option says; false with error for a value it refuses.
        bool (*apply)(SimulatorOptions& options, const std::string& text, double number, std::string& error);
        const char* help;  // its lines of the usage text; empty when a neighbour's lines name it
    };
    static const std::vector<Option>& table();
    static const Option* find(const std::string& name);
    static std::string usage();

private:
    // The option at argv[i] and its value (i moves past it); false with message.
    bool take(int argc, const char* const* argv, int& i, std::string& message);
};
