#include "game/state/static_variables.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/time/time.h"
#include "tests/game/game_fixture.h"

namespace {

using SV = game::StaticVariables;
using ObjectRef = engine::Ref<engine::SceneObject>;

// A value unlike the member's start-of-process one.
template <class T>
T changed(const T& init, engine::SceneObject& other) {
    if constexpr (std::is_same_v<T, bool>)
        return !init;
    else if constexpr (std::is_arithmetic_v<T>)
        return init + 3;
    else if constexpr (std::is_same_v<T, std::string>)
        return init + "-changed";
    else
        return T(&other);
}

struct Member {
    const char* name;
    bool clearedByReset;
    std::function<void(engine::SceneObject&)> change;
    std::function<bool()> atDefault;
};

// Built from the same list as the members themselves, so a member added
// later is covered without touching this file.
std::vector<Member> members() {
    std::vector<Member> all;
#define COVERT_TEST_MEMBER(type, name, init, onReset)                                               \
    all.push_back({#name, SV::OnReset::onReset == SV::OnReset::Clear,                               \
                   [](engine::SceneObject& other) { SV::name = changed<type>(type(init), other); }, \
                   [] { return SV::name == type(init); }});
    COVERT_STATIC_VARIABLES(COVERT_TEST_MEMBER)
#undef COVERT_TEST_MEMBER
    return all;
}

class StaticVariablesTest : public covert_test::GameFixture {
protected:
    StaticVariablesTest() { makeWorld(); }

    // Every member away from its default, each checked to really be so, so
    // that a later "is at its default" means something.
    void changeAll() {
        engine::SceneObject& device = world->createObject("Device");
        for (const Member& m : members()) {
            m.change(device);
            ASSERT_FALSE(m.atDefault()) << m.name;
        }
    }
};

TEST_F(StaticVariablesTest, ResetClearsTheMissionAndKeepsTheRest) {
    changeAll();
    engine::Time time;
    time.setTimeScale(0);

    SV::Reset(time);

    for (const Member& m : members()) EXPECT_EQ(m.atDefault(), m.clearedByReset) << m.name;
    EXPECT_EQ(time.timeScale(), 1.0f);
}

TEST_F(StaticVariablesTest, RestoreDefaultsReturnsEveryMember) {
    changeAll();
    SV::RestoreDefaults();
    for (const Member& m : members()) EXPECT_TRUE(m.atDefault()) << m.name;
}

// What a mission relies on, independently of how the list marks it.
TEST_F(StaticVariablesTest, ResetLeavesTheChoicesAndClearsTheFlagsAMissionRaises) {
    SV::levelId = 6;
    SV::TotalTarget = 5;
    SV::LevelFailed = SV::DetectedInCam = SV::Paused = SV::Function = true;
    SV::HitTargetCounter = 4;
    engine::Time time;
    SV::Reset(time);
    EXPECT_EQ(SV::levelId, 6);
    EXPECT_EQ(SV::TotalTarget, 5);
    EXPECT_FALSE(SV::LevelFailed || SV::DetectedInCam || SV::Paused || SV::Function);
    EXPECT_EQ(SV::HitTargetCounter, 0);
}

}  // namespace
