/*
 * Serves preset answers over HTTP from a listening thread and a pool of handlers. answer() and
 * hang() fill a route table that each GET is looked up in, so answers can change while the server
 * runs. One mutex guards the routes, the hit counts and the stopping flag. The constructor returns
 * only once the server is listening, and the destructor frees hanging requests before it joins.
 */
#include "engine/platform/local_web_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <httplib.h>

namespace engine {

struct LocalWebServer::Impl {
    struct Route {
        bool hang = false;
        Response response;
    };

    httplib::Server server;
    std::thread thread;
    // Atomic because the constructor polls it without the mutex while the listening thread sets
    // it.
    std::atomic<bool> exited{false};
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    // std::less<> allows lookups by string_view without building a string.
    std::map<std::string, Route, std::less<>> routes;
    std::map<std::string, size_t, std::less<>> hits;

    void handle(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex);
        // Counted before the lookup, so unknown and hanging paths have hits too.
        ++hits[req.path];
        auto it = routes.find(req.path);
        if (it == routes.end()) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        if (it->second.hang) {
            // The wait gives up the mutex, so other requests and calls to answer() go on
            // meanwhile.
            released.wait(lock, [&] { return stopping; });
            res.status = 503;
            return;
        }
        const Response& r = it->second.response;
        res.status = r.status;
        if (!r.location.empty()) res.set_header("Location", r.location);
        if (!r.chunked) {
            res.set_content(r.body, r.contentType);
            return;
        }
        // The provider runs after this function has returned and unlocked, when the route may have
        // been replaced; it therefore shares ownership of a copy.
        auto body = std::make_shared<std::string>(r.body);
        res.set_chunked_content_provider(r.contentType, [body](size_t offset, httplib::DataSink& sink) {
            // A body of 20000 bytes goes out as 16384 and then 3616, and the second call ends it.
            // An empty body ends on the first call.
            size_t n = std::min<size_t>(body->size() - offset, 16384);
            if (n > 0) sink.write(body->data() + offset, n);
            if (offset + n >= body->size()) sink.done();
            return true;
        });
    }
};

LocalWebServer::LocalWebServer() : m_impl(std::make_unique<Impl>()) {
    Impl& s = *m_impl;
    // Hanging requests each hold a worker until the end, so keep a few spare.
    s.server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    // Short waits on idle or half-sent connections keep shutdown quick.
    s.server.set_keep_alive_max_count(1);
    s.server.set_keep_alive_timeout(1);
    s.server.set_read_timeout(1, 0);
    s.server.set_write_timeout(1, 0);
    s.server.Get(".*", [&s](const httplib::Request& req, httplib::Response& res) { s.handle(req, res); });
    // Bound before the thread starts, so the port is known when the constructor returns.
    s.port = s.server.bind_to_any_port("127.0.0.1");
    if (s.port <= 0) throw std::runtime_error("cannot bind a local web server on 127.0.0.1");
    s.thread = std::thread([&s] {
        s.server.listen_after_bind();
        // Also set when listening fails, which ends the polling loop in the constructor.
        s.exited = true;
    });
    // stop() before the loop runs would be lost and the join would hang.
    while (!s.server.is_running() && !s.exited) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (s.exited) {
        // A throwing constructor skips the destructor, and a thread left joinable would terminate
        // the program.
        s.thread.join();
        throw std::runtime_error("the local web server did not start");
    }
}

LocalWebServer::~LocalWebServer() {
    Impl& s = *m_impl;
    {
        std::lock_guard lock(s.mutex);
        // Set under the mutex, or a handler between its test and its wait could miss the wakeup.
        // It must come before stop(), as the join cannot end while handlers hang.
        s.stopping = true;
    }
    s.released.notify_all();
    s.server.stop();
    if (s.thread.joinable()) s.thread.join();
}

int LocalWebServer::port() const { return m_impl->port; }

std::string LocalWebServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_impl->port); }

void LocalWebServer::answer(std::string path, Response response) {
    std::lock_guard lock(m_impl->mutex);
    // Replaces an earlier hang() too, but a request already waiting there stays until shutdown.
    m_impl->routes[std::move(path)] = Impl::Route{false, std::move(response)};
}

void LocalWebServer::hang(std::string path) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes[std::move(path)] = Impl::Route{true, {}};
}

size_t LocalWebServer::hits(std::string_view path) const {
    std::lock_guard lock(m_impl->mutex);
    auto it = m_impl->hits.find(path);
    // A path never asked for gives 0 without adding an entry.
    return it == m_impl->hits.end() ? 0 : it->second;
}

std::string LocalWebServer::contentTypeFor(std::string_view fileName) {
    auto ends = [&](std::string_view ext) {
        // Keeps the subtraction below from wrapping around on short names.
        if (fileName.size() < ext.size()) return false;
        std::string tail(fileName.substr(fileName.size() - ext.size()));
        // Lowers ASCII letters only, so "A.PNG" counts as .png.
        for (char& c : tail) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return tail == ext;
    };
    if (ends(".json")) return "application/json";
    if (ends(".png")) return "image/png";
    if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
    if (ends(".txt")) return "text/plain";
    return "application/octet-stream";
}

}  // namespace engine
