// Web requests that a routine can wait for, on libcurl's multi interface.
//
//     auto request = platform(world()).web().get(url);
//     co_await request->finished();
//     if (!request->succeeded()) log().info("ERROR: " + request->error());
//     else Processjson(std::string(request->text()));
//
// Transfers advance a little in every frame's pump (WorldSystem::
// beforeUpdate), and a finished request is seen as done from that pump on,
// so a routine waiting on it resumes in the same frame. Outside lockstep
// (below) nothing here ever blocks a frame.
// Only http and https are spoken, TLS certificates are always verified, a
// request has a connect and a total timeout, follows a few redirects at most
// and its body is capped: a body over the cap is an error, never a truncated
// success.
//
// Lockstep (the default, for headless runs, tests and scripts): each frame's
// pump waits, up to lockstepWait of real time, for the requests in flight to
// be answered, and the total timeout counts the world's unscaled time
// instead of the clock on the wall. A run against a local server then
// finishes its requests in the same frames on every machine. A request still
// unanswered after that wait (a server that hangs) is not waited for again;
// the frames run on and it ends with its timeout, in world time.
// A window client turns lockstep off, so that no request ever holds up a
// frame the player sees; then both timeouts are curl's, on the wall clock.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/time/routine.h"

namespace engine {

class Time;
struct WebClientCore;

struct WebSettings {
    double connectTimeout = 10.0;  // seconds to establish the connection
    double totalTimeout = 30.0;    // seconds for the whole request
    int maxRedirects = 3;
    size_t maxBodyBytes = size_t(4) << 20;  // a catalogue or a picture: a few MiB at most
    bool lockstep = true;                   // see the top of this file
    // Real seconds a lockstep frame waits for answers: far more than a local
    // server needs, so a slow or loaded machine still answers in the same frame.
    double lockstepWait = 3.0;
    std::string userAgent = "Covert";
};

// Per request; unset values come from the client's settings.
struct WebRequestOptions {
    std::vector<std::pair<std::string, std::string>> headers;  // e.g. {"Authorization", "Basic ..."}
    size_t maxBodyBytes = 0;                                   // 0: the client's
    double totalTimeout = 0.0;                                 // 0: the client's
};

enum class WebResult {
    InProgress,
    Success,          // an answer with a status below 400
    ConnectionError,  // no usable answer: refused, timed out, too many redirects, body over the cap, bad URL
    ProtocolError,    // the server answered with a status of 400 or more (the body is kept)
};

class WebClient;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    ~WebRequest();  // a request still in flight is cancelled
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return m_url; }
    bool done() const { return m_result != WebResult::InProgress; }
    WebResult result() const { return m_result; }
    bool succeeded() const { return m_result == WebResult::Success; }
    // The last answer's HTTP status; 0 when none arrived.
    long status() const { return m_status; }
    // Why the request failed ("HTTP 404", "Timeout was reached", ...); empty
    // while in progress and on success.
    const std::string& error() const { return m_error; }
    // The body received (also for a ProtocolError); empty after a connection error.
    std::string_view text() const { return m_body; }
    std::span<const uint8_t> bytes() const { return {reinterpret_cast<const uint8_t*>(m_body.data()), m_body.size()}; }

    // co_await request->finished(); the routine keeps the request (a local
    // of it), so a routine that ends early, with its object, cancels the
    // request at once. A request released while waited on ends the wait.
    WaitUntil finished() {
        return WaitUntil{[weak = weak_from_this()] {
            auto self = weak.lock();
            return !self || self->done();
        }};
    }
    // Stops a request in flight; it ends as a ConnectionError "cancelled".
    void cancel();

private:
    friend class WebClient;
    friend struct WebClientCore;
    struct Key {};

public:
    WebRequest(Key, std::string url) : m_url(std::move(url)) {}

private:
    void finish(WebResult result, long status, std::string body, std::string error);

    std::string m_url;
    WebResult m_result = WebResult::InProgress;
    long m_status = 0;
    std::string m_error;
    std::string m_body;
    std::weak_ptr<WebClientCore> m_core;
};

class WebClient {
public:
    // `time` (the world's) is the clock of lockstep timeouts.
    explicit WebClient(const Time& time, WebSettings settings = {});
    ~WebClient();  // requests still in flight end as cancelled
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    const WebSettings& settings() const { return m_settings; }
    // Applies to requests made from now on.
    void setSettings(WebSettings settings) { m_settings = std::move(settings); }

    // Starts a GET. Never null. A URL that is not http or https fails at once.
    std::shared_ptr<WebRequest> get(std::string url, const WebRequestOptions& options = {});

    // Requests started and not yet finished.
    size_t inFlight() const;

    // Advances the transfers and finishes those that are over. The platform's
    // frame pump calls this once a frame.
    void pump();

private:
    const Time& m_time;
    WebSettings m_settings;
    std::shared_ptr<WebClientCore> m_core;
};

}  // namespace engine
