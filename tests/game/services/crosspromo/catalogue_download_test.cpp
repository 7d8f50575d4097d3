// What a server can do to the cross-promotion: fail, hang, send too much,
// send a broken picture or a document that is not JSON. None of it may
// crash, block a frame or yield a house ad, and the game plays on.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "game/services/ads/network_check.h"
#include "game/services/crosspromo/house_ad_data.h"
#include "tests/game/services/crosspromo/house_ad_fixture.h"

namespace {

using covert_test::Entry;
using game::HouseAdServerData;
using Clock = std::chrono::steady_clock;

// Tightens the web limits for servers that misbehave. The settings belong to the current world's
// platform, so a test calls start() first and repeats quickTimeouts() after each nextCase(), which
// drops the world.
class CatalogueDownloadTest : public covert_test::HouseAdFixture {
protected:
    void quickTimeouts() {
        engine::WebSettings s = platform().web().settings();
        s.totalTimeout = 0.5;
        s.connectTimeout = 0.5;
        // Long enough for a local answer on a loaded machine; a hanging
        // server holds up one frame this long.
        s.lockstepWait = 2.0;
        // 65536 bytes, the figure the "too large" case expects in the log; its body of 100 * 1024
        // spaces goes past it.
        s.maxBodyBytes = 64 * 1024;
        platform().web().setSettings(s);
    }
};

TEST_F(CatalogueDownloadTest, ACatalogueThatDoesNotArriveIsLoggedAndLeavesNoHouseAd) {
    struct Case {
        const char* name;
        const char* error;
    };
    const Case cases[] = {
        {"server error", "ERROR: HTTP 500"}, {"missing", "ERROR: HTTP 404"},
        {"never answers", "ERROR: "},        {"too large", "ERROR: the body is larger than 65536 bytes"},
        {"refused connection", "ERROR: "},   {"not a web link", "ERROR: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nextCase();
        start();
        quickTimeouts();
        std::string link = url("/catalogue.json");
        std::string what = c.name;
        // "missing" has no branch: nextCase() made a new server, so nothing is registered at the
        // path and the request gets a 404. house() would not do here, as it registers a document
        // at that path itself.
        if (what == "server error")
            server->answer("/catalogue.json", reply("oops", 500, "text/plain"));
        else if (what == "never answers")
            server->hang("/catalogue.json");
        else if (what == "too large")
            server->answer("/catalogue.json", reply(std::string(100 * 1024, ' ') + "[]"));
        else if (what == "refused connection")
            link = "http://127.0.0.1:1/catalogue.json";
        else if (what == "not a web link")
            link = "file:///etc/passwd";
        HouseAdServerData::Catalogue_Link = link;
        HouseAdServerData* h = HouseAdServerData::Instance(*world);
        auto began = Clock::now();
        // Stops at the first logged error and gives up after 120 frames, two seconds of game time.
        for (int i = 0; i < 120 && !loggedContaining("ERROR: "); ++i) frames(1);
        // Real time, unlike the frame count: lockstepWait lets a hanging server hold up one frame
        // for 2 s, so 10 s leaves room for a slow machine yet catches a wait repeated on frame
        // after frame.
        EXPECT_LT(Clock::now() - began, std::chrono::seconds(10)) << "frames kept running";
        EXPECT_TRUE(loggedContaining(c.error));
        EXPECT_FALSE(h->isLoaded);
        EXPECT_TRUE(h->adData.empty());
        EXPECT_FALSE(h->ShowHouseAd());
        frames(5);  // and the game plays on
    }
}

TEST_F(CatalogueDownloadTest, APictureThatFailsLeavesNoHouseAdUntilTheNextChoice) {
    struct Case {
        const char* name;
        engine::LocalWebServer::Response response;
        const char* logged;
    };
    std::string good = covert_test::picture();
    // The first two answer with status 200, so the failure has to be found in the body; the third
    // fails by its status.
    const Case cases[] = {
        {"truncated", reply(good.substr(0, good.size() / 2), 200, "image/png"), "House ad picture "},
        {"not a picture", reply("<html>hello</html>", 200, "text/html"), "House ad picture "},
        {"server error", reply("", 503, "text/plain"), "HTTP 503"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nextCase();
        start();
        quickTimeouts();
        std::string document = catalogue({{"a.one", "1"}});
        // Must follow catalogue(), which registers a good picture at this same path and would
        // otherwise replace the bad answer.
        server->answer("/a.one.png", c.response);
        HouseAdServerData& h = house(document);
        EXPECT_EQ(pictureHits("a.one"), 1u);
        EXPECT_TRUE(loggedContaining(c.logged));
        EXPECT_FALSE(h.isLoaded);
        server->answer("/a.one.png", reply(good, 200, "image/png"));
        // Nothing is loaded at this moment, so the call returns false, but it starts the download
        // that the six frames below let finish.
        EXPECT_FALSE(h.ShowHouseAd()) << "the next request tries again";
        frames(6);
        EXPECT_TRUE(h.isLoaded);
    }
}

TEST_F(CatalogueDownloadTest, AHangingPictureNeverHoldsAFrame) {
    start();
    quickTimeouts();
    std::string document = catalogue({{"a.one", "1"}});
    server->hang("/a.one.png");
    HouseAdServerData& h = house(document);
    auto began = Clock::now();
    double gameBefore = world->time().unscaledTimePrecise();
    seconds(1.0);
    EXPECT_GE(world->time().unscaledTimePrecise() - gameBefore, 0.99);
    EXPECT_LT(Clock::now() - began, std::chrono::seconds(5));
    EXPECT_TRUE(loggedContaining("Timeout"));
    EXPECT_FALSE(h.isLoaded);
}

TEST_F(CatalogueDownloadTest, NoInvalidDocumentOfTheCorpusYieldsAHouseAd) {
    std::vector<std::filesystem::path> files = covert_test::testDataFiles("jsontestsuite", "n_");
    // Without this, an empty corpus would let the loops below pass with nothing checked.
    ASSERT_FALSE(files.empty());
    start();
    for (const auto& file : files) {
        std::string path = "/n/" + file.filename().string();
        server->answer(path, reply(covert_test::readTestData("jsontestsuite/" + file.filename().string())));
    }
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        log.clear();
        HouseAdServerData::Catalogue_Link = url("/n/" + file.filename().string());
        engine::SceneObject& holder = world->createObject("HouseAdServerData");
        // A new component for each file instead of the singleton, which all of them would share.
        // The link is set before it exists, and its holder is destroyed before the next file.
        HouseAdServerData& h = holder.addComponent<HouseAdServerData>();
        frames(4);
        EXPECT_TRUE(loggedContaining("House ad catalogue refused: ") || loggedContaining("ERROR: "));
        EXPECT_TRUE(h.adData.empty());
        EXPECT_FALSE(h.isLoaded);
        EXPECT_FALSE(logged("load start"));
        EXPECT_FALSE(h.ShowHouseAd());
        world->destroy(holder);
        frames(1);
    }
}

TEST_F(CatalogueDownloadTest, HouseAdDataRefusesTheCorpusToo) {
    start();
    engine::SceneObject& holder = world->createObject("Panel");
    auto& panelData = holder.addComponent<game::HouseAdData>();
    for (const std::filesystem::path& file : covert_test::testDataFiles("jsontestsuite", "n_")) {
        SCOPED_TRACE(file.filename().string());
        // The text goes straight to Processjson(), with no server or frame in between. One
        // component takes all the files, so adData has to be empty after each of them.
        panelData.Processjson(covert_test::readTestData("jsontestsuite/" + file.filename().string()));
        EXPECT_TRUE(panelData.adData.empty());
    }
}

TEST_F(CatalogueDownloadTest, TheBlockingFetchReturnsEightyPositionsOnlyForSuccess) {
    struct Case {
        int status;
        std::string body;
        std::string expected;
    };
    std::string longBody(100, 'x');
    // A successful result is 80 characters long: "hello" is filled up with 75 NULs, and 100 x's
    // are cut to 80. 298 and 299 mark the border: 298 still counts as success, while 299 gives an
    // empty string, as 404 does.
    const Case cases[] = {
        {200, "hello", "hello" + std::string(75, '\0')},
        {298, longBody, std::string(80, 'x')},
        {299, "hello", ""},
        {404, "hello", ""},
    };
    start();
    quickTimeouts();
    auto& check = world->createObject("Check").addComponent<game::NetworkCheck>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        std::string path = "/status" + std::to_string(c.status);
        server->answer(path, reply(c.body, c.status, "text/plain"));
        EXPECT_EQ(check.GetHtmlFromUri(url(path)), c.expected);
    }
    server->hang("/hang");
    auto began = Clock::now();
    // No frame runs here: the call itself waits, and the 0.5 s total timeout from quickTimeouts()
    // ends it.
    EXPECT_EQ(check.GetHtmlFromUri(url("/hang")), "");
    EXPECT_LT(Clock::now() - began, std::chrono::seconds(3)) << "bounded by the total timeout";
}

}  // namespace
