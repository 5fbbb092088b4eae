/*
 * Drives HttpClient against a real HTTP server on loopback and checks what each transfer reports
 * back. A test sends a request and then pumps Director::mainLoop itself, because a reply is
 * delivered from inside a frame; the callback copies what it saw into a Reply, which the test then
 * compares. The server's handlers run on its own threads, so their shared counters and flags sit
 * behind one mutex, while a Reply needs no lock because it is written and read on the test thread.
 * The fixture destroys the client after each test, so the next one starts with a new client and
 * its default timeouts.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/LifetimeToken.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/network/HttpClient.h"

using engine::Director;
using engine::LifetimeToken;
using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

namespace {

// Taken from the client itself, so the size tests sit exactly on the border and one byte past it.
constexpr size_t kLimit = HttpClient::kMaxBodyBytes;

// A loopback content server with the behaviours the client must cope with.
class TestServer {
public:
    // Registers the routes before the listening thread starts, and returns only once the server is
    // running, so a test can use url() straight away.
    TestServer() {
        _server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            // 32 filler characters and 11 of JSON make the 43 bytes the outcome table expects;
            // another test cuts the body at 32 to get at the JSON.
            res.set_content("01234567890123456789012345678901{\"error\":0}", "application/json");
        });
        _server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            // A 204 response has no body by definition. For other codes the text is 11 bytes long,
            // which the table checks.
            if (res.status != 204) res.set_content("status body", "text/plain");
        });
        _server.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // The number counts down on each hop, so /redirect/2 goes to /redirect/1 and
            // /redirect/0 and lands after exactly two redirects.
            int left = std::stoi(req.matches[1]);
            if (left == 0) {
                res.set_content("landed", "text/plain");
            } else {
                res.set_redirect("/redirect/" + std::to_string(left - 1));
            }
        });
        _server.Get(R"(/sleep/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            // Waits on the condition variable instead of sleeping, so the destructor can cut a
            // long wait short when the client has already given up.
            sleepUnlessStopping(std::chrono::milliseconds(std::stoi(req.matches[1])));
            res.set_content("slept", "text/plain");
        });
        _server.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
        });
        // No Content-Length: the limit must hold while the body streams in.
        _server.Get(R"(/stream/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // The provider below runs after this handler has returned, so it keeps the total alive
            // through its own shared pointer.
            auto total = std::make_shared<size_t>(std::stoul(req.matches[1]));
            // Called again and again with the number of bytes sent so far, until done() marks the
            // end of the chunked body.
            res.set_chunked_content_provider("application/octet-stream", [total](size_t sent, httplib::DataSink& sink) {
                if (sent >= *total) {
                    sink.done();
                    return true;
                }
                // The last chunk is cut to what is left: /stream/100000 goes out as 65536 and then
                // 34464 bytes.
                std::string chunk(std::min<size_t>(64 * 1024, *total - sent), 'y');
                // A failed write returns false and ends the stream, as happens when the client
                // drops a body that has grown too long.
                return sink.write(chunk.data(), chunk.size());
            });
        });
        _server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            {
                std::unique_lock<std::mutex> lock(_mutex);
                ++_holding;
                // Keeps the highest number of handlers waiting at one moment, so a short overshoot
                // is still seen after it has passed.
                _maxHolding = std::max(_maxHolding, _holding);
                _changed.notify_all();
                // The wait gives up the mutex, so several handlers can be held at once. The ten
                // seconds keep a failed test from hanging here.
                _changed.wait_for(lock, std::chrono::seconds(10), [this] { return _released || _stopping; });
                --_holding;
            }
            res.set_content("held", "text/plain");
        });
        _server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Nimbus") + "|" + req.body, "text/plain");
        });
        _server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Nimbus") + "|GET", "text/plain");
        });
        // More threads than the parallel limit test has requests (six held and one queued), so the
        // limit it measures is the client's and not the server's.
        _server.new_task_queue = [] { return new httplib::ThreadPool(12); };
        // Binding here, before the thread starts, fixes the port before url() can read it.
        _port = _server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until stop() is called, hence the thread of its own.
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The flag must be set and announced before the join: handlers still in /sleep or /hold would
    // otherwise keep the listening thread busy until their waits ran out.
    ~TestServer() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
        _server.stop();
        _thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    // Returns false after ten seconds. More than `count` handlers also satisfy it; maxHolding() is
    // what reveals too many.
    bool waitForHolding(int count) {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(10), [&] { return _holding >= count; });
    }
    // The flag stays set, so a /hold request that arrives later passes straight through instead of
    // waiting for another release.
    void releaseHeld() {
        std::lock_guard<std::mutex> lock(_mutex);
        _released = true;
        _changed.notify_all();
    }
    int maxHolding() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _maxHolding;
    }

private:
    void sleepUnlessStopping(std::chrono::milliseconds duration) {
        std::unique_lock<std::mutex> lock(_mutex);
        // Notifications meant for /hold arrive here too; the predicate makes the wait go on unless
        // the server is stopping.
        _changed.wait_for(lock, duration, [this] { return _stopping; });
    }

    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _mutex;
    // Shared by /hold, /sleep and waitForHolding, which wait for different things. That is why
    // notify_all is used and each wait rechecks its own predicate.
    std::condition_variable _changed;
    // Handlers now waiting in /hold. This and the three fields below are guarded by _mutex.
    int _holding = 0;
    int _maxHolding = 0;
    bool _released = false;
    bool _stopping = false;
};

// A port nothing listens on: bound once, then closed.
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the kernel picks a free one at bind; getsockname then tells
    // which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    // The socket never listened and is closed by now, so a connect to this port is refused at
    // once. The kernel reports the port in network byte order.
    return ntohs(address.sin_port);
}

// What a callback saw, copied while it ran. A count instead of a flag lets a test tell a second
// delivery from the first, and code starts at 0 because -1 already stands for a transfer without a
// response.
struct Reply {
    int calls = 0;
    bool succeed = false;
    int code = 0;
    std::string error;
    std::string body;
    std::string tag;
    std::thread::id thread;
    HttpClient* client = nullptr;
};

// gtest builds a new fixture for each test, so each one has its own server with fresh counters and
// flags.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the client is gone before
        // the server stops.
        HttpClient::destroyInstance();
        Director::getInstance()->reset();
    }

    // Sends a GET whose reply lands in `into`; returns the request (still referenced by the caller).
    HttpRequest* get(const std::string& url, Reply& into, const std::string& tag = "") {
        // Starts with one reference, which belongs to the caller; the caller must release it once.
        auto* request = new HttpRequest();
        request->setUrl(url);
        request->setRequestType(HttpRequest::Type::GET);
        request->setTag(tag);
        // Holds `into` by reference, so the Reply must stay in place until the callback ran or can
        // no longer run. The values are copied because tests look at them after the callback has
        // returned.
        request->setResponseCallback([&into](HttpClient* client, HttpResponse* response) {
            ++into.calls;
            into.client = client;
            into.thread = std::this_thread::get_id();
            into.succeed = response->isSucceed();
            into.code = response->getResponseCode();
            into.error = response->getErrorBuffer();
            into.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
            into.tag = response->getHttpRequest()->getTag();
        });
        HttpClient::getInstance()->send(request);
        return request;
    }
    // For tests that need one finished reply and no further hold on the request. A failed
    // assertion here ends this helper, not the test that called it.
    void fetch(const std::string& url, Reply& into) {
        HttpRequest* request = get(url, into);
        request->release();  // the client keeps it until the callback ran
        ASSERT_TRUE(framesUntil([&] { return into.calls > 0; })) << url;
    }
    // Checks the condition before each frame, so one that already holds runs no frame. Returns
    // false once the limit has passed.
    bool framesUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(15)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // The Director is told a sixtieth of a second regardless of the real time; the short
            // sleep leaves the transfers time to progress.
            Director::getInstance()->mainLoop(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Runs a few frames after the expected result, so that a late or second callback has the
    // chance to show up.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            Director::getInstance()->mainLoop(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    TestServer server;
};

}  // namespace

// The timeouts are in seconds. The values hold whatever the other tests set, because TearDown
// destroyed the client they changed.
TEST_F(HttpClientTest, Defaults) {
    EXPECT_EQ(HttpClient::getInstance()->getTimeoutForConnect(), 10);
    EXPECT_EQ(HttpClient::getInstance()->getTimeoutForRead(), 30);
}

// Runs the rows one after another through the same client, so a failed transfer must also leave it
// usable for the next row.
TEST_F(HttpClientTest, OutcomesOfOneTransfer) {
    std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/ok";
    struct Case {
        const char* name;
        std::string url;
        bool succeed;
        int code;          // -1: no response at all
        const char* error;  // part of the error text; "" on success
        size_t bodySize;    // expected body bytes, or npos when any
    };
    // No real body has this size, so it can mark rows where the size is left open.
    const size_t any = std::string::npos;
    // The limits are inclusive: five redirects and exactly kLimit bytes pass, one more fails. The
    // sixth redirect is not followed, so its own 302 is the reported code. A body that is too long
    // keeps the 200 from its headers but delivers no bytes. "onnect" matches with either capital
    // or small c.
    const Case cases[] = {
        {"success", server.url("/ok"), true, 200, "", 43},
        {"404 keeps code and body", server.url("/status/404"), false, 404, "HTTP 404", 11},
        {"500", server.url("/status/500"), false, 500, "HTTP 500", 11},
        {"204 is a success", server.url("/status/204"), true, 204, "", 0},
        {"five redirects are followed", server.url("/redirect/5"), true, 200, "", 6},
        {"six redirects fail", server.url("/redirect/6"), false, 302, "redirect", any},
        {"connection refused", refused, false, -1, "onnect", 0},
        {"body of exactly 16 MiB", server.url("/bytes/" + std::to_string(kLimit)), true, 200, "", kLimit},
        {"body over 16 MiB (announced)", server.url("/bytes/" + std::to_string(kLimit + 1)), false, 200, "16 MiB", 0},
        {"body over 16 MiB (streamed)", server.url("/stream/" + std::to_string(kLimit + 1)), false, 200, "16 MiB", 0},
        {"streamed body within the limit", server.url("/stream/100000"), true, 200, "", 100000},
        {"file scheme refused", "file:///etc/passwd", false, -1, "", 0},
        {"ftp scheme refused", "ftp://127.0.0.1/x", false, -1, "", 0},
        {"empty url", "", false, -1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply;
        fetch(c.url, reply);
        EXPECT_EQ(reply.calls, 1);
        EXPECT_EQ(reply.succeed, c.succeed);
        EXPECT_EQ(reply.code, c.code);
        // An empty c.error is found in any text, so for those rows the check below decides whether
        // the error text must be empty.
        EXPECT_NE(reply.error.find(c.error), std::string::npos) << reply.error;
        if (c.succeed) {
            EXPECT_EQ(reply.error, "");
        } else {
            EXPECT_FALSE(reply.error.empty());
        }
        if (c.bodySize != any) {
            EXPECT_EQ(reply.body.size(), c.bodySize);
        }
    }
}

// Shows on which thread and at what moment a reply is delivered, and that the client gives up its
// reference to the request afterwards.
TEST_F(HttpClientTest, ReplyCarriesRequestAndRunsOnTheMainThreadOnlyInAFrame) {
    Reply reply;
    HttpRequest* request = get(server.url("/ok"), reply, "rank http");
    // Long enough for a loopback transfer to finish. No frame runs meanwhile, so the count must
    // still be zero.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(reply.calls, 0) << "a reply waits for the next frame";
    ASSERT_TRUE(framesUntil([&] { return reply.calls > 0; }));
    EXPECT_EQ(reply.thread, std::this_thread::get_id());
    EXPECT_EQ(reply.client, HttpClient::getInstance());
    EXPECT_EQ(reply.tag, "rank http");
    EXPECT_EQ(reply.body.substr(32), "{\"error\":0}");
    frames(2);
    // The one reference left is the test's own, from creating the request.
    EXPECT_EQ(request->getReferenceCount(), 1u) << "the client lets go of the request after the callback";
    request->release();
}

// The server would answer after four seconds and the client gives up after one, so ending within
// three proves the timeout did it. No headers arrived, hence the code -1.
TEST_F(HttpClientTest, ReadTimeoutEndsASlowTransfer) {
    HttpClient::getInstance()->setTimeoutForRead(1);
    Reply reply;
    auto started = std::chrono::steady_clock::now();
    fetch(server.url("/sleep/4000"), reply);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_FALSE(reply.succeed);
    EXPECT_EQ(reply.code, -1);
    EXPECT_NE(reply.error.find("timed out"), std::string::npos) << reply.error;
}

TEST_F(HttpClientTest, ConnectTimeoutEndsAnUnansweredConnect) {
    // A listener that never accepts, with its queue already full: the kernel drops further SYNs,
    // so a connect hangs until the client gives up.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    socklen_t length = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    ASSERT_EQ(listen(listener, 0), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so that connect returns at once even when the queue is full and the
        // handshake cannot finish.
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        fillers.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    HttpClient::getInstance()->setTimeoutForConnect(1);
    HttpClient::getInstance()->setTimeoutForRead(4);  // bounds the test if the kernel did accept
    Reply reply;
    auto started = std::chrono::steady_clock::now();
    fetch("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/ok", reply);
    auto took = std::chrono::steady_clock::now() - started;
    for (int fd : fillers) close(fd);
    close(listener);
    EXPECT_FALSE(reply.succeed);
    EXPECT_EQ(reply.code, -1);
    EXPECT_NE(reply.error.find("Failed to connect"), std::string::npos) << reply.error;
    // At least 0.9 seconds shows the connect was left hanging and not refused; less than 2.5 shows
    // the one-second connect timeout ended it, not the four-second read timeout.
    EXPECT_GE(took, std::chrono::milliseconds(900));
    EXPECT_LT(took, std::chrono::milliseconds(2500)) << reply.error;
}

// The slow request is sent first and finishes last, so the order of sending and the order of
// completion differ.
TEST_F(HttpClientTest, CallbacksComeInCompletionOrder) {
    std::vector<std::string> order;
    Reply slow, fast;
    // Wraps the callback set by get(): it notes the name, then calls the previous one, which is
    // captured by value because the local copy is gone by then.
    auto record = [&order](HttpRequest* request, const char* name) {
        auto previous = request->getCallback();
        request->setResponseCallback([&order, previous, name](HttpClient* client, HttpResponse* response) {
            order.push_back(name);
            previous(client, response);
        });
    };
    // The callback is read when the reply is delivered, so wrapping it after send still counts.
    HttpRequest* first = get(server.url("/sleep/500"), slow);
    record(first, "slow");
    HttpRequest* second = get(server.url("/ok"), fast);
    record(second, "fast");
    first->release();
    second->release();
    ASSERT_TRUE(framesUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST_F(HttpClientTest, AtMostFourTransfersRunAtOnce) {
    // Sized up front and never resized, because the callbacks hold references to its elements.
    std::vector<Reply> held(6);
    for (Reply& reply : held) get(server.url("/hold"), reply)->release();
    Reply queued;
    get(server.url("/ok"), queued)->release();

    // Four requests have reached the server here. The pause that follows gives a fifth the time to
    // appear if the client let one through.
    ASSERT_TRUE(server.waitForHolding(HttpClient::kMaxParallelTransfers));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    frames(3);
    EXPECT_EQ(server.maxHolding(), HttpClient::kMaxParallelTransfers);
    // /ok answers at once, so no call after several frames means this request has not been
    // started.
    EXPECT_EQ(queued.calls, 0) << "waits behind the four running transfers";
    server.releaseHeld();
    ASSERT_TRUE(framesUntil([&] {
        return queued.calls == 1 &&
               std::all_of(held.begin(), held.end(), [](const Reply& r) { return r.calls == 1; });
    }));
    // Checked again because the two remaining /hold requests started only after the release.
    EXPECT_EQ(server.maxHolding(), HttpClient::kMaxParallelTransfers);
}

// Two equal requests differ only in whether their owner survives, so the second shows that
// delivery itself works.
TEST_F(HttpClientTest, ReplyOfADestroyedOwnerIsDropped) {
    auto owner = std::make_unique<LifetimeToken>();
    Reply dropped, kept;
    HttpRequest* tied = get(server.url("/sleep/200"), dropped);
    // Tying after send still counts, since the reply has not been delivered yet.
    tied->tieToOwner(*owner);
    LifetimeToken survivor;
    HttpRequest* alive = get(server.url("/sleep/200"), kept);
    alive->tieToOwner(survivor);
    owner.reset();  // the screen is popped before its data came

    // Also waits until the client has let go of the dropped request. Otherwise zero calls could
    // merely mean that its transfer was still running.
    ASSERT_TRUE(framesUntil([&] { return kept.calls > 0 && tied->getReferenceCount() == 1; }));
    frames(3);
    EXPECT_EQ(dropped.calls, 0);
    EXPECT_EQ(kept.calls, 1);
    tied->release();
    alive->release();
}

// Covers both stages a request can be in: one still waiting for the server, one finished but not
// yet delivered.
TEST_F(HttpClientTest, DestroyInstanceStopsEverything) {
    Reply inFlight, delivered;
    HttpRequest* slow = get(server.url("/sleep/3000"), inFlight);
    HttpRequest* quick = get(server.url("/ok"), delivered);
    // Let the quick reply reach the main-thread queue, then destroy before it is delivered.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto started = std::chrono::steady_clock::now();
    HttpClient::destroyInstance();
    // The bound lies below the three seconds the slow handler takes, so waiting for that transfer
    // would fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "must not wait for transfers";
    // A reply left behind in the queue would be delivered during these frames.
    frames(10);
    EXPECT_EQ(inFlight.calls, 0);
    EXPECT_EQ(delivered.calls, 0);
    // Requests whose callback never ran must be given up by the client as well, or they would
    // leak.
    EXPECT_EQ(slow->getReferenceCount(), 1u);
    EXPECT_EQ(quick->getReferenceCount(), 1u);
    slow->release();
    quick->release();

    Reply after;
    fetch(server.url("/ok"), after);
    EXPECT_TRUE(after.succeed) << "a new client works after the old one was destroyed";
}

TEST_F(HttpClientTest, LaterRequestChangesDoNotAffectATransferInFlight) {
    Reply reply;
    HttpRequest* request = get(server.url("/ok"), reply);
    // The new address would answer 500, so success proves the transfer uses the URL as it was at
    // send. The callback, by contrast, is read at delivery.
    request->setUrl(server.url("/status/500"));
    ASSERT_TRUE(framesUntil([&] { return reply.calls > 0; }));
    EXPECT_TRUE(reply.succeed);
    request->release();
}

TEST_F(HttpClientTest, UntrustedCertificateIsRefused) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char pattern[] = "/tmp/nimbus-tls-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
    std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                          "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                          key + " -out " + cert + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        // GTEST_SKIP returns from the test, so the directory must be removed first.
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "openssl is needed to make a self-signed certificate";
    }
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    // Atomic, because the handler runs on a server thread.
    std::atomic<int> served{0};
    tls.Get("/ok", [&served](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content("secret", "text/plain");
    });
    int port = tls.bind_to_any_port("127.0.0.1");
    std::thread listener([&tls] { tls.listen_after_bind(); });
    while (!tls.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    Reply reply;
    fetch("https://127.0.0.1:" + std::to_string(port) + "/ok", reply);
    // The server is stopped and its thread joined before the checks; destroying a std::thread that
    // is still joinable would end the process.
    tls.stop();
    listener.join();
    std::filesystem::remove_all(dir);
    EXPECT_FALSE(reply.succeed);
    EXPECT_EQ(reply.code, -1);
    EXPECT_NE(reply.error.find("certificate"), std::string::npos) << reply.error;
    EXPECT_EQ(served.load(), 0) << "nothing may be sent over an unverified connection";
}

TEST_F(HttpClientTest, HeadersAndPostBodyAreSent) {
    struct Case {
        const char* name;
        HttpRequest::Type type;
        std::string body;
        std::string expected;
    };
    const Case cases[] = {
        {"get with a header", HttpRequest::Type::GET, "", "yes|GET"},
        {"post with a body holding a NUL", HttpRequest::Type::POST, std::string("a=1\0b", 5), std::string("yes|a=1\0b", 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply;
        auto* request = new HttpRequest();
        request->setUrl(server.url("/echo"));
        request->setRequestType(c.type);
        request->setHeaders({"X-Nimbus: yes"});
        // Passes a pointer and a length, so a NUL inside the body does not cut it short.
        if (!c.body.empty()) request->setRequestData(c.body.data(), c.body.size());
        request->setResponseCallback([&reply](HttpClient*, HttpResponse* response) {
            ++reply.calls;
            reply.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
        });
        HttpClient::getInstance()->send(request);
        request->release();
        ASSERT_TRUE(framesUntil([&] { return reply.calls > 0; }));
        EXPECT_EQ(reply.body, c.expected);
    }
}

TEST_F(HttpClientTest, ManyMixedRequestsEachEndExactlyOnce) {
    std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/ok";
    const std::string urls[] = {server.url("/ok"), server.url("/status/500"), refused, server.url("/sleep/30"),
                                server.url("/redirect/2")};
    // The kind repeats every 5 requests and the owner every 4, so the pattern repeats after 20 and
    // 40 requests cover each pairing twice.
    const int count = 40;
    std::vector<Reply> replies(count);
    std::vector<HttpRequest*> requests;
    auto owner = std::make_unique<LifetimeToken>();
    for (int i = 0; i < count; ++i) {
        HttpRequest* request = get(urls[i % 5], replies[i]);
        if (i % 4 == 3) request->tieToOwner(*owner);
        requests.push_back(request);
    }
    // No frame has run yet, so even a tied transfer that is already complete must be dropped.
    owner.reset();
    // Waits on the reference counts and not on the calls, because the ten tied requests never call
    // back.
    ASSERT_TRUE(framesUntil([&] {
        return std::all_of(requests.begin(), requests.end(), [](HttpRequest* r) { return r->getReferenceCount() == 1; });
    }));
    frames(3);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(replies[i].calls, i % 4 == 3 ? 0 : 1);
        if (replies[i].calls) {
            // Kinds 0, 3 and 4 succeed; 1 is the 500 and 2 the refused connection.
            EXPECT_EQ(replies[i].succeed, i % 5 == 0 || i % 5 == 3 || i % 5 == 4);
        }
        requests[i]->release();
    }
}
