// nimbus-content-service: the content service as a program, on 127.0.0.1 until SIGINT or SIGTERM.
#include "content/ContentService.h"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The arguments must follow the order of the three %s: program name, default catalogue directory,
// fault syntax.
void usage(std::FILE* out, const char* program) {
    std::fprintf(out,
                 "usage: %s [options]\n"
                 "Serves the content service's endpoints, the home data (/nimbus/home) and the catalogue's\n"
                 "pictures (/img/...) over HTTP on 127.0.0.1 only.\n\n"
                 "  --port N          port to listen on; 0 (the default) picks a free one. Prints\n"
                 "                    \"listening on http://127.0.0.1:PORT\" once it accepts requests\n"
                 "  --catalogue DIR   catalogue directory (default: %s)\n"
                 "  --verbose         log every request to stderr\n"
                 "  --help            this text\n\n"
                 "Fault injection:\n%s",
                 program, ContentService::defaultCatalogueDir().c_str(), content::FaultPlan::syntax());
}

// "VALUE[@PATTERN]" of the shorthand options, as a fault rule.
std::string shorthand(const std::string& arg, const std::string& action) {
    // Splits at the last '@', so the value may contain one itself. With action "status=",
    // "503@/nimbus/rank" becomes "/nimbus/rank:status=503", and a plain "503" becomes
    // "*:status=503".
    const size_t at = arg.rfind('@');
    const std::string value = arg.substr(0, at);
    const std::string pattern = at == std::string::npos ? "*" : arg.substr(at + 1);
    return pattern + ":" + action + value;
}

bool parseInt(const std::string& text, long lo, long hi, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test: strtol returns 0 for it and leaves end on the terminating
    // NUL, just as after a full parse. Trailing characters as in "80x" are refused, and out keeps
    // its old value on failure.
    if (text.empty() || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

// Exit codes: 0 after --help or a normal stop, 1 when the service cannot start, 2 for a bad
// command line.
int main(int argc, char** argv) {
    long port = 0;
    std::string catalogue;
    bool verbose = false;
    content::FaultPlan faults;

    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i], value;
        const size_t eq = option.find('=');
        // Only arguments starting with "--" are split, and at the first '=', so "--fault=a=b"
        // gives the value "a=b".
        const bool inlineValue = option.rfind("--", 0) == 0 && eq != std::string::npos;
        if (inlineValue) {
            value = option.substr(eq + 1);
            option.resize(eq);
        }
        // Called only for options that take a value. Without an inline one it consumes the next
        // argument by advancing the loop's own i, so that argument is not read as an option
        // afterwards.
        auto needValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value (see --help)\n", option.c_str());
                return false;
            }
            value = argv[++i];
            return true;
        };
        std::string error, rule;
        if (option == "--help" || option == "-h") {
            usage(stdout, argv[0]);
            return 0;
        } else if (option == "--verbose") {
            verbose = true;
            continue;
        }
        // Checked before needValue(), so an unknown option is reported as unknown even when it
        // comes last. A new option with a value needs an entry here and a branch below; with the
        // entry alone its value would be read and dropped.
        static const char* const valued[] = {"--port", "--catalogue", "--seed", "--fault", "--delay-ms",
                                             "--status", "--truncate-bytes", "--fail-rate"};
        if (std::none_of(std::begin(valued), std::end(valued), [&](const char* o) { return option == o; })) {
            std::fprintf(stderr, "unknown option %s (see --help)\n", option.c_str());
            return 2;
        }
        if (!needValue()) return 2;
        long number = 0;
        if (option == "--port") {
            if (!parseInt(value, 0, 65535, port)) {
                std::fprintf(stderr, "--port wants 0..65535, not '%s'\n", value.c_str());
                return 2;
            }
        } else if (option == "--catalogue") {
            catalogue = value;
        } else if (option == "--seed") {
            if (!parseInt(value, 0, 0x7fffffffL, number)) {
                std::fprintf(stderr, "--seed wants a number, not '%s'\n", value.c_str());
                return 2;
            }
            faults.setSeed(uint64_t(number));
        } else if (option == "--fault") {
            rule = value;
        } else if (option == "--delay-ms") {
            rule = shorthand(value, "delay=");
        } else if (option == "--status") {
            rule = shorthand(value, "status=");
        } else if (option == "--truncate-bytes") {
            rule = shorthand(value, "truncate=");
        } else if (option == "--fail-rate") {
            rule = shorthand(value, "drop,rate=");
        }
        // rule stays empty for --port, --catalogue and --seed, so those skip this step. The
        // message names the option as typed, not the rule built from it.
        if (!rule.empty() && !faults.add(rule, error)) {
            std::fprintf(stderr, "%s: %s\n", option.c_str(), error.c_str());
            return 2;
        }
    }

#ifdef M_ARENA_MAX
    // Each of the many worker threads would otherwise get a malloc arena of its own and keep the
    // picture canvases it freed: about 50 MB resident after serving every poster instead of 20.
    mallopt(M_ARENA_MAX, 2);
#endif
    // Block the stop signals before any server thread exists, so that only sigwait receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit this mask. A stop signal that arrives while the service is still
    // starting stays pending until sigwait() below takes it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ContentService service;
    // Set before start(), so that the log is in place when the first request arrives.
    if (verbose) service.setRequestLog([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    if (service.start(int(port), catalogue, faults) < 0) {
        std::fprintf(stderr, "nimbus-content-service: %s\n", service.lastError().c_str());
        return 1;
    }
    // The address comes from the service because port may be 0, meaning that a free port was
    // picked.
    std::printf("listening on %s\n", service.baseUrl().c_str());
    // stdout is fully buffered when it goes to a pipe; without the flush a parent process waiting
    // for this line would not see it.
    std::fflush(stdout);

    int signal = 0;
    // Holds the main thread here until one of the two signals arrives, so stop() runs as ordinary
    // code and not inside a signal handler.
    sigwait(&stopSignals, &signal);
    service.stop();
    return 0;
}
