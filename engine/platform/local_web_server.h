// A small HTTP server on 127.0.0.1 and a free port, running on its own
// threads: what automation scripts (`serve`) and tests serve catalogues and
// pictures from, including answers that never come.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class LocalWebServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
        std::string location;  // sent as Location (a redirect) when set
        bool chunked = false;  // sent without a length, as a server streaming it would
    };

    // Listening when it returns; throws std::runtime_error when it cannot.
    LocalWebServer();
    // Lets hanging requests go, then stops and joins its threads.
    ~LocalWebServer();
    LocalWebServer(const LocalWebServer&) = delete;
    LocalWebServer& operator=(const LocalWebServer&) = delete;

    int port() const;
    std::string baseUrl() const;  // "http://127.0.0.1:PORT"

    // GET `path` (no query) answers `response` from now on. Unknown paths
    // answer 404.
    void answer(std::string path, Response response);
    // GET `path` is accepted and never answered while the server runs.
    void hang(std::string path);
    // How many GETs of `path` arrived.
    size_t hits(std::string_view path) const;

    // "application/json" for .json, "image/png", "image/jpeg", else octet-stream.
    static std::string contentTypeFor(std::string_view fileName);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
