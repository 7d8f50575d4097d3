/*
 * Tests the web client against a small server on this machine, with a world stepped by hand at 60
 * frames a second. A request starts at web().get(), makes progress as the world steps, and then
 * holds a result, a status, an error text and a body. The fixture uses short timeouts and a
 * 1024-byte body cap so that limits are reached quickly. Failures of transport, size, redirect or
 * scheme are ConnectionError, while an HTTP error status is ProtocolError and keeps its body. The
 * last tests cover coroutines that wait for a request and what happens when their object or the
 * client goes away.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/local_web_server.h"
#include "engine/platform/platform.h"
#include "support/world_fixture.h"

namespace {

using engine::LocalWebServer;
using engine::WebRequest;
using engine::WebResult;
using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 60.0f;

// Builds a canned answer. A location makes it useful as a redirect, and chunked sends the body
// without announcing its length, so the client cannot judge the size from a header.
LocalWebServer::Response reply(int status, std::string body, std::string location = {}, bool chunked = false) {
    LocalWebServer::Response r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = "text/plain";
    r.location = std::move(location);
    r.chunked = chunked;
    return r;
}

class WebClientTest : public covert_test::WorldFixture {
protected:
    WebClientTest() {
        makeWorld();
        // Starts from the client's present settings and changes only what the tests rely on.
        // Others, such as the redirect limit, keep their defaults.
        engine::WebSettings s = web().settings();
        s.totalTimeout = 0.25;
        s.connectTimeout = 1.0;
        s.lockstepWait = 0.05;
        s.maxBodyBytes = 1024;
        web().setSettings(s);
    }
    // Looks the client up through the world each time, so it must not be called once a test has
    // reset the world.
    engine::WebClient& web() { return engine::platform(*world).web(); }
    std::string url(const std::string& path) const { return server.baseUrl() + path; }

    // Steps frames until the request is done (at most `limit` frames).
    int runUntilDone(const WebRequest& r, int limit = 600) {
        // Returns how many frames it took, which some tests check exactly. A request that was
        // finished at the start gives 0, and one that never ends gives the limit, leaving the
        // caller's checks to fail instead of hanging the test.
        int n = 0;
        while (!r.done() && n < limit) {
            world->step(kDt);
            ++n;
        }
        return n;
    }

    LocalWebServer server;
};

struct AnswerCase {
    const char* name;
    int status;
    WebResult result;
    const char* error;
};

TEST_F(WebClientTest, AnswersCarryStatusBodyAndResult) {
    // Any 2xx status is meant to count as success, hence 201 beside 200. For 404 and 500 the error
    // is "HTTP" and the number, and the body must still be readable.
    const AnswerCase cases[] = {
        {"ok", 200, WebResult::Success, ""},
        {"created", 201, WebResult::Success, ""},
        {"missing", 404, WebResult::ProtocolError, "HTTP 404"},
        {"broken", 500, WebResult::ProtocolError, "HTTP 500"},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = std::string("/") + c.name;
        server.answer(path, reply(c.status, std::string("body of ") + c.name));
        auto r = web().get(url(path));
        // No request may finish inside get() when it has to go over the network; the answer is
        // taken in while the world steps.
        EXPECT_FALSE(r->done());
        runUntilDone(*r);
        EXPECT_EQ(r->result(), c.result);
        EXPECT_EQ(r->status(), c.status);
        EXPECT_EQ(r->error(), c.error);
        EXPECT_EQ(r->text(), std::string("body of ") + c.name);
    }
}

TEST_F(WebClientTest, BinaryBodiesArriveByteForByte) {
    std::string body;
    // 7 and 256 share no factor, so the first 256 steps produce each byte value once. At 1000
    // bytes the body stays under the fixture's cap of 1024.
    for (int i = 0; i < 1000; ++i) body += char(i * 7 % 256);  // zeros and high bytes included
    server.answer("/bin", reply(200, body, "", true));
    auto r = web().get(url("/bin"));
    runUntilDone(*r);
    ASSERT_TRUE(r->succeeded()) << r->error();
    ASSERT_EQ(r->bytes().size(), body.size());
    // The cast to uint8_t matters where char is signed: byte 200 would otherwise be compared as
    // -56.
    EXPECT_TRUE(
        std::equal(body.begin(), body.end(), r->bytes().begin(), [](char a, uint8_t b) { return uint8_t(a) == b; }));
}

TEST_F(WebClientTest, LockstepAnswersALocalRequestInTheNextFrame) {
    server.answer("/x", reply(200, "x"));
    auto r = web().get(url("/x"));
    // Exactly one frame, since lockstep makes that frame wait for the local server's answer.
    EXPECT_EQ(runUntilDone(*r), 1);
    EXPECT_TRUE(r->succeeded());
}

struct CapCase {
    const char* name;
    size_t size;
    bool chunked;
    bool ok;
};

TEST_F(WebClientTest, BodyOverTheCapIsAnErrorNotATruncatedSuccess) {
    // The limit is inclusive: 1024 bytes pass and 1025 fail. The streamed rows announce no length,
    // so the excess shows only as data comes in.
    const CapCase cases[] = {
        {"at the cap", 1024, false, true},
        {"one over, with a length", 1025, false, false},
        {"one over, streamed without a length", 1025, true, false},
        {"far over, streamed", 200000, true, false},
    };
    for (const CapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Two rows have a size of 1025, so the "c" keeps their routes apart: /cap1025 and
        // /cap1025c.
        std::string path = "/cap" + std::to_string(c.size) + (c.chunked ? "c" : "");
        server.answer(path, reply(200, std::string(c.size, 'a'), "", c.chunked));
        auto r = web().get(url(path));
        runUntilDone(*r);
        if (c.ok) {
            EXPECT_TRUE(r->succeeded()) << r->error();
            EXPECT_EQ(r->text().size(), c.size);
        } else {
            // The server did answer 200, yet the result is an error and the partial body is
            // dropped, so a caller cannot mistake a cut-off body for a whole one.
            EXPECT_EQ(r->result(), WebResult::ConnectionError);
            EXPECT_EQ(r->error(), "the body is larger than 1024 bytes");
            EXPECT_TRUE(r->text().empty());
        }
    }
}

TEST_F(WebClientTest, AnOptionCapOverridesTheSettings) {
    server.answer("/pic", reply(200, std::string(2000, 'p')));
    engine::WebRequestOptions o;
    // 2000 bytes exceed the fixture's 1024 but fit in this request's own 4096.
    o.maxBodyBytes = 4096;
    auto r = web().get(url("/pic"), o);
    runUntilDone(*r);
    EXPECT_TRUE(r->succeeded()) << r->error();
}

TEST_F(WebClientTest, FollowsAtMostTheConfiguredRedirects) {
    // /hop0 -> /hop1 -> ... -> /hopN -> /end
    auto chain = [&](const std::string& prefix, int hops) {
        for (int i = 0; i < hops; ++i) {
            // With 3 hops, a0 leads to a1, a1 to a2 and a2 to /end, which makes three redirects
            // before the final answer.
            std::string next = i + 1 < hops ? "/" + prefix + std::to_string(i + 1) : "/end";
            server.answer("/" + prefix + std::to_string(i), reply(302, "", url(next)));
        }
        return url("/" + prefix + "0");
    };
    server.answer("/end", reply(200, "arrived"));
    // A redirect must not lead out of HTTP into the local file system, even though the first
    // address was a proper one.
    server.answer("/tofile", reply(302, "", "file:///etc/passwd"));

    // Three redirects are within the limit and four are one too many. All three requests are
    // started before any frame runs, so they are open together.
    auto three = web().get(chain("a", 3));
    auto four = web().get(chain("b", 4));
    auto toFile = web().get(url("/tofile"));
    runUntilDone(*three);
    runUntilDone(*four);
    runUntilDone(*toFile);

    EXPECT_TRUE(three->succeeded()) << three->error();
    EXPECT_EQ(three->text(), "arrived");
    EXPECT_EQ(four->result(), WebResult::ConnectionError);
    // One hit belongs to the chain of three. The longer chain was stopped before it asked for
    // /end.
    EXPECT_EQ(server.hits("/end"), 1u);
    EXPECT_EQ(toFile->result(), WebResult::ConnectionError);
    EXPECT_TRUE(toFile->text().empty());
}

TEST_F(WebClientTest, OnlyHttpAndHttpsAreSpoken) {
    // Besides foreign schemes, this covers text with no scheme and an empty address.
    for (const char* u : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://127.0.0.1/", "no scheme", ""}) {
        SCOPED_TRACE(u);
        auto r = web().get(u);
        EXPECT_TRUE(r->done());  // at once, nothing was started
        EXPECT_EQ(r->result(), WebResult::ConnectionError);
        EXPECT_NE(r->error().find("only http and https"), std::string::npos) << r->error();
    }
    EXPECT_EQ(web().inFlight(), 0u);
}

TEST_F(WebClientTest, RefusedConnectionIsAConnectionError) {
    int closedPort;
    {
        // Starting a server and letting it go yields a port that was free a moment ago and that
        // nobody should be listening on now.
        LocalWebServer gone;
        closedPort = gone.port();
    }
    auto r = web().get("http://127.0.0.1:" + std::to_string(closedPort) + "/");
    runUntilDone(*r);
    EXPECT_EQ(r->result(), WebResult::ConnectionError);
    // A status of 0 says that no HTTP answer arrived at all.
    EXPECT_EQ(r->status(), 0);
    EXPECT_FALSE(r->error().empty());
}

TEST_F(WebClientTest, LockstepTimeoutCountsWorldTimeAndFramesRunOn) {
    // A long lockstep wait, so that a frame that waited again would stand out
    // from a loaded machine's ordinary frames.
    engine::WebSettings s = web().settings();
    s.lockstepWait = 1.0;
    web().setSettings(s);
    server.hang("/hang");
    auto r = web().get(url("/hang"));
    std::vector<double> frameSeconds;
    // The frame cap ends the loop if the timeout does not work, so the checks below report it.
    while (!r->done() && frameSeconds.size() < 600) {
        auto t0 = Clock::now();
        world->step(kDt);
        frameSeconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    // The first frame alone takes about a real second, far more than the 0.25 s timeout, yet the
    // request lives for 15 frames. So the timeout must be counting stepped time: 15 / 60 = 0.25.
    EXPECT_EQ(r->result(), WebResult::ConnectionError);
    EXPECT_EQ(r->error(), "Timeout was reached");
    // 0.25 s of world time at 60 frames a second.
    EXPECT_EQ(frameSeconds.size(), 15u);
    // Only the first frame waited for an answer (lockstepWait, 1 s).
    EXPECT_GE(frameSeconds[0], 0.9);
    // Half a second leaves room for a slow machine but is well below the one second that a
    // repeated wait would take.
    for (size_t i = 1; i < frameSeconds.size(); ++i) EXPECT_LT(frameSeconds[i], 0.5) << "frame " << i;
}

TEST_F(WebClientTest, WithoutLockstepAHangingServerNeverHoldsUpAFrame) {
    engine::platform(*world).setLockstep(false);
    server.hang("/hang");
    auto r = web().get(url("/hang"));
    auto start = Clock::now();
    int frames = 0;
    double longest = 0;
    // Bounded by real time and not by frames, because without lockstep the timeout follows the
    // real clock.
    while (!r->done() && Clock::now() - start < std::chrono::seconds(3)) {
        auto t0 = Clock::now();
        world->step(kDt);
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - t0).count());
        ++frames;
        // Stops the loop from racing through frames. At about 2 ms each, 0.25 s holds roughly a
        // hundred frames, where counting stepped time would end the request after 15.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(r->result(), WebResult::ConnectionError);
    EXPECT_EQ(r->error(), "Timeout was reached");
    EXPECT_GT(frames, 20);  // the loop kept going during the 0.25 s wait
    EXPECT_LT(longest, 0.05);
}

class Fetcher : public engine::Behaviour {
public:
    std::string got;
    int64_t frame = 0;
    // The request is a local of the coroutine, so it stays alive while the routine is suspended
    // and is let go when the routine is destroyed.
    engine::Routine fetch(std::string url) {
        auto request = engine::platform(world()).web().get(std::move(url));
        co_await request->finished();
        got = request->succeeded() ? std::string(request->text()) : "ERROR: " + request->error();
        frame = world().time().frameCount();
    }
};

TEST_F(WebClientTest, ARoutineWaitsForItsRequestAndResumesInTheFrameItEnds) {
    server.answer("/cat.json", reply(200, "[]"));
    auto& f = world->createObject("F").addComponent<Fetcher>();
    // This is frame 1. The routine starts after it, so finishing in the very next step means that
    // frameCount reads 2 on resuming.
    world->step(kDt);
    f.startRoutine(f.fetch(url("/cat.json")));
    world->step(kDt);
    EXPECT_EQ(f.got, "[]");
    EXPECT_EQ(f.frame, 2);
}

TEST_F(WebClientTest, DestroyingTheWaitingObjectCancelsItsRequest) {
    server.hang("/hang");
    auto& o = world->createObject("F");
    auto& f = o.addComponent<Fetcher>();
    f.startRoutine(f.fetch(url("/hang")));
    world->step(kDt);
    EXPECT_EQ(web().inFlight(), 1u);
    // The test keeps no handle to the request; the suspended routine has it. The count is checked
    // after one more step, which gives the world a frame to carry out the destruction.
    world->destroy(o);
    world->step(kDt);
    EXPECT_EQ(web().inFlight(), 0u);
}

TEST_F(WebClientTest, TheClientGoingAwayEndsItsRequests) {
    server.hang("/hang");
    auto r = web().get(url("/hang"));
    // Destroying the world takes the client with it while the test still holds r. The handle must
    // stay readable and report an end, or code waiting on it would wait forever.
    world.reset();
    EXPECT_TRUE(r->done());
    EXPECT_EQ(r->result(), WebResult::ConnectionError);
}

}  // namespace
