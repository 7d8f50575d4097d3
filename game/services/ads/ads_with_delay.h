// Ads_withDelay: the timed interstitial. While a stealth mission is played it
// runs a repeating countdown of Ads_Timer seconds of game time (frozen while
// the game is paused); in its last five seconds a notice counts down, and at
// the end an interstitial is shown if one has loaded, then the next
// countdown begins. The mission starts it (Show_Ad_In_Few_Seconds) and stops
// it at the first step of its fail or success sequence (Quit_CoRoutine).
//
// The object lives for the whole run (the start scene makes it from the
// template "Ads_withDelay" and keeps it); the first one made is Instance.
// A scene load stops the countdown: the mission that started it is gone,
// whichever way it was left (its end screens, or home from the pause).
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {
class Text;
class TypeRegistry;
}  // namespace engine

namespace game {

class Ads_withDelay : public engine::Behaviour {
public:
    static engine::Ref<Ads_withDelay> Instance;
    static bool instantiated;

    // Seconds per countdown. Below 1 counts as 1: every cycle waits at least
    // one second, so a countdown can never restart itself within a frame.
    int Ads_Timer = 6;
    int t = 0;  // seconds left
    engine::Ref<engine::Text> _IntructionText;
    engine::RoutineHandle Ads_Coroutine_Obj;

    // Stops a running countdown and starts a new one.
    void Show_Ad_In_Few_Seconds();
    // Stops the countdown and hides the notice at once; the object stays active.
    void Quit_CoRoutine();

    void awake() override;
    void onDestroy() override;

    static void reflect(engine::TypeBuilder<Ads_withDelay>& t);
    static void registerStatics(engine::TypeRegistry& registry);
    static void RestoreDefaults();

private:
    engine::Routine Countdown();
    void setNotice(const std::string& text);
    void showNotice(bool shown);
    bool m_started = false;  // a countdown has been begun (its handle is held)
    int m_sceneListener = 0;
};

}  // namespace game
