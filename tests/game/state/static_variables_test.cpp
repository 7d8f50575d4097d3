#include "game/state/static_variables.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/time/time.h"
#include "game/game_types.h"

namespace {

using SV = game::StaticVariables;

class StaticVariablesReset : public ::testing::Test {
protected:
    ~StaticVariablesReset() override { game::resetGameStatics(); }
};

// Everything raised, then one reset: the per-mission part is cleared and the
// player's choices and the values that the next mission overwrites itself
// are left alone.
TEST_F(StaticVariablesReset, ClearsTheMissionAndKeepsTheChoices) {
    struct Flag {
        const char* name;
        bool* value;
    };
    const std::vector<Flag> cleared = {
        {"DetectedInLaserBeam", &SV::DetectedInLaserBeam},
        {"MetalDetector", &SV::MetalDetector},
        {"DetectedInCam", &SV::DetectedInCam},
        {"CivilianDead", &SV::CivilianDead},
        {"Function", &SV::Function},
        {"DAttack", &SV::DAttack},
        {"SoldierDie", &SV::SoldierDie},
        {"InsideMud", &SV::InsideMud},
        {"TimeOver", &SV::TimeOver},
        {"BulletEnd", &SV::BulletEnd},
        {"SpikesHit", &SV::SpikesHit},
        {"OpponentBWon", &SV::OpponentBWon},
        {"OpponentAWon", &SV::OpponentAWon},
        {"RaceStart", &SV::RaceStart},
        {"AnimON", &SV::AnimON},
        {"Paused", &SV::Paused},
        {"OneTime", &SV::OneTime},
        {"OneTime2", &SV::OneTime2},
        {"LevelComplete", &SV::LevelComplete},
        {"RaycastHit", &SV::RaycastHit},
        {"IsPlayerProne", &SV::IsPlayerProne},
        {"IsPlayerCrouch", &SV::IsPlayerCrouch},
        {"ProneRaycastHit", &SV::ProneRaycastHit},
        {"LevelFailed", &SV::LevelFailed},
        {"IsAnimationOn", &SV::IsAnimationOn},
        {"IsTireRotate", &SV::IsTireRotate},
    };
    const std::vector<Flag> kept = {
        {"DCanAttack", &SV::DCanAttack},
        {"CanControl", &SV::CanControl},
        {"IsPlayerSprint", &SV::IsPlayerSprint},
        {"IsPlayerJump", &SV::IsPlayerJump},
    };
    for (const Flag& f : cleared) *f.value = true;
    for (const Flag& f : kept) *f.value = true;
    SV::CheckPointsPicked = 4;
    SV::ParkingCounter = 2;
    SV::HitTargetCounter = 7;
    SV::levelId = 6;
    SV::ControlId = 2;
    SV::CharachterId = 1;
    SV::TotalTarget = 5;
    SV::PlayerHealth = 42;
    engine::Time time;
    time.setTimeScale(0);

    SV::Reset(time);

    for (const Flag& f : cleared) EXPECT_FALSE(*f.value) << f.name;
    for (const Flag& f : kept) EXPECT_TRUE(*f.value) << f.name;
    EXPECT_EQ(SV::CheckPointsPicked, 0);
    EXPECT_EQ(SV::ParkingCounter, 0);
    EXPECT_EQ(SV::HitTargetCounter, 0);
    EXPECT_EQ(time.timeScale(), 1.0f);
    EXPECT_EQ(SV::levelId, 6);
    EXPECT_EQ(SV::ControlId, 2);
    EXPECT_EQ(SV::CharachterId, 1);
    EXPECT_EQ(SV::TotalTarget, 5);
    EXPECT_EQ(SV::PlayerHealth, 42);
    EXPECT_EQ(SV::LevelPrefs, "Levels");
}

}  // namespace
