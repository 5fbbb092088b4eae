// nimbus-content-service as a program: its start line, options, faults and signals.
#include "ServiceHttp.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace service_test;

namespace {

// Runs the program with `args`, its stdout on a pipe and stderr captured into a file.
class Program {
public:
    // Starts the child process and returns without waiting for it. If the pipe can't be made, pid_
    // stays -1 and out_ null, so line gives an empty string and the destructor has no process to
    // kill.
    explicit Program(const std::vector<std::string>& args) {
        int out[2];
        if (pipe(out) != 0) return;
        std::snprintf(errPath_, sizeof errPath_, "/tmp/nimbus-service-err-XXXXXX");
        // mkstemp writes the final name over the X characters, so errPath_ has to be a writable
        // array. errors and the destructor use that name later.
        const int err = mkstemp(errPath_);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            dup2(err, 2);
            close(out[0]);
            std::vector<char*> argv;
            // With a nonempty emulator setting, the emulator is what gets executed and the service
            // program becomes its first argument.
            if (*NIMBUS_PROGRAM_EMULATOR) argv.push_back(const_cast<char*>(NIMBUS_PROGRAM_EMULATOR));
            argv.push_back(const_cast<char*>(NIMBUS_SERVICE_PROGRAM));
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only if execv failed. _exit ends the child without flushing output buffers
            // copied from the test process.
            _exit(127);
        }
        // The parent must give up its copy of the write end, or reading would never see the end of
        // the output and output() would hang.
        close(out[1]);
        close(err);
        out_ = fdopen(out[0], "r");
    }
    ~Program() {
        // waited_ guards against signalling a process that was already reaped, because its number
        // may by then belong to another one. The waitpid after the kill avoids leaving a zombie.
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_) std::fclose(out_);
        unlink(errPath_);
    }

    // Blocks until a line arrives and keeps its newline, so a blank line isn't empty and only the
    // end of the output stops output(). Lines over 255 characters come in pieces.
    std::string line() {
        char buf[256] = {0};
        return out_ && std::fgets(buf, sizeof buf, out_) ? std::string(buf) : std::string();
    }
    std::string output() {
        std::string all, l;
        while (!(l = line()).empty()) all += l;
        return all;
    }
    // Reads the file from its start on every call. The text is complete only once the program has
    // ended, so call exitCode first where that matters.
    std::string errors() const {
        std::string all;
        if (std::FILE* f = std::fopen(errPath_, "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, f)) all += buf;
            std::fclose(f);
        }
        return all;
    }
    void signal(int sig) { kill(pid_, sig); }
    // Blocks until the program ends and gives -1 if a signal killed it. Call it once, and send
    // signals before it, because it reaps the process.
    int exitCode() {
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
    std::FILE* out_ = nullptr;
    char errPath_[64] = {0};
};

TEST(ServiceProgramTest, PrintsItsAddressServesWithFaultsAndEndsOnSigterm) {
    Program program({"--port", "0", "--status", "503@zt", "--fault=rank:truncate=40", "--verbose"});
    const std::string first = program.line();
    const std::string prefix = "listening on http://127.0.0.1:";
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first << program.errors();
    // The system chose the port, so the start line is the only place to learn it; stoi stops at
    // the newline.
    const int port = std::stoi(first.substr(prefix.size()));
    ASSERT_GT(port, 0);

    EXPECT_EQ(get(port, "/nimbus/zt?id=1").status, 503);
    EXPECT_EQ(get(port, "/nimbus/rank?rankid=1").body.size(), 40u);
    // An endpoint that neither fault names must answer normally.
    EXPECT_EQ(get(port, "/nimbus/gettagbychannel?channelId=5").status, 200);

    program.signal(SIGTERM);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_NE(program.errors().find("GET /nimbus/zt?id=1 503"), std::string::npos) << program.errors();
}

TEST(ServiceProgramTest, BadOptionsExitWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    // Unusable options must end with code 2, while a catalogue that can't be loaded ends with 1.
    const Case cases[] = {
        {{"--port", "abc"}, 2, "--port"},
        {{"--port"}, 2, "needs a value"},
        {{"--fault", "rank:status=42"}, 2, "bad action"},
        {{"--fail-rate", "1.5"}, 2, "bad action"},
        {{"--frobnicate"}, 2, "unknown option"},
        {{"--catalogue", "/nonexistent"}, 1, "videos.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        Program program(c.args);
        EXPECT_EQ(program.exitCode(), c.code);
        EXPECT_NE(program.errors().find(c.message), std::string::npos) << program.errors();
    }
}

TEST(ServiceProgramTest, HelpDescribesTheOptionsAndTheFaultSyntax) {
    Program program({"--help"});
    // Reading to the end comes before waiting: a program with more text than the pipe holds would
    // block on writing while exitCode waited for it.
    const std::string text = program.output();
    EXPECT_EQ(program.exitCode(), 0);
    for (const char* piece : {"--port", "--catalogue", "--fault PATTERN:ACTION", "delay=MS", "status=CODE",
                              "truncate=BYTES", "drop", "rate=R", "--fail-rate", "--seed"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
}

}  // namespace
