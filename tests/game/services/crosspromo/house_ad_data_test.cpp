/*
 * Tests the house ad panel that sits in a scene: it reads a catalogue from a fixed path on a
 * configured host, downloads one entry's picture on request and shows it. panelWith() serves the
 * catalogue and pictures, builds the objects and runs until the entries are read. A test then
 * calls DownloadImages(), runs a few frames for the picture to arrive and calls ShowHouseAd(). The
 * rotation pointer and the number of shows are kept in preferences, so tests check those together
 * with the panel, the picture hits and the recorded links.
 */
#include <string>
#include <vector>

#include "engine/components/animator.h"
#include "engine/ui/image.h"
#include "game/services/crosspromo/house_ad_data.h"
#include "game/services/crosspromo/show_house_ad_animation.h"
#include "tests/game/services/crosspromo/house_ad_fixture.h"

namespace {

using game::HouseAdData;

// The parts of an entry that vary between tests. panelWith() derives the rest from id; the iOS id
// gets the prefix "ios." so that a mix-up of the two would be noticed.
struct PanelEntry {
    std::string id;
    std::string valueAndroid;
};

class HouseAdDataTest : public covert_test::HouseAdFixture {
protected:
    // A panel object as a scene would hold it, its catalogue served at the
    // fixed path of the configured host; runs until the catalogue is read.
    HouseAdData& panelWith(const std::vector<PanelEntry>& entries) {
        start();
        engine::Json doc = engine::Json::array();
        for (const PanelEntry& e : entries) {
            doc.push_back({{"id_android", e.id},
                           {"id_ios", "ios." + e.id},
                           {"name", e.id},
                           {"image_url", url("/" + e.id + ".png")},
                           {"value_ios", "1"},
                           {"value_android", e.valueAndroid},
                           {"desc", ""}});
            server->answer("/" + e.id + ".png", reply(covert_test::picture(), 200, "image/png"));
        }
        server->answer(HouseAdData::kCataloguePath, reply(doc.dump()));
        HouseAdData::Catalogue_Host = server->baseUrl();

        engine::SceneObject& root = world->createObject("HouseAd");
        engine::SceneObject& panel = world->createObject("Panel", &root);
        panel.addComponent<engine::Animator>();
        // Starts closed, so shown() turns true only if the code under test opens the panel. The
        // data component sits on the root, which stays active meanwhile.
        panel.setActive(false);
        engine::SceneObject& picture = world->createObject("Picture", &panel);
        picture.addComponent<engine::Image>();
        auto& animation = root.addComponent<game::ShowHouseAdAnimation>();
        animation.adPanel = &panel;
        auto& data = root.addComponent<HouseAdData>();
        data.panel = &panel;
        data.AdImage = &picture;
        frames(4);
        return data;
    }
    bool shown(const HouseAdData& d) const { return d.panel->activeInHierarchy(); }
};

TEST_F(HouseAdDataTest, TheCatalogueOpensThePanelWhenItsFirstEntryIsSwitchedOn) {
    struct Case {
        const char* first;
        bool opens;
    };
    // The second entry is "1" in each case, so the outcome hangs on the first alone. Its value has
    // to come to exactly 1: spaces around it do no harm, but "2" keeps the panel shut.
    const Case cases[] = {{"1", true}, {"0", false}, {"2", false}, {"one", false}, {" 1 ", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        nextCase();
        HouseAdData& d = panelWith({{"a.one", c.first}, {"b.two", "1"}});
        ASSERT_EQ(d.adData.size(), 2u);
        EXPECT_EQ(d.adData[1].id_ios, "ios.b.two");
        EXPECT_EQ(shown(d), c.opens);
    }
}

TEST_F(HouseAdDataTest, OnlyANonZeroSwitchLetsAPictureDownload) {
    struct Case {
        const char* value;
        bool downloads;
    };
    // Here a whole number other than 0 is enough, even "-1"; text that is not a whole number, such
    // as "1.5" or "", counts as off.
    const Case cases[] = {{"1", true},  {"7", true},    {"-1", true}, {"0", false},
                          {"x", false}, {"1.5", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        nextCase();
        HouseAdData& d = panelWith({{"a.one", c.value}});
        d.DownloadImages(0);
        frames(4);
        EXPECT_EQ(pictureHits("a.one"), c.downloads ? 1u : 0u);
        EXPECT_EQ(d.isLoaded, c.downloads);
        // An entry that is off is passed over: the pointer goes from 0 to 1, one past the end of
        // this catalogue of one.
        EXPECT_EQ(d.currentAd, c.downloads ? 0 : 1);
        if (c.downloads) {
            EXPECT_EQ(d.ad.id_ios, "ios.a.one");
        }
    }
}

TEST_F(HouseAdDataTest, DownloadingPastTheEndStartsAgainAtTheFirstEntry) {
    HouseAdData& d = panelWith({{"a.one", "1"}, {"b.two", "1"}});
    d.DownloadImages(5);
    frames(4);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(prefs().getInt("houseAdCounter", -1), 0);
    EXPECT_EQ(pictureHits("a.one"), 1u);
}

TEST_F(HouseAdDataTest, TheFirstElevenShowsAnimateAndLaterOnesSimplyAppear) {
    struct Case {
        int stored;
        bool animated;
    };
    // The stored count is the number of earlier shows and is compared before it is raised: 10
    // means the eleventh show, still animated, and 11 the twelfth, which is not.
    const Case cases[] = {{0, true}, {10, true}, {11, false}, {40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        nextCase();
        // The first entry is off so that the catalogue does not open the panel by itself; what is
        // checked below then comes from ShowHouseAd().
        HouseAdData& d = panelWith({{"a.one", "0"}, {"b.two", "1"}});
        d.DownloadImages(1);
        frames(4);
        ASSERT_TRUE(d.isLoaded);
        prefs().setInt("HouseAdTottleCount", c.stored);
        d.ShowHouseAd();
        EXPECT_TRUE(shown(d));
        EXPECT_EQ(logged("open"), c.animated);
        EXPECT_EQ(d.panel->getComponent<engine::Animator>()->GetBool("ShowPanel"), c.animated);
        EXPECT_EQ(prefs().getInt("HouseAdTottleCount"), c.stored + 1);
        EXPECT_EQ(d.AdImage->getComponent<engine::Image>()->sprite, d.ad.image);
        EXPECT_TRUE(d.isLoaded) << "the ad stays ready";
    }
}

TEST_F(HouseAdDataTest, ShowingTheLastEntryWrapsTheCounter) {
    HouseAdData& d = panelWith({{"a.one", "1"}, {"b.two", "1"}});
    EXPECT_EQ(d.currentAd, 0);
    d.DownloadImages(0);
    frames(4);
    d.ShowHouseAd();
    EXPECT_EQ(prefs().getInt("houseAdCounter"), 1);
    // No download is needed in between, because a shown ad stays loaded. The pointer goes from 1
    // past the last entry and so back to 0.
    d.ShowHouseAd();
    EXPECT_EQ(prefs().getInt("houseAdCounter"), 0);
    EXPECT_EQ(d.currentAd, 0);
}

TEST_F(HouseAdDataTest, AClickOpensTheFirstAppsStorePageWhateverIsShown) {
    HouseAdData& d = panelWith({{"a.one", "1"}, {"b.two", "1"}});
    d.DownloadImages(1);
    frames(4);
    d.ShowHouseAd();
    d.ClickADBtn();
    EXPECT_EQ(links("market://details?id=a.one"), 1u);
    EXPECT_EQ(links("market://details?id=b.two"), 0u);
}

TEST_F(HouseAdDataTest, WithoutAServerSettingThePanelIsOff) {
    start();
    HouseAdData::Catalogue_Host.clear();
    // panel and AdImage are left unset, so the show and the click below also have to cope without
    // them.
    auto& d = world->createObject("HouseAd").addComponent<HouseAdData>();
    frames(3);
    EXPECT_TRUE(logged("House ad panel is off: no catalogue server is configured (HouseAdData.Catalogue_Host)"));
    EXPECT_FALSE(loggedContaining("ERROR: "));
    EXPECT_TRUE(d.adData.empty());
    d.ShowHouseAd();
    d.ClickADBtn();
    EXPECT_EQ(world->service<engine::Recorder>().records().size(), 0u);
}

}  // namespace
