// Objective devices: a bomb without its explosive, a device completed twice,
// and the direction arrow with nothing to point at.
#include <algorithm>
#include <string>

#include "engine/components/mesh_renderer.h"
#include "game/kit/explosive_object.h"
#include "game/missions/stealth/function.h"
#include "game/missions/stealth/look_at.h"
#include "game/state/static_variables.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneObject;
using SV = game::StaticVariables;

class DevicesTest : public covert_test::GameFixture {
protected:
    DevicesTest() { makeWorld(); }
    // Counts the entries whose text holds the part as a substring, so a test can tell one message
    // from the same message logged twice.
    size_t linesContaining(const std::string& part) const {
        return size_t(std::count_if(log.entries().begin(), log.entries().end(),
                                    [&](const auto& e) { return e.text.find(part) != std::string::npos; }));
    }
};

TEST_F(DevicesTest, ABombActsOnceAndWithoutItsExplosiveOnlySaysSo) {
    struct Case {
        bool explosive;
    };
    for (Case c : {Case{true}, Case{false}}) {
        SceneObject& device = world->createObject(c.explosive ? "Bomb" : "BareBomb");
        SceneObject& blast = world->createObject("Explosion", &device);
        // The child starts switched off, so finding it active later means the device turned it on.
        blast.setActive(false);
        auto& work = device.addComponent<game::Function>();
        game::ExplosiveObject* explosive = c.explosive ? &device.addComponent<game::ExplosiveObject>() : nullptr;
        int raised = 0;
        work.OnAction.addListener([&] { ++raised; });
        frames(1);
        work.PerformAction();
        work.PerformAction();
        EXPECT_EQ(raised, 1) << "a device completes once";
        // 302 frames, five seconds at 60 a second and two to spare: the bomb goes off after a
        // delay, not inside PerformAction.
        frames(5 * 60 + 2);
        EXPECT_TRUE(blast.activeSelf());
        if (explosive) {
            EXPECT_TRUE(explosive->exploded);
        } else {
            // Exactly one line, although PerformAction ran twice. The log is not cleared between
            // the two cases, so a warning from the complete bomb, which runs first, would be
            // counted here too.
            EXPECT_EQ(linesContaining("without an ExplosiveObject"), 1u);
        }
        world->destroy(device);
    }
}

TEST_F(DevicesTest, HackRaisesItsEventAtOnceWithoutCountdown) {
    SceneObject& panel = world->createObject("Panel");
    SceneObject& child = world->createObject("Light", &panel);
    child.setActive(false);
    auto& work = panel.addComponent<game::Function>();
    work.Action = game::Work::Hack;
    int raised = 0;
    work.OnAction.addListener([&] { ++raised; });
    frames(1);
    work.PerformAction();
    EXPECT_EQ(raised, 1);
    // Six seconds, longer than the bomb test waits for its blast, so a countdown started by
    // mistake would have lit the child by now.
    frames(6 * 60);
    EXPECT_FALSE(child.activeSelf()) << "a hack sets nothing off";
}

TEST_F(DevicesTest, ArrowShowsOnlyWithATargetAndTheControls) {
    SceneObject& arrow = world->createObject("Arrow");
    auto& mesh = arrow.addComponent<engine::MeshRenderer>();
    arrow.addComponent<game::LookAt>();
    // Control is granted first, which leaves the missing target as the reason for the hidden
    // arrow.
    SV::CanControl = true;
    frames(1);
    EXPECT_FALSE(mesh.enabled()) << "nothing tagged Target";
    SceneObject& target = world->createObject("Goal");
    target.setTag("Target");
    // The goal lies along +x, so a unit forward vector aimed at it has x = 1.
    target.transform().setPosition({10, 0, 0});
    frames(1);
    EXPECT_TRUE(mesh.enabled());
    EXPECT_NEAR(arrow.transform().forward().x, 1, 1e-4);
    // The target stays in place, so the arrow now has to vanish because of the control flag.
    SV::CanControl = false;
    frames(1);
    EXPECT_FALSE(mesh.enabled());
}

}  // namespace
