/*
 * Parses fault texts into rules and decides whether a rule's pattern covers a request. add()
 * splits a text into pattern and actions, checks each value against its range and reads a body
 * file at once, so a bad text fails here and not while requests are served. matches() needs no
 * plan: it picks the text to compare, the path alone or the path with its query, and runs the glob
 * over it.
 */
#include "content/FaultPlan.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace content {

namespace {

bool globMatch(const char* p, const char* s) {
    // Iterative glob with single-star backtracking: linear enough for paths, no recursion depth.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s) {
        // A star in the pattern is kept out of the literal comparison, so it acts as a wildcard
        // even where the subject has a '*' of its own.
        if (*p == '?' || (*p && *p != '*' && *p == *s)) {
            ++p;
            ++s;
        } else if (*p == '*') {
            // The star first matches nothing; its place and the subject's are kept so that a later
            // mismatch can come back.
            star = p++;
            resume = s;
        } else if (star) {
            // The latest star takes one more character and the rest of the pattern is tried again.
            // With "a*c" on "abbc", 'c' fails on both 'b's, so the star grows to "bb" before 'c'
            // matches.
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    // The subject is used up, so the pattern matches only if nothing but stars was left of it.
    return *p == '\0';
}

// Accepts the text only if the whole of it is a number within lo..hi. errno is cleared first
// because strtol reports overflow through it and does not reset it. `out` is written on success
// only, so a failed parse leaves the caller's value alone.
bool parseLong(const std::string& text, long lo, long hi, long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseRate(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod also reads "nan", which would pass both range comparisons, so finiteness is tested on
    // its own.
    if (*end != '\0' || !std::isfinite(v) || v < 0 || v > 1) return false;
    out = v;
    return true;
}

// The bytes of a file, or false when it cannot be read.
bool readWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out = bytes.str();
    return !in.bad();
}

// The extension is compared as written, in lower case; a name without a dot, or with another
// extension, goes out as text.
std::string contentTypeOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : path.substr(dot);
    if (extension == ".png") return "image/png";
    if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
    return "text/plain; charset=utf-8";
}

}  // namespace

bool FaultPlan::matches(const std::string& pattern, const std::string& path, const std::string& query) {
    // The '=' in the pattern decides whether the query takes part; without it "rank" matches
    // whatever the query holds.
    const std::string subject = pattern.find('=') == std::string::npos ? path : path + "?" + query;
    if (globMatch(pattern.c_str(), subject.c_str())) return true;
    if (pattern.find('/') != std::string::npos) return false;
    const size_t slash = path.rfind('/');
    // The slash is searched in the path, not in the subject, so a '/' inside the query cannot move
    // the start. The query stays attached: for "/a/rank?rankid=1" the text tried is
    // "rank?rankid=1".
    return slash != std::string::npos && globMatch(pattern.c_str(), subject.c_str() + slash + 1);
}

// The rule is built in a local and appended as the last step, so a text that fails leaves the plan
// unchanged and `error` filled.
bool FaultPlan::add(const std::string& text, std::string& error) {
    FaultRule rule;
    std::string actions = text;
    // The first colon ends the pattern and later ones belong to the actions. Without a colon the
    // whole text is actions and the pattern keeps its default "*".
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
        rule.pattern = text.substr(0, colon);
        actions = text.substr(colon + 1);
        if (rule.pattern.empty()) {
            error = "fault '" + text + "': empty path pattern (use '*' for every path)";
            return false;
        }
    }
    bool acts = false;
    size_t start = 0;
    while (start <= actions.size()) {
        // With no comma left the item runs to the end of the text; start then becomes size + 1,
        // which ends the loop.
        const size_t comma = std::min(actions.find(',', start), actions.size());
        const std::string item = actions.substr(start, comma - start);
        start = comma + 1;
        // Empty items are skipped, so "drop," reads the same as "drop".
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        long number = 0;
        // drop takes no value: "drop=1" fits none of the branches and ends in the error below.
        if (key == "drop" && eq == std::string::npos) {
            rule.drop = acts = true;
        } else if (key == "delay" && parseLong(value, 0, 600000, number)) {
            rule.delayMs = int(number);
            acts = true;
        } else if (key == "status" && parseLong(value, 100, 599, number)) {
            rule.status = int(number);
            acts = true;
        } else if (key == "truncate" && parseLong(value, 0, 1L << 30, number)) {
            rule.truncateBytes = number;
            acts = true;
        } else if (key == "body" && !value.empty()) {
            auto bytes = std::make_shared<std::string>();
            if (!readWhole(value, *bytes)) {
                error = "fault '" + text + "': cannot read the body file '" + value + "'";
                return false;
            }
            // The bytes are held by shared pointer, so copies of the rule and the decisions made
            // from it share one buffer.
            rule.body = std::move(bytes);
            rule.bodyType = contentTypeOf(value);
            acts = true;
        } else if (key == "repeat-list" && parseLong(value, 0, 1L << 24, number)) {
            rule.repeatList = number;
            acts = true;
        } else if (key == "rate" && parseRate(value, rule.rate)) {
        } else if (key == "times" && parseLong(value, 1, 1L << 30, rule.times)) {
        } else {
            error = "fault '" + text + "': bad action '" + item +
                    "' (use delay=MS, status=100..599, truncate=BYTES, drop, body=FILE, repeat-list=N, "
                    "rate=0..1, times=N)";
            return false;
        }
    }
    // rate and times do not set `acts`: they narrow a fault but are none themselves, so
    // "rank:rate=0.5" is refused.
    if (!acts) {
        error = "fault '" + text + "': no action (give delay=, status=, truncate=, drop, body= or repeat-list=)";
        return false;
    }
    rules_.push_back(rule);
    return true;
}

const char* FaultPlan::syntax() {
    return "  --fault PATTERN:ACTION[,ACTION...]   inject a fault into matching replies (repeatable)\n"
           "      PATTERN  glob over the request path ('*' any run, '?' one character); a pattern\n"
           "               without '/' also matches the last path segment: 'rank' hits /nimbus/rank,\n"
           "               'getvideobytag' the tag pages, '/img/*' every picture, '*' everything;\n"
           "               a pattern with '=' also sees the query as sent: 'getvideobytag?*bgn=40&*'\n"
           "      ACTION   delay=MS        wait MS milliseconds before answering\n"
           "               status=CODE     answer CODE (100..599) with a short text body\n"
           "               truncate=BYTES  send only the first BYTES bytes of the body\n"
           "               drop            close the connection after the headers (transport failure)\n"
           "               body=FILE       answer 200 with FILE's bytes instead of the reply (a file\n"
           "                               named .png/.jpg goes as a picture); read at start\n"
           "               repeat-list=N   make every list in the reply's data N entries long by\n"
           "                               repeating its entries in turn (an empty list stays empty)\n"
           "               rate=R          hit only a fraction R (0..1) of the matching requests,\n"
           "                               drawn from --seed in arrival order\n"
           "               times=N         stop after hitting N requests (a failure that a retry\n"
           "                               gets past)\n"
           "      Every matching rule applies: delays add up, the first status wins, the smallest\n"
           "      truncation wins, a drop beats a status, a status a body, a body a repeat-list.\n"
           "      Example: --fault 'rank:status=500'\n"
           "  --delay-ms MS[@PATTERN]         same as --fault PATTERN:delay=MS (PATTERN default '*')\n"
           "  --status CODE[@PATTERN]         same as --fault PATTERN:status=CODE\n"
           "  --truncate-bytes N[@PATTERN]    same as --fault PATTERN:truncate=N\n"
           "  --fail-rate R[@PATTERN]         same as --fault PATTERN:drop,rate=R\n"
           "  --seed N                        seed of the rate draws (default 1)\n";
}

}  // namespace content
