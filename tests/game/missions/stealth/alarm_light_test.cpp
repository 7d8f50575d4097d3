/*
 * Checks a lamp that stays dark until the level-failed flag is set, then flashes, turns and sounds
 * until the flag is cleared. The fixture places the real template from the default assets in a
 * world, and the tests drive it by the flag, the time scale and frames alone. Small helpers look
 * up the light on the Beacon child, the siren on the lamp itself and the glow on the Glass child.
 */
#include "game/missions/stealth/alarm_light.h"

#include <algorithm>
#include <memory>

#include "engine/components/audio_source.h"
#include "engine/components/light.h"
#include "engine/components/mesh_renderer.h"
#include "engine/io/assets.h"
#include "engine/scene/scene_object.h"
#include "game/state/static_variables.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneObject;
using SV = game::StaticVariables;

// The AlarmLight template as a level places it: on a wall top, turned.
class AlarmLightTest : public covert_test::GameFixture {
protected:
    AlarmLightTest() {
        // Made before the world, which is given a plain pointer to it and uses it to find the
        // template.
        assets = std::make_unique<engine::Assets>(engine::Assets::defaultRoot());
        makeWorld(assets.get());
        engine::TemplateResult made = world->instantiateTemplate("AlarmLight");
        EXPECT_TRUE(made) << made.error;
        lamp = made.object;
        // If the template cannot be made, both pointers stay null. The helpers dereference them
        // unchecked, which is why each test starts by asserting them.
        if (!lamp) return;
        lamp->transform().setPosition({3, 2.5f, 1});
        // A quarter turn, so that a beam computed along the world's axes instead of the lamp's
        // would show up in the direction checks.
        lamp->transform().setEulerAngles({0, 90, 0});
        beacon = lamp->findChild("Beacon");
        frames(1);
    }
    engine::Light& light() { return *beacon->getComponent<engine::Light>(); }
    engine::AudioSource& siren() { return *lamp->getComponent<engine::AudioSource>(); }
    bool glowing() { return lamp->findChild("Glass")->getComponent<engine::MeshRenderer>()->emissive; }

    std::unique_ptr<engine::Assets> assets;
    SceneObject* lamp = nullptr;
    SceneObject* beacon = nullptr;
};

TEST_F(AlarmLightTest, DarkAndQuietUntilTheMissionIsLost) {
    ASSERT_TRUE(lamp && beacon);
    frames(30);
    EXPECT_FALSE(light().isActiveAndEnabled());
    EXPECT_FALSE(siren().isPlaying);
    EXPECT_FALSE(glowing());
    EXPECT_TRUE(siren().spatialBlend == 1) << "the siren is heard from the lamp";
}

// The fail screen stops the game's time; the beacon must go on turning,
// pulsing and sounding over it, and stop when a retry clears the flag.
TEST_F(AlarmLightTest, TurnsPulsesAndSoundsInUnscaledTimeUntilTheFlagClears) {
    ASSERT_TRUE(lamp && beacon);
    SV::LevelFailed = true;
    world->time().setTimeScale(0);
    frames(1);
    ASSERT_TRUE(light().isActiveAndEnabled());
    EXPECT_TRUE(siren().isPlaying);
    EXPECT_TRUE(siren().loop);
    EXPECT_TRUE(glowing());
    EXPECT_EQ(light().color, (engine::Color{1, 0.06f, 0.03f, 1}));
    // Both start outside the light's range, so the first sample replaces them.
    float low = 1e9f, high = 0;
    engine::Vec3 firstBeam = beacon->transform().forward();
    float widest = 0;
    for (int i = 0; i < 60; ++i) {  // a second: two pulses, most of a turn
        frames(1);
        low = std::min(low, light().intensity);
        high = std::max(high, light().intensity);
        // The distance between two unit vectors runs from 0 to 2 and grows with the angle between
        // them. The 1.5 asked for below means that the beam got about 97 degrees away from where
        // it started.
        widest = std::max(widest, glm::length(beacon->transform().forward() - firstBeam));
    }
    // The extremes are sampled once a frame and may fall just beside the true peak, hence the
    // tolerance.
    EXPECT_NEAR(high, 4, 0.1f);
    EXPECT_NEAR(low, 0.6f, 0.1f);
    EXPECT_GT(widest, 1.5f) << "the beam did not sweep round";
    // Leaning below the lamp's base plane, whichever way it faces.
    EXPECT_LT(glm::dot(beacon->transform().forward(), lamp->transform().up()), -0.2f);
    EXPECT_TRUE(siren().isPlaying);

    SV::LevelFailed = false;
    frames(1);
    EXPECT_FALSE(light().isActiveAndEnabled());
    EXPECT_FALSE(siren().isPlaying);
    EXPECT_FALSE(glowing());
    // Clearing the flag also brings the beacon back to the lamp's own forward direction, not
    // merely to a halt.
    EXPECT_NEAR(glm::dot(beacon->transform().forward(), lamp->transform().forward()), 1, 1e-4f);
}

TEST_F(AlarmLightTest, WithoutALightItSaysSoAndStillSounds) {
    ASSERT_TRUE(lamp && beacon);
    // Has neither a Beacon child nor a Light. The expected message names the lamp itself as the
    // beacon, so the lamp stands in when no such child is found.
    SceneObject& bare = world->createObject("Bare Lamp");
    bare.addComponent<engine::AudioSource>().clip = engine::AudioClip{"sounds/alarm.wav", 2};
    bare.addComponent<game::AlarmLight>();
    frames(1);
    EXPECT_TRUE(loggedContaining("/Bare Lamp: AlarmLight's beacon /Bare Lamp has no Light to flash"));
    SV::LevelFailed = true;
    frames(2);
    // The missing light must not keep the siren from starting.
    EXPECT_TRUE(bare.getComponent<engine::AudioSource>()->isPlaying);
}

}  // namespace
