/*
 * Drives the on-screen text widgets frame by frame and compares the exact strings they leave in
 * their labels. Inputs reach a widget through its own fields, the shared game statics, the
 * preference store or the level record of a controller built by the fixture. Labels are wired by
 * hand before the first frame, and several start with a placeholder text so that an untouched
 * label can be told from a written one. The countdown and cash award tests need a controller in
 * the world; the other two do without.
 */
#include <string>
#include <vector>

#include "engine/prefs/preference_store.h"
#include "engine/ui/text.h"
#include "game/missions/stealth/cash_awarded.h"
#include "game/missions/stealth/cash_display.h"
#include "game/missions/stealth/count_down_text.h"
#include "game/missions/stealth/main_script.h"
#include "game/missions/stealth/text_contol_level_fail.h"
#include "game/state/static_variables.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneObject;
using engine::Text;
using SV = game::StaticVariables;

class HudWidgets : public covert_test::GameFixture {
protected:
    HudWidgets() { makeWorld(); }

    // The scene's controller with one level record paying `award`.
    game::MainScript& controller(int award = 0) {
        // The record and the arrow are filled in while the object is still detached, so the
        // component has its data when it joins the world. Attaching moves the ownership, not the
        // object, so the returned reference stays good.
        auto o = world->createDetached("MainScript");
        auto& m = o->addComponent<game::MainScript>();
        m.gameMenu.resize(1);
        m.gameMenu[0].AwardCash = award;
        m.DirectionArrow = &world->createObject("DirectionArrow");
        // Off from the start, so that the countdown test can see it being switched on.
        m.DirectionArrow->setActive(false);
        world->attach(std::move(o));
        return m;
    }
    Text& label(const char* name, SceneObject* parent = nullptr) {
        return world->createObject(name, parent).addComponent<Text>();
    }
};

TEST_F(HudWidgets, CountDownRoundsHalvesToEvenThenGoesAfterOneSecond) {
    game::MainScript& main = controller();
    SceneObject& holder = world->createObject("CountDown");
    auto& countdown = holder.addComponent<game::CountDownText>();
    countdown.CountDownT = &label("Number", &holder);
    countdown.CountDownTShadow = &label("Shadow", &holder);
    SceneObject& go = world->createObject("Go", &holder);
    go.setActive(false);
    countdown.GOText = &go;

    struct Shown {
        float counter;
        const char* text;
    };
    // Halves go to the even neighbour: 2.5 shows 2 and 3.5 shows 4, where rounding up would give 3
    // and 4. The 3.5 row also shows that the text is made from the value as set: one frame less,
    // about 3.48, would read 3.
    for (Shown s : {Shown{3, "3"}, Shown{2.5f, "2"}, Shown{3.5f, "4"}, Shown{1.49f, "1"}}) {
        countdown.counter = s.counter;
        frames(1);
        EXPECT_EQ(countdown.CountDownT->text, s.text) << s.counter;
        EXPECT_EQ(countdown.CountDownTShadow->text, s.text) << s.counter;
    }
    // The test never assigns this reference; the countdown has to find the controller by itself.
    EXPECT_EQ(countdown.main.get(), &main);

    // 0.5 rounds to the even 0, which ends the numbers and brings up the Go text.
    countdown.counter = 0.5f;
    frames(1);
    EXPECT_TRUE(go.activeSelf());
    EXPECT_FALSE(countdown.CountDownT->enabled());
    EXPECT_FALSE(countdown.CountDownTShadow->enabled());
    // Go appeared one frame ago. These 58 frames stop just short of a second, and the two after
    // them cross it, when the holder closes and the race starts.
    frames(58);
    EXPECT_TRUE(holder.activeSelf());
    EXPECT_FALSE(SV::RaceStart);
    frames(2);
    EXPECT_FALSE(holder.activeSelf());
    EXPECT_TRUE(SV::RaceStart);
    EXPECT_TRUE(main.DirectionArrow->activeSelf());
}

TEST_F(HudWidgets, CashAwardCountsUpAndStopsAtTheAward) {
    struct Case {
        int award;
        int step;
        std::vector<std::string> shown;
    };
    // With 1000 and steps of 300 the fourth step would reach 1200 and is held at 1000. With 900
    // the target is met exactly, and the extra frame shows that counting stops. With 0 not even
    // the first step may appear.
    const Case cases[] = {
        {1000, 300, {"300", "600", "900", "1000", "1000"}},
        {900, 300, {"300", "600", "900", "900"}},
        {0, 300, {"0", "0"}},
    };
    for (const Case& c : cases) {
        // A new world for each row, so the counter cannot pick up the controller of the row
        // before, which pays a different award.
        game::resetGameStatics();
        makeWorld();
        controller(c.award);
        SceneObject& screen = world->createObject("CompleteScreen");
        auto& counter = screen.addComponent<game::CashAwarded>();
        counter.CashAward = &screen.addComponent<Text>();
        counter.IncrementMultiplier = c.step;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            frames(1);
            EXPECT_EQ(counter.CashAward->text, c.shown[i]) << "award " << c.award << ", frame " << i + 1;
        }
        EXPECT_EQ(counter.TargetValue, c.award);
    }
}

TEST_F(HudWidgets, CashDisplayWritesOnlyTheBlocksSwitchedOn) {
    auto& display = world->createObject("Hud").addComponent<game::CashDisplay>();
    display.Cashtext = &label("Cash");
    display.TargetText = &label("Targets");
    display.PlayerPos = &label("Position");
    display.TotalCheckPoints = &label("CheckPoints");
    display.PlayerPos->text = "scene text";
    display.TargetText->text = "scene text";
    // The targets block is left at its default, off. TotalTarget is 4 below, so a widget ignoring
    // the switch would overwrite the placeholder.
    display.CashDisp = true;
    display.PlayerPosPanel = true;
    display.CheckPointCounter = true;
    world->prefs().setInt("Cash", 250);
    SV::TotalTarget = 4;

    SV::PosPlayer = 0;
    frames(1);
    EXPECT_EQ(display.Cashtext->text, "250");
    EXPECT_EQ(display.TargetText->text, "scene text") << "Targets is off";
    EXPECT_EQ(display.PlayerPos->text, "scene text") << "no suffix for position 0";
    EXPECT_EQ(display.TotalCheckPoints->text, "00");

    // Position 4 is expected to read the same as 3, which is also the text the step before it
    // leaves in the label.
    const std::pair<int, const char*> positions[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "3rd"}};
    for (auto [position, shown] : positions) {
        SV::PosPlayer = position;
        frames(1);
        EXPECT_EQ(display.PlayerPos->text, shown) << "position " << position;
    }
}

TEST_F(HudWidgets, FailTextsFollowTheFirstFlagSet) {
    struct Case {
        bool timeOver, spikes, died;
        const char* title;
        const char* desc;
    };
    // Rows set several flags together to fix their priority: time over beats a death, and spikes
    // change the description but keep the death title. With no flag set both labels keep their
    // scene text.
    const Case cases[] = {
        {true, false, true, "Time Over!", "You Failed to Complete the Objective in Time..."},
        {false, true, true, "Soldier Died!", "You Have Failed To Perform Task..."},
        {false, false, true, "Soldier Died!", "You Failed To Servive..."},
        {false, false, false, "scene title", "scene text"},
    };
    for (const Case& c : cases) {
        // The flags are set before the screen is created, so the widget finds them whenever it
        // first reads them.
        SV::TimeOver = c.timeOver;
        SV::SpikesHit = c.spikes;
        SV::SoldierDie = c.died;
        auto& texts = world->createObject("FailScreen").addComponent<game::TextContolLevelFail>();
        texts.Title = &label("Title");
        texts.Desc = &label("Desc");
        texts.Title->text = "scene title";
        texts.Desc->text = "scene text";
        frames(1);
        EXPECT_EQ(texts.Title->text, c.title);
        EXPECT_EQ(texts.Desc->text, c.desc);
    }
}

}  // namespace
