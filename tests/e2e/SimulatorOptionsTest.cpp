// nimbus-sim's command line: what each option sets, what a bad one says, and what a recording keeps.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "ScriptRunner.h"
#include "SimulatorOptions.h"

namespace {

// Takes the arguments by value so the program name can be put in front, where argv[0] belongs. No
// null pointer follows the last argument, so the parser has to go by the count alone.
SimulatorOptions::Parsed parse(std::vector<const char*> args, SimulatorOptions& options, std::string& message) {
    args.insert(args.begin(), "nimbus-sim");
    return options.parse(static_cast<int>(args.size()), args.data(), message);
}

// Runs each bad command line through a fresh options object and compares the start of the message,
// then checks that a request for help wins over a bad option that comes after it.
TEST(SimulatorOptionsTest, BadOptionsSayWhatIsWrongAndStopTheRun) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {{"--bogus"}, "nimbus-sim: unknown option --bogus\nusage: nimbus-sim [options]\n"},
        {{"--trace"}, "nimbus-sim: --trace needs a file\nusage:"},
        {{"--headless", "--fault"}, "nimbus-sim: --fault needs PATTERN:ACTION[,ACTION...]\n"},
        {{"--scale", "big"}, "nimbus-sim: --scale takes a number, not \"big\"\n"},
        {{"--monkey", ""}, "nimbus-sim: --monkey takes a number, not \"\"\n"},
        {{"--set", "=1"}, "nimbus-sim: --set takes KEY=VALUE, not \"=1\"\n"},
        {{"--set", "quality"}, "nimbus-sim: --set takes KEY=VALUE, not \"quality\"\n"},
        {{"--service", "http://x", "--catalogue", "c"},
         "nimbus-sim: --fault and --catalogue apply to the in-process content service, not to --service http://x\n"},
    };
    for (const Case& c : cases) {
        SimulatorOptions options;
        std::string message;
        EXPECT_EQ(parse(c.args, options, message), SimulatorOptions::Parsed::Error) << c.message;
        // rfind with position 0 matches only at the very start, so this is a prefix test. An
        // expected text that ends in "usage:" leaves the rest of the usage free to change.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << "said: " << message;
    }
    SimulatorOptions options;
    std::string message;
    // The "t" is used up as the value of --trace, then -h settles the result, so --bogus behind it
    // does not turn the run into an error.
    EXPECT_EQ(parse({"--trace", "t", "-h", "--bogus"}, options, message), SimulatorOptions::Parsed::Help);
}

// Parses one long command line and checks each field, then the replay string. That string is
// quoted for a shell: the value it's becomes 'it'\''s', which closes the quote, adds an escaped
// apostrophe and opens the quote again.
TEST(SimulatorOptionsTest, OptionsSetTheRunAndTheOnesThatShapeItGoIntoARecordingQuoted) {
    SimulatorOptions options;
    std::string message;
    ASSERT_EQ(parse({"--seed", "7", "--trace", "t.jsonl", "--fault", "*:delay=200,rate=0.1", "--set",
                     "welcome=it's", "--monkey", "40", "--no-home", "--record", "r.txt", "--log", "--scale", "1"},
                    options, message),
              SimulatorOptions::Parsed::Run)
        << message;
    EXPECT_EQ(options.seed, 7u);
    // The one --seed value lands in two places, the run and the fault plan.
    EXPECT_EQ(options.config.faultSeed, 7u);
    EXPECT_EQ(options.config.tracePath, "t.jsonl");
    // The size is asserted, not just expected, because the next line indexes the first element.
    ASSERT_EQ(options.config.faults.size(), 1u);
    EXPECT_EQ(options.config.faults[0], "*:delay=200,rate=0.1");
    ASSERT_EQ(options.config.presets.size(), 1u);
    EXPECT_EQ(options.config.presets[0].second, "it's");
    EXPECT_EQ(options.monkey, 40);
    EXPECT_FALSE(options.config.host.storeHome);
    EXPECT_EQ(options.recordPath, "r.txt");
    EXPECT_TRUE(options.config.logToTerminal);
    EXPECT_EQ(options.scale, 1.0f);
    // What the driver does (trace, monkey, recording, log, window) stays out of the replay's options.
    EXPECT_EQ(options.replayArgs, "--seed 7 --fault '*:delay=200,rate=0.1' --set 'welcome=it'\\''s' --no-home");
}

TEST(SimulatorOptionsTest, TheUsageNamesEveryOptionOfTheTable) {
    std::string usage = SimulatorOptions::usage();
    for (const SimulatorOptions::Option& option : SimulatorOptions::table()) {
        // The spaces on both sides make this a whole-word match, so a longer option that starts
        // with the same letters does not count as this one.
        EXPECT_NE(usage.find(std::string(" ") + option.name + " "), std::string::npos) << option.name;
    }
}

// A command added to the driver's table and forgotten in README's table of script lines fails here.
TEST(SimulatorOptionsTest, ReadmesDriverTableNamesEveryScriptCommand) {
    std::ifstream in(std::string(NIMBUS_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in) << "README.md";
    std::stringstream text;
    text << in.rdbuf();
    std::string readme = text.str();
    for (const ScriptRunner::Command& command : ScriptRunner::commands()) {
        std::string name = std::string("`") + command.name;
        // A command is listed as `name` or as `name followed by its arguments. Asking for the
        // space or the closing backtick keeps `expect-text-prefix` from passing for expect-text.
        bool listed = readme.find(name + " ") != std::string::npos || readme.find(name + "`") != std::string::npos;
        EXPECT_TRUE(listed) << command.name;
    }
}

}  // namespace
