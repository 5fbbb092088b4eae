// The desktop host's image downloads: cache names, the cache itself, and every request ending.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "ImageFetcher.h"
#include "Trace.h"
#include "content/ContentService.h"

namespace {

// Gives each call a fresh folder, so no test finds another's cached files; returns an empty string
// if the folder cannot be made.
std::string tempDir() {
    char pattern[] = "/tmp/nimbus-fetch-XXXXXX";
    return ::mkdtemp(pattern) ? pattern : "";
}

// Polls up to 500 times at 10 ms, about five seconds in all, and reports whether every request
// ended. Requests finish without the test driving them, so sleeping is enough.
bool waitUntilDone(const ImageFetcher& fetcher) {
    for (int i = 0; i < 500 && fetcher.outstanding() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fetcher.outstanding() == 0;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Moves on by one character after a hit, so overlapping matches count too: "aa" is found twice in
// "aaa".
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ImageFetcherTest, CacheNamesHashTheWholeAddressAndKeepShortExtensions) {
    ImageFetcher fetcher(tempDir());
    struct Case {
        const char* url;
        const char* suffix;
    } cases[] = {
        {"http://h/img/a-1x1.jpg", ".jpg"},
        {"http://h/img/a-1x1.png?size=2", ".png"},
        {"http://h/img/noext", ""},
        {"http://h/img.d/noext", ""},
        {"http://h/img/a.j/g", ""},
        {"http://h/img/a.toolongext", ""},
        {"http://h/img/a.p%2Fg", ""},
    };
    for (const Case& c : cases) {
        std::string path = fetcher.cachePath(c.url);
        // Drops the cache folder and the slash after it, leaving the bare file name.
        std::string name = path.substr(fetcher.cacheDir().size() + 1);
        // The name starts with sixteen characters made from the address, and whatever follows is
        // the extension. For "a-1x1.png?size=2" that is ".png", as the query is cut off; a dot in
        // a folder name, a long ending or one with a percent sign gives none.
        EXPECT_EQ(name.substr(16), c.suffix) << c.url;
        EXPECT_EQ(name.find('/'), std::string::npos) << c.url;
        EXPECT_EQ(fetcher.cachePath(c.url), path) << "same address, same file: " << c.url;
    }
    EXPECT_NE(fetcher.cachePath("http://h/img/a-1x1.jpg"), fetcher.cachePath("http://h/img/a-1x2.jpg"));
}

TEST(ImageFetcherTest, DownloadsOnceThenServesFromTheCacheAndEndsFailedRequestsToo) {
    ContentService service;
    // Port 0 lets the system choose a free port; start returns the one in use, so a positive
    // result means success.
    ASSERT_GT(service.start(0), 0) << service.lastError();
    std::string dir = tempDir();
    std::string tracePath = dir + "/trace.jsonl";
    ASSERT_TRUE(Trace::open(tracePath));
    {
        // The fetcher lives in an inner scope so that it is gone before the trace is closed and
        // read.
        ImageFetcher fetcher(dir + "/cache");
        std::string good = service.baseUrl() + "/img/recom/1-435x604.jpg";
        fetcher.fetch(11, good);
        ASSERT_TRUE(waitUntilDone(fetcher));
        struct stat info {};
        ASSERT_EQ(::stat(fetcher.cachePath(good).c_str(), &info), 0);
        EXPECT_GT(info.st_size, 0);

        // With the service down, request 12 can only succeed from the file that request 11 left
        // behind.
        service.stop();  // a cached picture needs no service
        fetcher.fetch(12, good);
        fetcher.fetch(13, "http://127.0.0.1:9/img/none.jpg");     // refused
        fetcher.fetch(14, "file:///etc/hostname");                // not a web address: never read
        fetcher.fetch(15, "");
        ASSERT_TRUE(waitUntilDone(fetcher));
        EXPECT_NE(::stat(fetcher.cachePath("file:///etc/hostname").c_str(), &info), 0);
    }
    Trace::close();
    std::string trace = readFile(tracePath);
    // One trace line for each of requests 11 to 15: failures and refused addresses must end too,
    // or a caller would wait forever.
    EXPECT_EQ(count(trace, "\"kind\":\"image\""), 5u) << trace;
    EXPECT_EQ(count(trace, "\"ok\":true,\"cached\":false"), 1u) << trace;
    // Two counts of one each: the line for request 12 and the single line that reports a cached
    // success. The comma after 12 keeps longer numbers from matching.
    EXPECT_EQ(count(trace, "\"request\":12,") + count(trace, "\"ok\":true,\"cached\":true"), 2u) << trace;
    EXPECT_EQ(count(trace, "\"ok\":false"), 3u) << trace;
    // Requests 14 and 15: the empty address is turned down for the same reason as the file
    // address.
    EXPECT_EQ(count(trace, "not an http(s) address"), 2u) << trace;
}

}  // namespace

namespace {

// A broken reply is never cached (so a later run fetches it again); a broken cached file is dropped
// and fetched again. Each case: the fault the service answers the first fetch with, and whether a
// damaged file already sits in the cache.
TEST(ImageFetcherTest, CachesOnlyWholeSuccessfulPicturesAndRefetchesBrokenOnes) {
    struct Case {
        const char* fault;      // "" for none
        const char* planted;    // bytes already in the cache file, "" for none
        // Whether the first fetch ends with a good picture in the cache. Faulty replies must leave
        // no file, while a planted file is replaced from a healthy service.
        bool firstOk;
    } cases[] = {
        {"/img/*:truncate=10", "", false},         // a cut picture
        {"/img/*:status=500", "", false},          // an error page
        {"/img/*:status=204", "", false},          // a success status without a body
        {"/img/*:drop", "", false},                // a broken transfer
        {"", "not a picture at all", true},        // cached text from an older host
        {"", "\xff\xd8\xff\xe0", true},            // a cut JPEG in the cache
    };
    for (const Case& c : cases) {
        std::string dir = tempDir();
        std::string tracePath = dir + "/trace.jsonl";
        ASSERT_TRUE(Trace::open(tracePath));
        std::string url;
        std::string path;
        {
            ContentService faulty;
            content::FaultPlan plan;
            std::string error;
            if (*c.fault) {
                ASSERT_TRUE(plan.add(c.fault, error)) << error;
            }
            ASSERT_GT(faulty.start(0, "", plan), 0) << faulty.lastError();
            ImageFetcher fetcher(dir + "/cache");
            url = faulty.baseUrl() + "/img/recom/1-435x604.jpg";
            // The address contains the service's port, so the cache name is known only once the
            // service has started.
            path = fetcher.cachePath(url);
            // Planted after the fetcher is built, as nothing else in the test makes the cache
            // folder. The temporary stream closes at the end of the statement, so the bytes are on
            // disk before the fetch.
            if (*c.planted) std::ofstream(path, std::ios::binary) << c.planted;
            fetcher.fetch(1, url);
            ASSERT_TRUE(waitUntilDone(fetcher));
            struct stat info {};
            // A planted file would pass this check even if it were left alone; the trace counts
            // below show that it was dropped and downloaded again.
            EXPECT_EQ(::stat(path.c_str(), &info) == 0, c.firstOk) << c.fault << c.planted;
        }
        Trace::close();
        std::string trace = readFile(tracePath);
        EXPECT_EQ(count(trace, "\"ok\":true,\"cached\":false"), c.firstOk ? 1u : 0u) << c.fault << trace;
        if (*c.planted) {
            EXPECT_EQ(count(trace, "\"dropped\":true"), 1u) << trace;
        }
        // No case may be served from the cache, least of all the planted ones.
        EXPECT_EQ(count(trace, "\"cached\":true"), 0u) << trace;
    }
}

// A picture body past the limit is cut off and never cached, whether its length is announced or not.
TEST(ImageFetcherTest, ABodyPastTheLimitIsStoppedAndNotCached) {
    std::string dir = tempDir();
    const std::string big = dir + "/big.png";
    {
        std::ofstream out(big, std::ios::binary);
        const std::string block(1 << 20, 'x');
        // Writes one block of 1 MiB more than the limit holds in whole MiB: a limit of 10 MiB
        // would give 11 blocks. The shift binds tighter than the comparison.
        for (long i = 0; i <= ImageFetcher::kMaxBodyBytes >> 20; ++i) out << block;
    }
    const std::string tracePath = dir + "/trace.jsonl";
    ASSERT_TRUE(Trace::open(tracePath));
    {
        ContentService faulty;
        content::FaultPlan plan;
        std::string error;
        ASSERT_TRUE(plan.add("/img/*:body=" + big, error)) << error;
        ASSERT_GT(faulty.start(0, "", plan), 0) << faulty.lastError();
        ImageFetcher fetcher(dir + "/cache");
        const std::string url = faulty.baseUrl() + "/img/recom/1-435x604.png";
        fetcher.fetch(1, url);
        ASSERT_TRUE(waitUntilDone(fetcher));
        struct stat info {};
        EXPECT_NE(::stat(fetcher.cachePath(url).c_str(), &info), 0);
    }
    Trace::close();
    const std::string trace = readFile(tracePath);
    EXPECT_EQ(count(trace, "\"ok\":false"), 1u) << trace;
    // The body is all "x" and no picture anyway, so this message is what shows that the size
    // stopped it.
    EXPECT_EQ(count(trace, "body over "), 1u) << trace;
}

TEST(ImageFetcherTest, HalfDownloadsOfAKilledHostAreNeverReadAndAreCleanedUp) {
    std::string dir = tempDir();
    std::string cache = dir + "/cache";
    ::mkdir(cache.c_str(), 0755);
    std::string leftover;
    {
        // This fetcher only supplies the cache name and is gone before the leftover is written, so
        // it cannot be the one that removes it.
        ImageFetcher probe(cache);
        leftover = probe.cachePath("http://h/img/a.jpg") + ".part1234";
    }
    std::ofstream(leftover) << "half";
    // No fetch follows, so the clean-up has to happen while the fetcher is being constructed.
    ImageFetcher fetcher(cache);
    struct stat info {};
    EXPECT_NE(::stat(leftover.c_str(), &info), 0);
}

}  // namespace
