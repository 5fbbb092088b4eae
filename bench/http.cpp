// Round trips through the HTTP client: send on the main thread, transfer on the worker, callback
// delivered by the next frame. A tiny keep-alive loopback server answers with a reply of the size
// of a typical list page (32-character prefix + ~20 KB of JSON).
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/network/HttpClient.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

namespace {

// Serves one canned HTTP reply over loopback, so the benchmarks below time the client and not a
// network. The constructor builds the reply and starts an accepting thread, which gives each
// connection a thread of its own running serve(). roundTrips() sends requests to url() and pumps
// the director's frames until the callbacks have counted them all. Each benchmark makes its own
// server, warms up untimed, then measures.
class LoopbackServer {
public:
    explicit LoopbackServer(size_t bodySize) {
        std::string body(32, '0');
        // Each record ends in a comma, so the closing {} keeps the JSON valid. The size is a lower
        // bound: for 20480, 51 opening bytes and 499 records of 41 reach 20510, and the ending
        // makes 20514.
        body += "{\"error\":0,\"data\":[";
        while (body.size() < bodySize) body += "{\"id\":\"123456\",\"title\":\"标题\",\"cat\":2},";
        body += "{}]}";
        _reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                 "\r\n\r\n" + body;
        _listener = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        // The port stays 0, so the kernel picks a free one; getsockname reads it back for url().
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        listen(_listener, 16);
        _acceptor = std::thread([this] { acceptLoop(); });
    }
    ~LoopbackServer() {
        _stopping = true;
        shutdown(_listener, SHUT_RDWR);
        close(_listener);
        // The acceptor appends to both vectors, so it must have ended before they are walked.
        _acceptor.join();
        // Wakes workers blocked in read() on a kept-alive connection; without it the joins would
        // wait for the client to hang up.
        for (int fd : _connections) shutdown(fd, SHUT_RDWR);
        for (std::thread& thread : _workers) thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/nimbus/rank?rankid=1"; }

private:
    void acceptLoop() {
        while (!_stopping) {
            int fd = accept(_listener, nullptr, nullptr);
            if (fd < 0) return;
            _connections.push_back(fd);
            _workers.emplace_back([this, fd] { serve(fd); });
        }
    }
    void serve(int fd) {
        std::string pending;
        char buffer[4096];
        for (;;) {
            ssize_t got = read(fd, buffer, sizeof(buffer));
            if (got <= 0) break;
            pending.append(buffer, size_t(got));
            size_t end;
            // A blank line ends a request, which holds for requests without a body. A partial
            // header stays in pending for the next read.
            while ((end = pending.find("\r\n\r\n")) != std::string::npos) {
                pending.erase(0, end + 4);
                size_t sent = 0;
                // write() may take only part of a large reply, so the rest is sent from the offset
                // reached.
                while (sent < _reply.size()) {
                    ssize_t wrote = write(fd, _reply.data() + sent, _reply.size() - sent);
                    if (wrote <= 0) return;
                    sent += size_t(wrote);
                }
            }
        }
        close(fd);
    }

    std::string _reply;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::thread _acceptor;
    std::vector<int> _connections;
    std::vector<std::thread> _workers;
};

// Sends `count` requests and runs frames (without sleeping) until every callback came.
void roundTrips(const std::string& url, int count) {
    int done = 0;
    for (int i = 0; i < count; ++i) {
        auto* request = new HttpRequest();
        request->setUrl(url);
        // Capturing done by reference is sound because the function does not return before the
        // last callback has run.
        request->setResponseCallback([&done](HttpClient*, HttpResponse* response) {
            if (!response->isSucceed()) std::abort();
            ++done;
        });
        HttpClient::getInstance()->send(request);
        request->release();
    }
    while (done < count) engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
}

void BM_HttpRoundTrip(benchmark::State& state) {
    LoopbackServer server(size_t(state.range(0)));
    roundTrips(server.url(), 1);  // warm the connection
    for (auto _ : state) roundTrips(server.url(), 1);
    // Counts the size asked for, without headers or the few bytes of overshoot.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    HttpClient::destroyInstance();
}
BENCHMARK(BM_HttpRoundTrip)->Arg(20 * 1024)->Arg(512 * 1024)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A screen that fires several requests at once (list page, tags, filter data).
void BM_HttpBurstOfEight(benchmark::State& state) {
    LoopbackServer server(20 * 1024);
    // Warms up with a burst of the same width as the timed ones.
    roundTrips(server.url(), 8);
    for (auto _ : state) roundTrips(server.url(), 8);
    state.SetItemsProcessed(int64_t(state.iterations()) * 8);
    HttpClient::destroyInstance();
}
BENCHMARK(BM_HttpBurstOfEight)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
