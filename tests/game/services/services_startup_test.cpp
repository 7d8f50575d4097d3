/*
 * Drives ServicesStartup through a whole scene life in a test world. Templates are given known
 * values, the component is added and a frame is run, and the services are then read back through
 * their static instance pointers. A scene load follows to show that they survive it, and a second
 * ServicesStartup shows that no duplicates appear.
 */
#include <fstream>
#include <string>

#include "game/services/ads/ads_mediator.h"
#include "game/services/ads/ads_with_delay.h"
#include "game/services/analytics/analytics_mediator.h"
#include "game/services/crosspromo/house_ad_server_data.h"
#include "game/services/services_startup.h"
#include "tests/game/services/services_fixture.h"

namespace {

class ServicesStartupTest : public covert_test::ServicesFixture {};

TEST_F(ServicesStartupTest, TheStartSceneMakesEveryServiceFromItsTemplateAndTheyOutliveIt) {
    start();
    // The templates must be set before the component exists, since the services read below are
    // expected to carry these numbers.
    templateSet("Ads_Mediator", "Ads_Mediator.cash_rewardValue", 321);
    templateSet("Ads_withDelay", "Ads_withDelay.Ads_Timer", 9);
    templateSet("HouseAdServerData", "HouseAdServerData.maxAdCounter", 4);
    world->createObject("Splash").addComponent<game::ServicesStartup>();
    frames(1);

    ASSERT_TRUE(game::Ads_Mediator::Ads_Mediator_instance);
    ASSERT_TRUE(game::Analytics_Mediator::Analytics_Mediator_instance);
    ASSERT_TRUE(game::HouseAdServerData::HouseAd_instance);
    ASSERT_TRUE(game::Ads_withDelay::Instance);
    EXPECT_EQ(game::Ads_Mediator::Ads_Mediator_instance->cash_rewardValue, 321);
    EXPECT_EQ(game::Ads_withDelay::Instance->Ads_Timer, 9);
    EXPECT_EQ(game::HouseAdServerData::HouseAd_instance->maxAdCounter, 4);

    std::filesystem::path scene = dataDir / "next.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the load reads it.
    std::ofstream(scene) << R"({"objects": [{"name": "Next"}]})";
    world->loadSceneFile(scene);
    ASSERT_TRUE(world->applyPendingLoad());
    // Splash being gone proves that the old scene was really dropped, which gives the four checks
    // after it their meaning.
    EXPECT_FALSE(world->find("Splash"));
    EXPECT_TRUE(game::Ads_Mediator::Ads_Mediator_instance);
    EXPECT_TRUE(game::Analytics_Mediator::Analytics_Mediator_instance);
    EXPECT_TRUE(game::HouseAdServerData::HouseAd_instance);
    EXPECT_TRUE(game::Ads_withDelay::Instance);

    // Coming back to the start scene makes no second set.
    world->createObject("Splash again").addComponent<game::ServicesStartup>();
    frames(2);
    EXPECT_EQ(world->findObjectsOfType<game::Ads_Mediator>(true).size(), 1u);
    EXPECT_EQ(world->findObjectsOfType<game::HouseAdServerData>(true).size(), 1u);
    EXPECT_EQ(world->findObjectsOfType<game::Ads_withDelay>(true).size(), 1u);
}

}  // namespace
