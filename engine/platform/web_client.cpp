/*
 * Runs HTTP GET requests on curl's multi interface, advanced only when pump is called. get hands
 * the caller a WebRequest and keeps the matching WebTransfer in the core, which owns the curl
 * handles and points back at the request without owning it. A request therefore withdraws its
 * transfer when it is cancelled or destroyed, through a weak reference that is empty once the
 * client is gone. pump moves finished transfers out of the core and writes their outcome into the
 * request. In lockstep it also blocks for answers and applies the total timeout in world time.
 */
#include "engine/platform/web_client.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#include <curl/curl.h>

#include "engine/time/time.h"

namespace engine {
namespace {

void initCurlOnce() {
    // curl_global_init is not safe to race; everything after it is.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Zero, negative and NaN all become 1 ms, because curl reads 0 as no total limit or as its default
// connect limit. The cap of 1e9 keeps the result within a 32-bit long; 2.5 seconds gives 2500.
long toMillis(double seconds) {
    if (!(seconds > 0)) return 1;
    return long(std::min(seconds * 1000.0, 1e9));
}

// The scheme of a URL, lowercased; empty when it has none.
std::string schemeOf(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
                  c == '.';
        if (!ok) return {};
        scheme += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return scheme;
}

std::string bodyCapError(size_t cap) { return "the body is larger than " + std::to_string(cap) + " bytes"; }

}  // namespace

// One running download. Its address is given to curl as the write target and its errorText as the
// error buffer, so it must stay put while the handle lives; the core holds it by unique_ptr for
// that reason.
struct WebTransfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    WebRequest* request = nullptr;
    std::string body;
    size_t cap = 0;
    bool overCap = false;
    bool stalled = false;  // lockstep gave up waiting for it
    double startTime = 0;  // world unscaled time
    double timeout = 0;    // seconds, world time (lockstep only)
    char errorText[CURL_ERROR_SIZE] = {};

    ~WebTransfer() {
        // The easy handle goes first because curl keeps using the header list without copying it.
        // The handle must already be out of the multi handle by now.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static size_t onData(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<WebTransfer*>(user);
        size_t n = size * count;
        // A body of exactly `cap` bytes is accepted: with a cap of 10 and 8 bytes held, 2 more fit
        // and 3 stop the transfer. The flag lets pump tell this stop from other write errors.
        if (t->body.size() + n > t->cap) {
            t->overCap = true;
            return 0;  // makes curl stop with a write error
        }
        t->body.append(data, n);
        return n;
    }
};

struct WebClientCore {
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<WebTransfer>> transfers;

    WebClientCore() {
        initCurlOnce();
        multi = curl_multi_init();
    }
    ~WebClientCore() {
        // Requests still in flight are finished with an error, so that nobody waits on them for
        // ever. Each easy handle leaves the multi handle before it is cleaned up, and the multi
        // handle goes last, as curl requires.
        auto left = std::move(transfers);
        transfers.clear();
        for (auto& t : left) {
            curl_multi_remove_handle(multi, t->easy);
            t->request->finish(WebResult::ConnectionError, 0, {}, "cancelled: the web client shut down");
        }
        left.clear();
        curl_multi_cleanup(multi);
    }

    // Takes the request's transfer out of both the list and the multi handle and passes ownership
    // to the caller; a caller that ignores the result thereby ends the transfer. Returns null if
    // the request has none here, for instance because it has already finished.
    std::unique_ptr<WebTransfer> take(const WebRequest* request) {
        auto it = std::find_if(transfers.begin(), transfers.end(), [&](auto& t) { return t->request == request; });
        if (it == transfers.end()) return nullptr;
        std::unique_ptr<WebTransfer> t = std::move(*it);
        transfers.erase(it);
        curl_multi_remove_handle(multi, t->easy);
        return t;
    }
};

// --- WebRequest ---------------------------------------------------------------------

WebRequest::~WebRequest() {
    // The transfer holds a raw pointer to this request, so it must be gone before the request is,
    // or pump would write into freed memory.
    if (auto core = m_core.lock()) core->take(this);
}

void WebRequest::cancel() {
    // A finished request keeps its result; cancelling it changes nothing.
    if (done()) return;
    if (auto core = m_core.lock()) core->take(this);
    finish(WebResult::ConnectionError, 0, {}, "cancelled");
}

void WebRequest::finish(WebResult result, long status, std::string body, std::string error) {
    m_result = result;
    m_status = status;
    m_body = std::move(body);
    m_error = std::move(error);
}

// --- WebClient ----------------------------------------------------------------------

WebClient::WebClient(const Time& time, WebSettings settings)
    : m_time(time), m_settings(std::move(settings)), m_core(std::make_shared<WebClientCore>()) {}

// Requests hold the core only weakly, so letting go of it here runs its destructor, which finishes
// the requests still in flight.
WebClient::~WebClient() = default;

size_t WebClient::inFlight() const { return m_core->transfers.size(); }

// The returned pointer is not null even on failure: a request that cannot start comes back already
// finished with an error, so callers have one path to check.
std::shared_ptr<WebRequest> WebClient::get(std::string url, const WebRequestOptions& options) {
    auto request = std::make_shared<WebRequest>(WebRequest::Key{}, url);
    std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https") {
        request->finish(WebResult::ConnectionError, 0, {},
                        "unsupported URL (only http and https are allowed): " + std::string(url.substr(0, 200)));
        return request;
    }
    if (!m_core->multi) {
        request->finish(WebResult::ConnectionError, 0, {}, "the web client could not be set up");
        return request;
    }

    auto t = std::make_unique<WebTransfer>();
    t->easy = curl_easy_init();
    if (!t->easy) {
        request->finish(WebResult::ConnectionError, 0, {}, "the web client could not start a transfer");
        return request;
    }
    t->request = request.get();
    // A zero size limit or a timeout of zero or less in the options means the client's own setting
    // applies.
    t->cap = options.maxBodyBytes ? options.maxBodyBytes : m_settings.maxBodyBytes;
    t->startTime = m_time.unscaledTimePrecise();
    t->timeout = options.totalTimeout > 0 ? options.totalTimeout : m_settings.totalTimeout;
    for (auto& [name, value] : options.headers)
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());

    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed, so the scheme check above is not enough: this holds each further hop
    // to http and https too.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(std::max(0, m_settings.maxRedirects)));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, toMillis(m_settings.connectTimeout));
    // Lockstep counts the total timeout in world time (see pump); curl's
    // own clock would make the failing frame depend on the machine.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, m_settings.lockstep ? 0L : toMillis(t->timeout));
    // This refuses a body early when the server announces its size; onData enforces the same cap
    // for sizes that were not announced.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t->cap));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebTransfer::onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_USERAGENT, m_settings.userAgent.c_str());
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (curl_multi_add_handle(m_core->multi, e) != CURLM_OK) {
        request->finish(WebResult::ConnectionError, 0, {}, "the web client could not start a transfer");
        return request;
    }
    // Linked only once curl has accepted the transfer; on the earlier returns the request has no
    // core to withdraw from.
    request->m_core = m_core;
    m_core->transfers.push_back(std::move(t));
    return request;
}

void WebClient::pump() {
    WebClientCore& core = *m_core;
    if (core.transfers.empty()) return;

    // Collects each transfer curl reports as done. The result code and status are read before
    // take, because removing the handle from the multi handle invalidates both `msg` and the entry
    // found in the list.
    auto finishDone = [&] {
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(core.multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            WebTransfer* raw = nullptr;
            auto it = std::find_if(core.transfers.begin(), core.transfers.end(),
                                   [&](auto& t) { return t->easy == msg->easy_handle; });
            if (it == core.transfers.end()) continue;
            raw = it->get();
            CURLcode code = msg->data.result;
            long status = 0;
            curl_easy_getinfo(raw->easy, CURLINFO_RESPONSE_CODE, &status);
            std::unique_ptr<WebTransfer> t = core.take(raw->request);
            // Tested before the general error, since a stop by onData would otherwise be reported
            // as a plain write error. Partial bodies are dropped on errors, but a response of 400
            // or above keeps its body so the caller can read the server's explanation.
            if (t->overCap || code == CURLE_FILESIZE_EXCEEDED)
                t->request->finish(WebResult::ConnectionError, status, {}, bodyCapError(t->cap));
            else if (code != CURLE_OK)
                t->request->finish(WebResult::ConnectionError, status, {}, curl_easy_strerror(code));
            else if (status >= 400)
                t->request->finish(WebResult::ProtocolError, status, std::move(t->body),
                                   "HTTP " + std::to_string(status));
            else
                t->request->finish(WebResult::Success, status, std::move(t->body), {});
        }
    };

    int running = 0;
    curl_multi_perform(core.multi, &running);
    finishDone();

    if (m_settings.lockstep) {
        using Clock = std::chrono::steady_clock;
        auto deadline = Clock::now() + std::chrono::microseconds(int64_t(std::max(0.0, m_settings.lockstepWait) * 1e6));
        auto waiting = [&] {
            return std::any_of(core.transfers.begin(), core.transfers.end(), [](auto& t) { return !t->stalled; });
        };
        // Blocks until no transfer is left that is worth waiting for, or the deadline passes.
        // Transfers still open then are marked stalled: later pumps go on advancing them but no
        // longer wait for them, so one silent server costs a single full wait, not one per frame.
        while (waiting()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                for (auto& t : core.transfers) t->stalled = true;
                break;
            }
            // Sleeps until there is activity, for 50 ms at most, or less when the deadline is
            // nearer: with 20 ms left it waits 20.
            curl_multi_poll(core.multi, nullptr, 0, int(std::min<int64_t>(left, 50)), nullptr);
            curl_multi_perform(core.multi, &running);
            finishDone();
        }
        double now = m_time.unscaledTimePrecise();
        // Gathered first and removed afterwards, because take erases from the list this loop
        // walks. The 1e-9 absorbs rounding, so a request started at 1.0 with a timeout of 10
        // expires in the frame at 11.0, not one later.
        std::vector<WebRequest*> expired;
        for (auto& t : core.transfers)
            if (now - t->startTime + 1e-9 >= t->timeout) expired.push_back(t->request);
        for (WebRequest* r : expired) {
            core.take(r);
            r->finish(WebResult::ConnectionError, 0, {}, curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
        }
    }
}

}  // namespace engine
