#include "content/ContentService.h"

#include "content/Catalogue.h"
#include "content/FaultInjector.h"
#include "content/ListRepeater.h"
#include "content/PictureMaker.h"
#include "content/ReplyBuilder.h"

#include <httplib.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#ifndef NIMBUS_SERVICE_CATALOGUE_DIR
#define NIMBUS_SERVICE_CATALOGUE_DIR "service/catalogue"
#endif

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr size_t kWorkers = 64;  // connections served at once

// Only host names and ports go into the addresses of the replies; anything else falls back to the
// address the service listens on.
bool plausibleHost(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':' && c != '[' && c != ']')
            return false;
    return true;
}

std::string queryText(const httplib::Params& params) {
    std::string out;
    for (const auto& [key, value] : params) out += (out.empty() ? "?" : "&") + key + "=" + value;
    return out;
}

}  // namespace

struct ContentService::Impl {
    content::Catalogue catalogue;
    std::unique_ptr<content::ReplyBuilder> replies;
    std::unique_ptr<content::FaultInjector> faults;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<bool> listenEnded{false};
    int port = 0;
    std::string error;
    std::function<void(const std::string&)> log;

    std::mutex mutex;  // guards the fields below
    std::condition_variable wake;
    bool stopping = false;
    std::map<std::string, std::shared_ptr<const content::PictureMaker::Picture>> pictures;

    void handle(const httplib::Request& req, httplib::Response& res);
    bool servePicture(const std::string& path, httplib::Response& res);
    // Waits the injected delay; false when the service stops meanwhile.
    bool waitDelay(int ms);
};

bool ContentService::Impl::waitDelay(int ms) {
    std::unique_lock<std::mutex> lock(mutex);
    return !wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
}

bool ContentService::Impl::servePicture(const std::string& path, httplib::Response& res) {
    if (!catalogue.pictures().count(path)) return false;
    std::shared_ptr<const content::PictureMaker::Picture> picture;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = pictures.find(path);
        if (it != pictures.end()) picture = it->second;
    }
    if (!picture) {
        // Drawn on first request and kept: the set of addresses is the catalogue's, so it is bounded.
        auto made = std::make_shared<content::PictureMaker::Picture>();
        if (!content::PictureMaker::make(path, *made)) return false;
        std::lock_guard<std::mutex> lock(mutex);
        picture = pictures.emplace(path, std::move(made)).first->second;
    }
    res.status = 200;
    res.set_content(picture->bytes, picture->contentType.c_str());
    return true;
}

void ContentService::Impl::handle(const httplib::Request& req, httplib::Response& res) {
    const size_t question = req.target.find('?');
    const content::FaultDecision fault =
        faults->decide(req.path, question == std::string::npos ? std::string() : req.target.substr(question + 1));
    if (fault.delayMs > 0 && !waitDelay(fault.delayMs)) {
        res.status = 503;
        return;
    }
    if (fault.drop) {
        // The headers announce a body that never comes: the client sees a broken transfer.
        res.set_content_provider(64, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
    } else if (fault.status != 0) {
        res.status = fault.status;
        res.set_content("injected status " + std::to_string(fault.status) + "\n", "text/plain");
    } else if (fault.body) {
        res.status = 200;
        res.set_content(*fault.body, fault.bodyType.c_str());
        if (fault.truncateBytes >= 0 && size_t(fault.truncateBytes) < res.body.size())
            res.body.resize(size_t(fault.truncateBytes));
    } else {
        const std::string host = req.get_header_value("Host");
        const std::string base =
            "http://" + (plausibleHost(host) ? host : std::string(kLoopback) + ":" + std::to_string(port));
        content::Reply reply;
        if (replies->answer(req.path, req.params, base, reply)) {
            if (fault.repeatList >= 0) reply.body = content::repeatLists(reply.body, fault.repeatList);
            res.status = reply.status;
            res.set_content(std::move(reply.body), reply.contentType.c_str());
        } else if (req.path.rfind("/img/", 0) == 0 && servePicture(req.path, res)) {
            // served from the picture cache
        } else if (catalogue.isPlayPath(req.path)) {
            // Play addresses only need to exist: the player is the host's stand-in.
            res.status = 200;
            res.set_content("#EXTM3U\n#EXT-X-ENDLIST\n", "application/vnd.apple.mpegurl");
        } else {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
        }
        if (fault.truncateBytes >= 0 && size_t(fault.truncateBytes) < res.body.size())
            res.body.resize(size_t(fault.truncateBytes));
    }
    if (log) {
        // A faulted request says how, after the size, so a reader of the log sees which replies were made up.
        std::string how;
        if (fault.delayMs > 0) how += ",delay=" + std::to_string(fault.delayMs);
        if (fault.drop) how += ",drop";
        else if (fault.status != 0) how += ",status=" + std::to_string(fault.status);
        if (!fault.drop && fault.status == 0 && fault.body) how += ",body";
        if (!fault.drop && fault.status == 0 && !fault.body && fault.repeatList >= 0)
            how += ",repeat-list=" + std::to_string(fault.repeatList);
        if (!fault.drop && fault.truncateBytes >= 0) how += ",truncate=" + std::to_string(fault.truncateBytes);
        log(req.method + " " + req.path + queryText(req.params) + " " + std::to_string(res.status) + " " +
            std::to_string(res.body.size()) + (how.empty() ? "" : " fault=" + how.substr(1)));
    }
}

ContentService::ContentService() : impl_(new Impl) {}

ContentService::~ContentService() { stop(); }

std::string ContentService::defaultCatalogueDir() { return NIMBUS_SERVICE_CATALOGUE_DIR; }

void ContentService::setRequestLog(std::function<void(const std::string&)> log) { impl_->log = std::move(log); }

int ContentService::start(int port, const std::string& catalogueDir, const content::FaultPlan& faults) {
    Impl& d = *impl_;
    if (d.server) {
        d.error = "already started on port " + std::to_string(d.port);
        return -1;
    }
    if (port < 0 || port > 65535) {
        d.error = "port must be 0..65535";
        return -1;
    }
    std::string error;
    if (!d.catalogue.load(catalogueDir.empty() ? defaultCatalogueDir() : catalogueDir, error)) {
        d.error = "catalogue: " + error;
        return -1;
    }
    d.replies = std::make_unique<content::ReplyBuilder>(d.catalogue);
    d.faults = std::make_unique<content::FaultInjector>(faults);
    d.stopping = false;
    d.pictures.clear();

    auto server = std::make_unique<httplib::Server>();
    // Every open connection holds a worker thread until it idles out, and image downloaders keep
    // many open: the library's pool (one thread per core, at least 8) would make the next client
    // wait seconds. Loopback connections are cheap to reopen, so idle ones close sooner too.
    server->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server->set_keep_alive_timeout(2);
    server->set_keep_alive_max_count(1000);
    // Headers and body go out in separate writes; with Nagle on, a keep-alive client waits for the
    // delayed ACK (about 40 ms) on every reply.
    server->set_tcp_nodelay(true);
    // The library's default sets SO_REUSEPORT, which lets a second service bind a port that is in
    // use and take part of its requests; SO_REUSEADDR alone still allows a quick restart.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server->Get(".*", [&d](const httplib::Request& req, httplib::Response& res) { d.handle(req, res); });
    const int bound = port == 0 ? server->bind_to_any_port(kLoopback) : (server->bind_to_port(kLoopback, port) ? port : -1);
    if (bound <= 0) {
        d.error = "cannot listen on " + std::string(kLoopback) + ":" + std::to_string(port) + " (port taken?)";
        return -1;
    }
    d.port = bound;
    d.server = std::move(server);
    d.listenEnded = false;
    d.thread = std::thread([&d] {
        d.server->listen_after_bind();
        d.listenEnded = true;
    });
    // stop() is a no-op until the accept loop runs, so do not return before it does.
    while (!d.server->is_running() && !d.listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (d.listenEnded) {
        d.thread.join();
        d.server.reset();
        d.error = "the server ended at once on port " + std::to_string(bound);
        return -1;
    }
    d.error.clear();
    return d.port;
}

void ContentService::stop() {
    Impl& d = *impl_;
    if (!d.server) return;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        d.stopping = true;
    }
    d.wake.notify_all();
    d.server->stop();
    if (d.thread.joinable()) d.thread.join();
    d.server.reset();
    d.port = 0;
}

std::string ContentService::baseUrl() const {
    return impl_->server ? "http://" + std::string(kLoopback) + ":" + std::to_string(impl_->port) : std::string();
}

int ContentService::port() const { return impl_->server ? impl_->port : 0; }

const std::string& ContentService::lastError() const { return impl_->error; }
