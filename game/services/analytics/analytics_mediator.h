// Analytics_Mediator: the one object through which the game records events
// with the analytics SDK. A persistent singleton (see
// game/services/persistent_singleton.h) from the template "Ads_Mediator",
// which carries it beside the ad mediator.
//
// Events, each logged with exactly one parameter:
//   Analytics_Type                    event name                       parameter
//   Level_Start_Event (1)             "Level_" + level + "_Start"      "Chapter_ID_0" = "Level_ID"
//   Level_Complete_Event (2)          "Level_" + level + "_Completed"  "Chapter_ID_0" = "Level_ID"
//   Level_Fail_Event (3)              "Level_" + level + "_Failed"     "Chapter_ID_0" = "Level_ID"
//   Tutorial_Completed_Event (4)      "Tutorial_Completed"             "Chapter_ID_0" = "Level_ID"
//   Show_Banner_Event (5)             "Show_Banner"                    "Chapter_ID_0" = "Level_ID"
//   Show_Interstitial_Event (6)       "Show_Interstitial"              "Chapter_ID_0" = "Level_ID"
//   Show_Interstitial_Event_At_timer  "Show_Interstitial_TimeBased"    "Chapter_ID_0" = "Level_ID"
//   Show_RewardedVideo_Event (8)      "Show_Rewarded_Video"            "Chapter_ID_0" = "Level_ID"
//   InHouse_Ad_Shown (9)              "InHouse_Ad_Shown"               "Inhouse_ad_shown" = 0
//   InHouse_Ad_Clicked (10)           "InHouse_Ad_Clicked"             the current house ad's id = 0
// The level parameter carries the text "Level_ID", not the number; the
// number is in the event's name.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "game/services/analytics/analytics_type.h"

namespace engine {
class World;
class TypeRegistry;
}  // namespace engine

namespace game {

class Analytics_Mediator : public engine::Behaviour {
public:
    // Class-wide.
    static engine::Ref<Analytics_Mediator> Analytics_Mediator_instance;
    static bool instantiated;
    static bool IsPersistent;

    // Set once, when a dependency check reports everything available.
    bool Analytics_ReadyTo_Use = false;

    // The singleton: the live one, else a copy of the template "Ads_Mediator",
    // else a bare object; null only when even that could not be made (logged).
    static Analytics_Mediator* Instance(engine::World& world);

    // Values outside the enumeration do nothing; Level_ID matters to 1..3 only.
    void Call_Analytics(Analytics_Type call_this, int Level_ID);
    // Starts the SDK's dependency check; it answers in a later frame.
    void InitializeAnalytics();

    void LevelStart_Event(int Level_ID);
    void LevelComplete_Event(int Level_ID);
    void LevelFail_Event(int Level_ID);
    void TutorialComplete_Event();
    void Show_Banner_Ad_Event();
    void Show_Interstitial_Ad_Event();
    void Show_Interstitial_Ad_Event_Timer();
    void Show_Rewarded_Video_Ad_Event();
    void Inhouse_Ad_Show_Event();
    void Inhouse_Ad_Clicked_Event();

    // A duplicate destroys its object; the first one becomes the singleton.
    void awake() override;
    void start() override;

    static void reflect(engine::TypeBuilder<Analytics_Mediator>& t);
    static void registerStatics(engine::TypeRegistry& registry);
    static void RestoreDefaults();

private:
    // What every event does first: a check while not ready, then the event.
    void logLevelParam(const std::string& name);
    void logInt(const std::string& name, const std::string& param);
    void checkReady();
};

}  // namespace game
