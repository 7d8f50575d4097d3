/*
 * Builds a radar by hand and checks the markers it keeps for its targets: one point and one arrow
 * each, made from two templates and placed under a common root. Objects with a radar item get onto
 * the radar by themselves within a frame, while others are handed to AddTarget. The tests follow a
 * target from its icon lookup through registration to its destruction, mostly by counting the
 * root's children.
 */
#include "game/menus/radar_system.h"

#include "engine/components/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/menus/radar_item.h"
#include "tests/game/game_fixture.h"

namespace {

using game::RadarTargetType;

// A radar with marker templates and one icon entry per listed type.
class RadarSystemTest : public covert_test::GameFixture {
protected:
    RadarSystemTest() {
        makeWorld();
        engine::SceneObject& templates = world->createObject("Templates");
        arrowTemplate = &world->createObject("Arrow", &templates);
        pointTemplate = &world->createObject("Point", &templates);
        // Both templates carry an Image because iconOf() reads the sprite from the markers made
        // from them.
        for (engine::SceneObject* t : {arrowTemplate, pointTemplate}) {
            t->addComponent<engine::RectTransform>();
            t->addComponent<engine::Image>();
        }
        root = &world->createObject("Root");
        engine::SceneObject& radarObject = world->createObject("Radar");
        radar = &radarObject.addComponent<game::RadarSystem>();
        radar->EnemyTarget = arrowTemplate;
        radar->EnemyPoint = pointTemplate;
        radar->Root = root;
    }

    // The sprite names end in the type's integer value, so a test can tell which entry a marker
    // took its icon from. The order of the list matters, since the first entry is the fallback.
    void icons(std::initializer_list<RadarTargetType> types) {
        for (RadarTargetType type : types) {
            game::RadarTypeInfo info;
            info.Type = type;
            info.Icon.name = "point-" + std::to_string(int(type));
            info.ArrowIcon.name = "arrow-" + std::to_string(int(type));
            radar->RadarTypeInfo.push_back(info);
        }
    }

    game::RadarItem& target(const char* name, RadarTargetType type) {
        auto& item = world->createObject(name).addComponent<game::RadarItem>();
        item.TargetType = type;
        return item;
    }

    // The marker must exist and have an Image, as neither is checked here.
    std::string iconOf(const engine::Ref<engine::SceneObject>& marker) {
        return marker->getComponent<engine::Image>()->sprite.name;
    }

    engine::SceneObject* arrowTemplate = nullptr;
    engine::SceneObject* pointTemplate = nullptr;
    engine::SceneObject* root = nullptr;
    game::RadarSystem* radar = nullptr;
};

TEST_F(RadarSystemTest, IconsComeFromTheTypesEntryElseTheFirst) {
    // Building comes first, so the two types without an entry, RocketTurrel and Simple, must get
    // its icons, point-1 and arrow-1.
    icons({RadarTargetType::Building, RadarTargetType::Turrel});
    struct Case {
        RadarTargetType type;
        const char* point;
        const char* arrow;
    } cases[] = {
        {RadarTargetType::Turrel, "point-2", "arrow-2"},
        {RadarTargetType::Building, "point-1", "arrow-1"},
        {RadarTargetType::RocketTurrel, "point-1", "arrow-1"},
        {RadarTargetType::Simple, "point-1", "arrow-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        const game::EnemyMap markers = radar->CreateEnemyInfo(c.type);
        EXPECT_EQ(iconOf(markers.EnemyPoint), c.point);
        EXPECT_EQ(iconOf(markers.EnemyArrow), c.arrow);
        EXPECT_EQ(markers.EnemyPoint->parent(), root);
    }
}

TEST_F(RadarSystemTest, RegistersOnceAndForgetsADestroyedTarget) {
    icons({RadarTargetType::Simple});
    game::RadarItem& guard = target("Guard", RadarTargetType::Simple);
    // The object's name matters, not what it is: the marker's name is built from it, as the search
    // for Point-Camera below shows.
    target("Camera", RadarTargetType::Turrel);
    frames(1);
    ASSERT_EQ(radar->targetCount(), 2u);
    // The same target is offered once as a component and once as its object. Both must be
    // recognised as already registered.
    radar->AddTarget(&guard);
    radar->AddTarget(&guard.object());
    EXPECT_EQ(radar->targetCount(), 2u);
    EXPECT_EQ(root->childCount(), 4u) << "one point and one arrow a target";

    world->destroy(guard.object());
    frames(1);
    EXPECT_EQ(radar->targetCount(), 1u);
    // Two targets had four markers. The destroyed one takes its own pair along, and the searches
    // by name confirm that the right pair went.
    EXPECT_EQ(root->childCount(), 2u);
    EXPECT_EQ(root->findChild("Point-Guard"), nullptr);
    EXPECT_NE(root->findChild("Point-Camera"), nullptr);
}

TEST_F(RadarSystemTest, ATargetWithoutAnAdventureBehaviourKeepsItsMarkers) {
    icons({RadarTargetType::Simple});
    engine::SceneObject& crate = world->createObject("Crate");
    // A bare object is accepted with a message in the log, but its two markers outlive it, unlike
    // those of the guard in the test above.
    radar->AddTarget(&crate);
    EXPECT_TRUE(loggedContaining("has no AdventureBehaviour"));
    world->destroy(crate);
    frames(1);
    EXPECT_EQ(root->childCount(), 2u);
    // The entry of the object that is gone is passed over when drawing.
    radar->object().addComponent<engine::Camera>();
    radar->PlayerTarget = &world->createObject("Player");
    // Drawn by direct call while the list still holds the destroyed crate. The unchanged count
    // shows that drawing neither removes its markers nor adds new ones.
    radar->RadarDraw();
    EXPECT_EQ(root->childCount(), 2u);
}

TEST_F(RadarSystemTest, NoIconEntryIsReportedAndMarkersStillExist) {
    // With an empty list there is not even a first entry to fall back on, so the markers are made
    // without one.
    const game::EnemyMap markers = radar->CreateEnemyInfo(RadarTargetType::Simple);
    EXPECT_TRUE(loggedContaining("RadarTypeInfo is empty"));
    EXPECT_TRUE(markers.EnemyPoint);
    EXPECT_TRUE(markers.EnemyArrow);
}

}  // namespace
