#include "engine/network/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"

namespace engine {
namespace network {

namespace {

HttpClient* s_client = nullptr;
// Expires when the client is destroyed, so replies already queued for the main thread are dropped.
std::shared_ptr<char> s_clientAlive;
std::atomic<int> s_pending{0};
uint64_t s_sent = 0;  // main thread: the order replies of one frame are handled in

// One transfer. Created on the main thread (which retained the request), run on the worker, and
// destroyed on the main thread again: the worker never touches the request's reference count.
struct Job {
    HttpRequest* request = nullptr;
    std::weak_ptr<char> clientAlive;
    Scheduler* scheduler = nullptr;  // taken on the main thread, so the worker never asks the Runtime
    std::string url;
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::vector<std::string> headers;
    std::vector<char> requestData;
    long connectTimeout = 10;
    long readTimeout = 30;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::vector<char> body;
    std::vector<char> header;
    bool tooLarge = false;
    CURLcode result = CURLE_OK;
    long responseCode = 0;
    bool posted = false;  // handed to the main thread's queue
    uint64_t sequence = 0;

    ~Job() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
        if (request) request->release();
        if (!posted) --s_pending;
    }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    size_t bytes = size * count;
    if (bytes > HttpClient::kMaxBodyBytes - job->body.size()) {
        // Returning short aborts the transfer: nothing beyond the limit is downloaded or kept.
        job->tooLarge = true;
        return 0;
    }
    job->body.insert(job->body.end(), data, data + bytes);
    return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    size_t bytes = size * count;
    // Keep only the last response's headers when redirects were followed.
    if (bytes >= 5 && std::memcmp(data, "HTTP/", 5) == 0) job->header.clear();
    if (job->header.size() + bytes <= 64 * 1024) job->header.insert(job->header.end(), data, data + bytes);
    return bytes;
}

bool configure(Job* job) {
    job->easy = curl_easy_init();
    if (!job->easy) return false;
    CURL* easy = job->easy;
    bool ok = true;
    auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(easy, CURLOPT_URL, job->url.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_PRIVATE, job));
    set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorBuffer));
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, HttpClient::kMaxRedirects));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
    set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, job->connectTimeout));
    set(curl_easy_setopt(easy, CURLOPT_TIMEOUT, job->readTimeout));
    // Compressed replies are welcome; the size limit applies to the decoded body.
    set(curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""));
    set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(HttpClient::kMaxBodyBytes)));
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, job));
    set(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader));
    set(curl_easy_setopt(easy, CURLOPT_HEADERDATA, job));
    for (const std::string& line : job->headers) {
        curl_slist* grown = curl_slist_append(job->headerList, line.c_str());
        if (!grown) return false;
        job->headerList = grown;
    }
    if (job->headerList) set(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headerList));
    if (job->type == HttpRequest::Type::POST) {
        set(curl_easy_setopt(easy, CURLOPT_POST, 1L));
        set(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job->requestData.size())));
        set(curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, job->requestData.data()));
    }
    return ok;
}

// Main thread: turns a finished job into the response and calls back, unless the client or the
// request's owner has gone in the meantime.
void deliver(Job* job) {
    if (job->clientAlive.expired() || !s_client) return;
    HttpRequest* request = job->request;
    if (request->isOwnerGone()) return;

    auto* response = new HttpResponse(request);
    int code = job->responseCode > 0 ? int(job->responseCode) : -1;
    response->setResponseCode(code);
    if (job->tooLarge || job->result == CURLE_FILESIZE_EXCEEDED) {
        response->setErrorBuffer("response body larger than 16 MiB: transfer aborted");
    } else if (job->result != CURLE_OK) {
        response->setErrorBuffer(job->errorBuffer[0] ? job->errorBuffer : curl_easy_strerror(job->result));
    } else if (code < 200 || code > 299) {
        response->setErrorBuffer("HTTP " + std::to_string(code));
        response->setResponseData(std::move(job->body));
    } else {
        response->setSucceed(true);
        response->setResponseData(std::move(job->body));
    }
    response->setResponseHeader(std::move(job->header));
    // The callback may drop the last outside reference to anything; the response keeps the request.
    ccHttpRequestCallback callback = request->getCallback();
    if (callback) callback(s_client, response);
    response->release();
}

}  // namespace

class HttpClient::Worker {
public:
    Worker() : _multi(curl_multi_init()) {
        if (_multi) curl_multi_setopt(_multi, CURLMOPT_MAXCONNECTS, long(kMaxParallelTransfers));
        _thread = std::thread(&Worker::run, this);
    }

    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _quit = true;
        }
        if (_multi) curl_multi_wakeup(_multi);
        _thread.join();
        for (Job* job : _running) {
            curl_multi_remove_handle(_multi, job->easy);
            delete job;
        }
        for (Job* job : _waiting) delete job;
        for (Job* job : _incoming) delete job;
        if (_multi) curl_multi_cleanup(_multi);
    }

    void enqueue(Job* job) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _incoming.push_back(job);
        }
        if (_multi) curl_multi_wakeup(_multi);
    }

private:
    void run() {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(_mutex);
                if (_quit) return;
                _waiting.splice(_waiting.end(), _incoming);
            }
            startWaiting();
            int stillRunning = 0;
            if (_multi) curl_multi_perform(_multi, &stillRunning);
            // A finished transfer frees a slot: start the next waiting one before sleeping.
            if (collectFinished() && !_waiting.empty()) continue;
            // Sleeps until a socket is ready, a timeout of curl's is due, or enqueue/stop wakes it.
            if (_multi) curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
        }
    }

    void startWaiting() {
        while (!_waiting.empty() && _running.size() < size_t(kMaxParallelTransfers)) {
            Job* job = _waiting.front();
            _waiting.pop_front();
            if (!_multi || !configure(job) || curl_multi_add_handle(_multi, job->easy) != CURLM_OK) {
                job->result = CURLE_FAILED_INIT;
                post(job);
                continue;
            }
            _running.push_back(job);
        }
    }

    // True when at least one transfer finished.
    bool collectFinished() {
        if (!_multi) return false;
        bool finished = false;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Job* job = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&job));
            job->result = message->data.result;
            curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &job->responseCode);
            curl_multi_remove_handle(_multi, job->easy);
            curl_easy_cleanup(job->easy);
            job->easy = nullptr;
            _running.remove(job);
            post(job);
            finished = true;
        }
        return finished;
    }

    // Hands a finished job to the main thread. From here on it is the queued task's: run or
    // dropped unrun, the job (and its request reference) goes with the task, on the main thread.
    void post(Job* job) {
        job->posted = true;
        engine::Scheduler* scheduler = job->scheduler;
        std::shared_ptr<Job> finished(job);
        const uint64_t sequence = job->sequence;
        scheduler->performFunctionInMainThread([finished = std::move(finished)]() { deliver(finished.get()); },
                                               engine::Scheduler::WorkSource::Network, sequence);
        // Counted out only once its task is queued: a waiter that saw neither the transfer nor the
        // task in between would take the network for settled before the reply arrived.
        --s_pending;
    }

    CURLM* _multi;
    std::thread _thread;
    std::mutex _mutex;
    bool _quit = false;
    std::list<Job*> _incoming;  // guarded by _mutex
    std::list<Job*> _waiting;   // worker thread
    std::list<Job*> _running;   // worker thread
};

HttpClient* HttpClient::getInstance() {
    if (!s_client) {
        static bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!curlReady) log("HttpClient: libcurl failed to initialise; every request will fail");
        s_client = new HttpClient();
        s_clientAlive = std::make_shared<char>(0);
    }
    return s_client;
}

void HttpClient::destroyInstance() {
    if (!s_client) return;
    s_clientAlive.reset();
    HttpClient* client = s_client;
    s_client = nullptr;
    delete client;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() = default;

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    request->retain();
    auto* job = new Job();
    ++s_pending;
    job->sequence = ++s_sent;
    job->request = request;
    job->clientAlive = s_clientAlive;
    job->scheduler = Runtime::getInstance()->getScheduler();
    job->url = request->getUrl();
    job->type = request->getRequestType();
    job->headers = request->getHeaders();
    job->requestData = request->getRequestData();
    job->connectTimeout = _timeoutForConnect;
    job->readTimeout = _timeoutForRead;
    if (!_worker) _worker = std::make_unique<Worker>();
    _worker->enqueue(job);
}

int HttpClient::getPendingCount() { return s_pending.load(); }

void HttpClient::setTimeoutForConnect(int seconds) { _timeoutForConnect = seconds > 0 ? seconds : 10; }

int HttpClient::getTimeoutForConnect() const { return _timeoutForConnect; }

void HttpClient::setTimeoutForRead(int seconds) { _timeoutForRead = seconds > 0 ? seconds : 30; }

int HttpClient::getTimeoutForRead() const { return _timeoutForRead; }

}  // namespace network
}  // namespace engine
