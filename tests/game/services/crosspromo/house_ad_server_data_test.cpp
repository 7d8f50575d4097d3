/*
 * Drives the server-fed house ad from catalogue to click against a local web server. house()
 * creates the singleton, which reads the catalogue, chooses an entry and downloads its picture.
 * ShowHouseAd() opens the panel, uses up the loaded ad and moves the rotation on; closing the
 * panel, or a show that finds nothing ready, fetches the next picture. The rotation is kept in the
 * "houseAdCounter" preference and shows are counted under the app's own id, so tests store their
 * starting values after start() and before house().
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/components/animator.h"
#include "engine/ui/image.h"
#include "game/services/ads/ads_mediator.h"
#include "game/services/analytics/analytics_mediator.h"
#include "game/services/crosspromo/show_house_ad_animation.h"
#include "tests/game/services/crosspromo/house_ad_fixture.h"

namespace {

using covert_test::Entry;
using game::HouseAdServerData;

class HouseAdServerDataTest : public covert_test::HouseAdFixture {
protected:
    // A component without a panel counts as showing nothing.
    bool panelShown(const HouseAdServerData& h) const { return h.panel && h.panel->activeInHierarchy(); }
};

TEST_F(HouseAdServerDataTest, TheRotationStartsAtAnEnabledEntryAndPassesOverInstalledApps) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::vector<std::string> installed;
        std::optional<int> stored;  // "houseAdCounter" before the run
        const char* downloaded;     // the one picture fetched, or "" for none
        // currentAd after the run, which can differ from the stored counter.
        int pointer;
        std::optional<int> storedAfter;
    };
    // With 7 stored and three entries, the search restarts at 0, finds "a.one" off and settles on
    // index 1, which is stored. When the first entry tried is good, nothing is written. In the
    // third case "a.one" is enabled but installed, so the walk moves to "b.two" and downloads it
    // despite its "0", while the stored value stays 0. With no entry enabled, both pointer and
    // counter return to 0. Unlike in HouseAdData, the text must match "1" exactly, so " 1" and
    // "1.0" are off.
    const Case cases[] = {
        {"pointer beyond the end", {{"a.one", "0"}, {"b.two", "1"}, {"c.three", "1"}}, {}, 7, "b.two", 1, 1},
        {"value as the number 1", {{"a.one", 1}}, {}, std::nullopt, "a.one", 0, std::nullopt},
        {"the walk passes over an installed app without reading the switch",
         {{"a.one", "1"}, {"b.two", "0"}, {"c.three", "1"}},
         {"a.one"},
         0,
         "b.two",
         1,
         0},
        {"all installed",
         {{"a.one", "1"}, {"b.two", "1"}, {"c.three", "1"}},
         {"a.one", "b.two", "c.three"},
         1,
         "",
         2,
         2},
        {"none enabled", {{"a.one", "0"}, {"b.two", "2"}, {"c.three", "yes"}}, {}, 2, "", 0, 0},
        {"enabled only as text 1",
         {{"a.one", "1.0"}, {"b.two", " 1"}, {"c.three", "1"}},
         {},
         std::nullopt,
         "c.three",
         2,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nextCase();
        start();
        // Installed apps and the stored pointer have to be in place before house(), since the
        // entry is chosen as soon as the catalogue has arrived.
        for (const std::string& p : c.installed) install(p);
        if (c.stored) prefs().setInt("houseAdCounter", *c.stored);
        HouseAdServerData& h = house(catalogue(c.entries));
        // Checks the passed-over entries too, so a needless extra download fails the case.
        for (const Entry& e : c.entries) EXPECT_EQ(pictureHits(e.id), e.id == c.downloaded ? 1u : 0u) << e.id;
        EXPECT_EQ(h.currentAd, c.pointer);
        // hasKey() keeps a stored 0 apart from a counter that was never written, which getInt()
        // alone might not.
        EXPECT_EQ(
            prefs().hasKey("houseAdCounter") ? std::optional<int>(prefs().getInt("houseAdCounter")) : std::nullopt,
            c.storedAfter);
        EXPECT_EQ(h.isLoaded, *c.downloaded != '\0');
        if (h.isLoaded) {
            EXPECT_EQ(h.ad.id, c.downloaded);
            EXPECT_EQ(h.ad.image.width(), 32);
            EXPECT_EQ(h.ad.image.pivot, engine::Vec2(0.5f, 0.5f));
            EXPECT_EQ(h.AdImage->getComponent<engine::Image>()->sprite, h.ad.image);
        }
    }
}

TEST_F(HouseAdServerDataTest, ShowingCountsTheAppAdvancesAndWrapsThePointer) {
    start();
    game::Analytics_Mediator::Instance(*world);
    prefs().setInt("houseAdCounter", 1);
    // The stored 1 makes the last of the two entries the first to be shown, so a single show is
    // enough to reach the wrap from 1 to 0.
    HouseAdServerData& h = house(catalogue({{"a.one", "1"}, {"b.two", "1"}}));
    ASSERT_TRUE(h.isLoaded);
    ASSERT_EQ(h.ad.id, "b.two");
    EXPECT_TRUE(h.ShowHouseAd());
    EXPECT_TRUE(logged("in show House Ad"));
    EXPECT_TRUE(panelShown(h));
    EXPECT_TRUE(h.panel->child(0)->activeInHierarchy());
    EXPECT_EQ(prefs().getInt("b.two"), 1);
    EXPECT_FALSE(prefs().hasKey("a.one"));
    EXPECT_EQ(prefs().getInt("houseAdCounter"), 0) << "the last entry wraps to the first";
    // The ad is used up by its show, unlike in HouseAdData, where it stays ready.
    EXPECT_FALSE(h.isLoaded);
    EXPECT_EQ(events("InHouse_Ad_Shown"), 1u);
    EXPECT_TRUE(h.panel->getComponent<engine::Animator>()->GetBool("ShowPanel")) << "opened with its animation";
}

TEST_F(HouseAdServerDataTest, PausingTwiceWithOneDownloadedAdShowsItThenAnInterstitial) {
    start();
    game::Ads_Mediator* mediator = game::Ads_Mediator::Instance(*world);
    HouseAdServerData& h = house(catalogue({{"a.one", "1"}, {"b.two", "1"}}));
    // 18 frames, enough for the simulated interstitial with its latency of 0.1 s. Both kinds of ad
    // are then ready, which proves that the house ad goes first.
    seconds(0.3);
    ASSERT_TRUE(h.isLoaded);
    ASSERT_TRUE(game::Ads_Mediator::Is_Interstitial_Avalible);

    EXPECT_TRUE(h.ShowHouseAd());
    EXPECT_EQ(adActions("show", "interstitial"), 0u);

    // The result speaks of the house ad only: it is false although an interstitial was shown in
    // its place.
    EXPECT_FALSE(h.ShowHouseAd());
    EXPECT_EQ(adActions("show", "interstitial"), 1u) << "no house ad ready: an interstitial instead";
    frames(6);
    EXPECT_EQ(pictureHits("b.two"), 1u) << "and the next house ad is on its way";
    EXPECT_TRUE(h.isLoaded);
    // The interstitial has to be closed for the check below to mean anything, as the review panel
    // might otherwise open only later.
    ASSERT_TRUE(platform().ads().closeShownAd());
    frames(2);
    EXPECT_FALSE(mediator->Review_Panel->activeInHierarchy()) << "a pause is no won level";
}

TEST_F(HouseAdServerDataTest, ClosingThePanelPreparesTheNextAdForTheNextPause) {
    start();
    HouseAdServerData& h = house(catalogue({{"a.one", "1"}, {"b.two", "1"}}));
    ASSERT_TRUE(h.ShowHouseAd());
    // The close button starts the next download. No ShowHouseAd() comes between, since a failed
    // show would start one as well and hide a missing call here.
    h.object().getComponent<game::ShowHouseAdAnimation>()->OnCloseBtnClick();
    EXPECT_FALSE(panelShown(h));
    frames(6);
    ASSERT_TRUE(h.isLoaded);
    EXPECT_EQ(h.ad.id, "b.two");
    EXPECT_TRUE(h.ShowHouseAd());
    EXPECT_EQ(prefs().getInt("b.two"), 1);
}

TEST_F(HouseAdServerDataTest, AClickRecordsTheAppOpensItsLinkAndClosesThePanel) {
    struct Case {
        const char* id;
        const char* link;
        bool opened;
    };
    // A plain app id is turned into a store link, while an id that is already a web or market link
    // is used as it stands. Other schemes are still recorded, but as refused.
    const Case cases[] = {
        {"com.quillfen.tanks", "market://details?id=com.quillfen.tanks", true},
        {"https://apps.example.com/tanks", "https://apps.example.com/tanks", true},
        {"market://details?id=com.quillfen.tanks", "market://details?id=com.quillfen.tanks", true},
        {"javascript:alert(1)", "javascript:alert(1)", false},
        {"file:///etc/passwd", "file:///etc/passwd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        nextCase();
        start();
        game::Analytics_Mediator::Instance(*world);
        // Written by hand because catalogue() builds the picture's path from the id, and these ids
        // contain slashes and colons.
        engine::Json doc = engine::Json::array();
        doc.push_back({{"id", c.id}, {"name", "x"}, {"image_url", url("/p.png")}, {"value", "1"}, {"desc", ""}});
        server->answer("/p.png", reply(covert_test::picture(), 200, "image/png"));
        HouseAdServerData& h = house(doc.dump());
        ASSERT_TRUE(h.ShowHouseAd());
        h.ClickADBtn();
        EXPECT_EQ(links(c.link), 1u);
        // A record without a "refused" member counts as opened.
        bool refused = false;
        for (const auto& r : world->service<engine::Recorder>().records())
            if (r.kind == "link" && r.data.value("url", "") == c.link) refused = r.data.value("refused", false);
        EXPECT_EQ(refused, !c.opened);
        EXPECT_FALSE(panelShown(h));
        size_t clicks = 0;
        for (const auto& r : world->service<engine::Recorder>().records())
            if (r.kind == "event" && r.data.value("name", "") == "InHouse_Ad_Clicked") {
                ++clicks;
                // The event carries the id as the catalogue gave it, not the link made from it.
                EXPECT_EQ(r.data.value("param", ""), c.id);
            }
        EXPECT_EQ(clicks, 1u);
    }
}

TEST_F(HouseAdServerDataTest, AnEntryWhoseIdIsOneOfTheGamesKeysIsRefused) {
    // Shows are counted in a preference named after the entry's id, so an entry called "Cash"
    // would change the player's money. Some names are refused with a number behind them too, such
    // as "Cash7". The match is neither a plain prefix nor blind to case: "Cashier" and "chars1"
    // pass.
    const char* refused[] = {"Levels",
                             "Cash",
                             "Cash7",
                             "Chars",
                             "Chars3",
                             "weaponsprefs12",
                             "LastWapon",
                             "screen",
                             "RateUS_NewShow_Pref",
                             "houseAdCounter",
                             "HouseAdTottleCount",
                             "Game Type"};
    const char* accepted[] = {"Cashier", "chars1", "com.quillfen.levels"};
    start();
    prefs().setInt("Cash", 500);
    std::vector<Entry> entries;
    for (const char* id : refused) entries.push_back({id, "1"});
    for (const char* id : accepted) entries.push_back({id, "1"});
    HouseAdServerData& h = house(catalogue(entries));
    std::vector<std::string> kept;
    for (const auto& e : h.adData) kept.push_back(e.id);
    // The accepted entries also keep their order from the catalogue.
    EXPECT_EQ(kept, std::vector<std::string>(std::begin(accepted), std::end(accepted)));
    for (const char* id : refused) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(
            loggedContaining("refused (its id is one of the game's own preference keys): \"" + std::string(id)));
        EXPECT_EQ(pictureHits(id), 0u);
    }
    ASSERT_TRUE(h.ShowHouseAd());
    EXPECT_EQ(h.ad.id, "Cashier");
    // The show has just counted under "Cashier"; the balance stored before house() must be
    // untouched.
    EXPECT_EQ(prefs().getInt("Cash"), 500);
}

TEST_F(HouseAdServerDataTest, AMalformedCatalogueIsReportedAndYieldsNoHouseAd) {
    struct Case {
        const char* name;
        std::string document;
        const char* reason;
    };
    // The brackets balance, so depth is the only thing wrong with the nesting.
    std::string deep = std::string(40, '[') + std::string(40, ']');
    // Entries are numbered from 0, and one bad entry refuses the whole catalogue, the good ones
    // included. In the last case the valid text is 70 bytes long, so the NUL stands at offset 70;
    // it is added as a char because a NUL inside the literal would end the string there.
    const Case cases[] = {
        {"not JSON", "[{\"id\": ", "not JSON"},
        {"an object", R"({"id": "a", "name": "", "image_url": "", "value": "1", "desc": ""})", "not an array"},
        {"a string", R"("catalogue")", "not an array"},
        {"an element that is no object", R"([1])", "entry 0 is not an object"},
        {"a member missing", R"([{"id": "a.b", "name": "", "image_url": "", "value": "1"}])", "entry 0 lacks \"desc\""},
        {"a member of the wrong kind", R"([{"id": "a.b", "name": "", "image_url": "", "value": true, "desc": ""}])",
         "entry 0: \"value\" is a boolean"},
        {"a null member", R"([{"id": null, "name": "", "image_url": "", "value": "1", "desc": ""}])",
         "entry 0: \"id\" is null"},
        {"an array member", R"([{"id": "a.b", "name": [], "image_url": "", "value": "1", "desc": ""}])",
         "entry 0: \"name\" is an array"},
        {"one bad entry among good ones",
         R"([{"id": "a.b", "name": "", "image_url": "", "value": "1", "desc": ""}, {"id": "c.d"}])", "entry 1 lacks"},
        {"nested too deep", deep, "nested deeper than"},
        {"a good catalogue, then a NUL and junk",
         std::string(R"([{"id": "a.b", "name": "", "image_url": "", "value": "1", "desc": ""}])") + '\0' + "junk",
         "not JSON (at byte 70): a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nextCase();
        // nextCase() dropped the world, so house() calls start() itself.
        HouseAdServerData& h = house(c.document);
        EXPECT_TRUE(loggedContaining("House ad catalogue refused: " + std::string(c.reason)));
        EXPECT_TRUE(h.adData.empty());
        EXPECT_FALSE(h.isLoaded);
        EXPECT_FALSE(logged("load start"));
        EXPECT_FALSE(h.ShowHouseAd());
        EXPECT_EQ(prefs().hasKey("houseAdCounter"), false) << "the stored rotation is left for a good catalogue";
    }
}

TEST_F(HouseAdServerDataTest, WithoutACatalogueLinkCrossPromotionIsOffAndSaysSoOnce) {
    start();
    game::HouseAdServerData::Catalogue_Link.clear();
    HouseAdServerData* h = HouseAdServerData::Instance(*world);
    ASSERT_NE(h, nullptr);
    seconds(0.5);
    // Asking for an ad with no link must neither try a download nor repeat the message, hence the
    // second wait before the count.
    EXPECT_FALSE(h->ShowHouseAd());
    seconds(0.5);
    EXPECT_EQ(logCount("Cross-promotion is off: no catalogue link is configured (the HouseAdServerData template's "
                       "AND_Ad_Json_link)"),
              1u);
    EXPECT_FALSE(loggedContaining("ERROR: "));
    EXPECT_FALSE(h->isLoaded);
}

TEST_F(HouseAdServerDataTest, CreateRequestCarriesBasicCredentials) {
    start();
    HouseAdServerData& h = world->createObject("H").addComponent<HouseAdServerData>();
    struct Case {
        const char* user;
        const char* password;
        const char* header;
    };
    // Basic credentials join name and password with a colon before encoding, so two empty strings
    // still give a header with content.
    const Case cases[] = {
        {"Aladdin", "open sesame", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {"", "", "Basic Og=="},
        {"J\xc3\xa9r\xc3\xb4me", "\xe2\x82\xac", "Basic Suly9G1lOj8="},  // Latin-1 bytes; the euro sign is not one
    };
    for (const Case& c : cases) {
        game::PreparedRequest r = h.createRequest("https://example.com/x", c.user, c.password);
        EXPECT_EQ(r.url, "https://example.com/x");
        ASSERT_EQ(r.options.headers.size(), 1u);
        EXPECT_EQ(r.options.headers[0].first, "Authorization");
        EXPECT_EQ(r.options.headers[0].second, c.header) << c.user;
    }
}

}  // namespace
