// Starting and stopping the service in-process, and what it refuses.
#include "ServiceHttp.h"

#include "content/ContentService.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <thread>

using namespace service_test;

namespace {

TEST(ServiceLifecycleTest, PortZeroPicksAFreePortForEachService) {
    // Both services are alive at once, so equal ports would mean that one of them isn't really
    // listening.
    ContentService a, b;
    const int pa = a.start(0), pb = b.start(0);
    ASSERT_GT(pa, 0) << a.lastError();
    ASSERT_GT(pb, 0) << b.lastError();
    EXPECT_NE(pa, pb);
    EXPECT_EQ(a.port(), pa);
    EXPECT_EQ(a.baseUrl(), "http://127.0.0.1:" + std::to_string(pa));
    EXPECT_EQ(get(pa, "/nimbus/rank?rankid=1").status, 200);
    EXPECT_EQ(get(pb, "/nimbus/rank?rankid=1").status, 200);
}

TEST(ServiceLifecycleTest, StartFailsWithAReasonAndLeavesNothingRunning) {
    // This service stays up for the whole test: it occupies the port for the first case and shows
    // at the end that failed starts didn't disturb it.
    ContentService running;
    const int taken = running.start(0);
    ASSERT_GT(taken, 0);

    struct Case {
        const char* name;
        int port;
        std::string catalogue;
        const char* reason;
    };
    // The last column is a fragment that lastError must contain, so the wording around it may
    // change freely.
    const Case cases[] = {
        {"port taken", taken, "", "port"},
        {"port out of range", 70000, "", "port"},
        {"no catalogue there", 0, "/nonexistent/catalogue", "videos.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentService service;
        EXPECT_EQ(service.start(c.port, c.catalogue), -1);
        EXPECT_NE(service.lastError().find(c.reason), std::string::npos) << service.lastError();
        // After a failed start the service must look like one that was never started, with no
        // address and port 0.
        EXPECT_EQ(service.baseUrl(), "");
        EXPECT_EQ(service.port(), 0);
    }
    // The refused second start reports its reason through lastError, yet the original listener
    // must keep answering on the same port.
    EXPECT_EQ(running.start(0), -1) << "a running service does not start twice";
    EXPECT_NE(running.lastError().find("already started"), std::string::npos);
    EXPECT_EQ(get(taken, "/nimbus/rank?rankid=1").status, 200) << "the failed start left the first one alone";
}

TEST(ServiceLifecycleTest, StopTwiceIsHarmlessAndAStoppedServiceStartsAgain) {
    ContentService service;
    const int first = service.start(0);
    ASSERT_GT(first, 0);
    service.stop();
    service.stop();
    EXPECT_EQ(service.baseUrl(), "");
    // Status 0 means that the transfer itself failed; an HTTP error page would give a nonzero
    // status and show that something still listens.
    EXPECT_EQ(get(first, "/nimbus/home").status, 0) << "nothing listens after stop";
    // Port 0 lets the system choose again, so the new port may differ from the first and has to be
    // taken from this return value.
    const int second = service.start(0);
    ASSERT_GT(second, 0) << service.lastError();
    EXPECT_EQ(get(second, "/nimbus/home").status, 200);
}

TEST(ServiceLifecycleTest, RequestLogGetsOneLinePerRequest) {
    ContentService service;
    std::mutex mutex;
    std::vector<std::string> lines;
    // The lock is needed because the service may call this from its own threads. The callback
    // holds references to the local mutex and lines, so both must outlive its last call.
    service.setRequestLog([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    });
    const int port = service.start(0);
    ASSERT_GT(port, 0);
    get(port, "/nimbus/rank?rankid=1");
    get(port, "/nowhere");
    // The lines are read below without the lock, so stop has to come first.
    service.stop();
    ASSERT_EQ(lines.size(), 2u);
    // rfind with position 0 can match only at the start, making this a "starts with" test. What
    // follows the status is left open.
    EXPECT_EQ(lines[0].rfind("GET /nimbus/rank?rankid=1 200 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("GET /nowhere 404 ", 0), 0u) << lines[1];
}

TEST(ServiceLifecycleTest, RequestLogSaysWhichRequestsWereFaultedAndHow) {
    ContentService service;
    std::mutex mutex;
    std::vector<std::string> lines;
    service.setRequestLog([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    });
    content::FaultPlan faults;
    std::string error;
    // times=1 uses the fault up on the first rank request, so the second one must be answered
    // normally. The home fault has no such limit.
    ASSERT_TRUE(faults.add("rank:status=500,times=1", error)) << error;
    ASSERT_TRUE(faults.add("home:truncate=10", error)) << error;
    const int port = service.start(0, "", faults);
    ASSERT_GT(port, 0);
    get(port, "/nimbus/rank?rankid=1");
    get(port, "/nimbus/rank?rankid=1");
    get(port, "/nimbus/home");
    service.stop();
    ASSERT_EQ(lines.size(), 3u);
    // The number after the status is the size of the body sent, as the home line shows with its 10
    // for truncate=10. The fault text names the action without the times option.
    EXPECT_EQ(lines[0], "GET /nimbus/rank?rankid=1 500 20 fault=status=500");
    EXPECT_EQ(lines[1].find("fault="), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "GET /nimbus/home 200 10 fault=truncate=10");
}

TEST(ServiceLifecycleTest, ListensOnLoopbackOnly) {
    ContentService service;
    const int port = service.start(0);
    ASSERT_GT(port, 0);
    ifaddrs* list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    int tried = 0;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface may have no address at all, so the null check comes before the family is
        // read. IPv6 addresses are passed over.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        // Copied out: a sockaddr is not aligned for a sockaddr_in.
        sockaddr_in address;
        std::memcpy(&address, i->ifa_addr, sizeof address);
        if ((ntohl(address.sin_addr.s_addr) >> 24) == 127) continue;
        address.sin_port = htons(uint16_t(port));
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        // The connection has to fail. EXPECT rather than ASSERT lets the loop close the socket and
        // try the remaining addresses.
        EXPECT_NE(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
            << "reachable on " << inet_ntoa(address.sin_addr);
        close(fd);
        ++tried;
    }
    freeifaddrs(list);
    // Without an outside address nothing was tried, so the test is reported as skipped instead of
    // passed.
    if (tried == 0) GTEST_SKIP() << "this machine has no address besides loopback";
}

}  // namespace

namespace {

TEST(ServiceConcurrencyTest, ParallelClientsGetTheSameBytesAsASingleOne) {
    ContentService service;
    const int port = service.start(0);
    ASSERT_GT(port, 0);
    // Pictures are drawn on first request: several threads asking for the same new ones at once
    // must all get the one picture.
    const std::vector<std::string> targets = {
        "/img/poster/10001.jpg", "/img/poster/10002.jpg", "/img/icon/5.png", "/nimbus/home",
        "/nimbus/getvideobytag?tagId=101&bgn=40&cnt=40",
        "/nimbus/searchVideoByCat?cat=2&tag=&sort=time_desc&area=&year=&bgn=0&cnt=40",
        "/nimbus/videoDetail?id=10003&cat=1&fp=sy"};
    // Each thread appends only to its own element and the outer vector keeps its size, so the
    // threads need no lock.
    std::vector<std::vector<std::string>> bodies(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < bodies.size(); ++t)
        threads.emplace_back([&, t] {
            // Every thread has its own client. Even-numbered threads keep their connection between
            // requests and odd-numbered ones don't, so both ways run side by side.
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(t % 2 == 0);
            for (int round = 0; round < 5; ++round)
                for (const auto& target : targets) {
                    const HttpResult r = get(client, target);
                    // A failed request still adds an entry, which keeps the positions aligned for
                    // the lookup below and can't equal the expected body.
                    bodies[t].push_back(r.status == 200 ? r.body : "status " + std::to_string(r.status));
                }
        });
    // All threads must have ended before bodies is read.
    for (auto& thread : threads) thread.join();
    for (size_t i = 0; i < targets.size(); ++i) {
        const std::string expected = get(port, targets[i]).body;
        ASSERT_FALSE(expected.empty());
        // Each thread stored its replies round by round in target order, so target i of a round is
        // at round * 7 + i: round 2 and target 3 give entry 17.
        for (const auto& thread : bodies)
            for (size_t round = 0; round < 5; ++round)
                EXPECT_TRUE(thread[round * targets.size() + i] == expected) << targets[i];
    }
}

}  // namespace

namespace {

TEST(ServiceConcurrencyTest, IdleKeepAliveConnectionsDoNotStarveANewClient) {
    ContentService service;
    const int port = service.start(0);
    ASSERT_GT(port, 0);
    // Image downloaders and HTTP clients keep connections open between requests; each open
    // connection holds a server thread until it idles out.
    std::vector<std::unique_ptr<httplib::Client>> idle;
    // The clients stay in the vector, which keeps their connections open while later ones connect.
    for (int i = 0; i < 40; ++i) {
        idle.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
        idle.back()->set_keep_alive(true);
        // The short timeout turns waiting for a busy thread into a failed transfer with status 0,
        // instead of a slow success.
        idle.back()->set_read_timeout(1);
        ASSERT_EQ(get(*idle.back(), "/nimbus/zt?id=1").status, 200) << "client " << i << " waited for a free thread";
    }
    httplib::Client fresh("127.0.0.1", port);
    fresh.set_read_timeout(1);
    EXPECT_EQ(get(fresh, "/nimbus/rank?rankid=1").status, 200) << "a new client waited for an idle connection to close";
}

}  // namespace
