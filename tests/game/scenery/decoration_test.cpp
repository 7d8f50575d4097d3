/*
 * Runs small scenery components on objects in a test world and checks what they do to those
 * objects after a few frames. The tests cover props that turn, props that hide by level, an
 * image's alpha, a bar's fill and an object that destroys itself. A test builds its objects, sets
 * public fields, lets frames() run the updates and then reads the result. The level number and the
 * tire switch are static variables, so a test sets them itself before the frames that depend on
 * them.
 */
#include "game/scenery/bar_fill_effect.h"
#include "game/scenery/extensions.h"
#include "game/scenery/fan_rotation.h"
#include "game/scenery/object_disappear.h"
#include "game/scenery/opacity_change.h"
#include "game/scenery/rotation.h"
#include "game/scenery/tire_rotation.h"
#include "game/scenery/turn_object_off.h"
#include "game/scenery/wheel_rotation_traffic_car.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "game/state/static_variables.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using SV = game::StaticVariables;

class DecorationTest : public covert_test::GameFixture {
protected:
    DecorationTest() { makeWorld(); }
    // The angle between the object's forward and +z after n frames, degrees.
    static float turned(const SceneObject& o) {
        // Rounding can push the dot product slightly past 1 or -1, where acos gives NaN, so it is
        // clamped first. The result lies between 0 and 180 and does not tell the direction of the
        // turn.
        return glm::degrees(std::acos(std::clamp(glm::dot(o.transform().forward(), Vec3(0, 0, 1)), -1.0f, 1.0f)));
    }
};

TEST_F(DecorationTest, PropsTurnByAFixedAngleAFrameEvenWhilePaused) {
    SceneObject& spinner = world->createObject("Spinner");
    spinner.addComponent<game::Rotation>();
    SceneObject& fan = world->createObject("Fan");
    fan.addComponent<game::FanRotation>().y = 4;
    SceneObject& wheel = world->createObject("Wheel");
    wheel.addComponent<game::WheelRotationTrafficCar>().RotationSpeed = 5;
    SceneObject& tire = world->createObject("Tire");
    tire.addComponent<game::TireRotation>().x = 6;
    // A time scale of 0 stops scaled time, so the angles below can only come from a fixed step per
    // frame: after 3 frames the fan has turned 3 * 4 = 12 degrees and the wheel 3 * 5 = 15.
    world->time().setTimeScale(0);
    frames(3);
    EXPECT_NEAR(turned(spinner), 30, 1e-3f);
    EXPECT_NEAR(turned(fan), 12, 1e-3f);
    EXPECT_NEAR(turned(wheel), 15, 1e-3f);
    EXPECT_NEAR(turned(tire), 0, 1e-3f);  // the vehicle is not driving
    SV::IsTireRotate = true;
    // The first three frames did not count for the tire, so two frames at 6 degrees give 12, not
    // 30.
    frames(2);
    EXPECT_NEAR(turned(tire), 12, 1e-3f);
}

TEST_F(DecorationTest, PerLevelPropsVanishInTheirLevels) {
    struct Case {
        bool toy, feeder, sevenToys;
        int level;
        bool shown;
    };
    // Toy hides the prop at level 2, Feeder at 3 and 10, LevelSevenToys at 7. With Toy and Feeder
    // both set, level 3 still shows the prop although Feeder alone would hide it there.
    const Case cases[] = {
        {true, false, false, 2, false},  {true, false, false, 3, true},  {false, true, false, 3, false},
        {false, true, false, 10, false}, {false, true, false, 2, true},  {false, false, true, 7, false},
        {false, false, true, 2, true},   {true, true, false, 3, true},  // Toy decides alone
        {true, true, false, 2, false},   {false, false, false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.toy << c.feeder << c.sevenToys << " level " << c.level);
        SV::levelId = c.level;
        SceneObject& holder = world->createObject("Room");
        SceneObject& prop = world->createObject("Prop", &holder);
        auto& d = prop.addComponent<game::ObjectDisappear>();
        d.Toy = c.toy;
        d.Feeder = c.feeder;
        d.LevelSevenToys = c.sevenToys;
        frames(1);
        EXPECT_EQ(prop.activeSelf(), c.shown);
        world->destroy(holder);
        // The extra frame lets the destruction take effect before the next case creates objects
        // with the same names.
        frames(1);
    }
}

TEST_F(DecorationTest, OpacityKeepsTheColourAndAMissingImageIsIgnored) {
    SceneObject& backdrop = world->createObject("Backdrop");
    auto& image = backdrop.addComponent<engine::Image>();
    image.color = {0.2f, 0.4f, 0.6f, 1};
    auto& o = world->createObject("Fader").addComponent<game::OpacityChange>();
    o.bg = &backdrop;
    frames(1);
    // The rate has not been set yet, so the component's initial value already takes the alpha from
    // 1 to 0.
    EXPECT_EQ(image.color.a, 0);
    EXPECT_EQ(image.color.g, 0.4f);
    o.TransperancyRate = 0.5f;
    frames(1);
    EXPECT_EQ(image.color.a, 0.5f);
    // Neither the null image here nor the null bg below has an expectation; the test passes if
    // both are tolerated.
    game::Extensions::SetTransparency(nullptr, 0.3f);
    o.bg = nullptr;
    frames(1);
}

TEST_F(DecorationTest, TheBarIsAlwaysFullAndTurnObjectOffDestroysItsObject) {
    SceneObject& bar = world->createObject("Bar");
    auto& image = bar.addComponent<engine::Image>();
    image.setFillAmount(0.2f);
    bar.addComponent<game::BarFillEffect>().FillSpeed = 0.01f;
    frames(1);
    // One frame takes the fill from 0.2 to 1 despite a speed of 0.01, so the speed does not slow
    // it down.
    EXPECT_EQ(image.fillAmount(), 1);
    engine::Ref<SceneObject> door(&world->createObject("Door"));
    door->addComponent<game::TurnObjectOff>().DestoryObj();
    // The object outlives the call itself and is gone a frame later, at which point the reference
    // reads as false.
    EXPECT_TRUE(door);
    frames(1);
    EXPECT_FALSE(door);
}

}  // namespace
