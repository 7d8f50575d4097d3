/*
 * Turns game events into analytics SDK calls. An event arrives either through Call_Analytics or by
 * its own method, gets its name there, and passes through logLevelParam or logInt, which first
 * call checkReady and then log. The state they share is Analytics_ReadyTo_Use, set by the answer
 * to the dependency check that start begins. Events are not queued: one that comes before the
 * answer starts another check and is still handed to the SDK at once.
 */
#include "game/services/analytics/analytics_mediator.h"

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/services/crosspromo/house_ad_server_data.h"
#include "game/services/persistent_singleton.h"

namespace game {

engine::Ref<Analytics_Mediator> Analytics_Mediator::Analytics_Mediator_instance;
bool Analytics_Mediator::instantiated = false;
bool Analytics_Mediator::IsPersistent = true;

namespace {
// Shared by every event that goes through logLevelParam, including those with no level at all,
// such as Show_Banner.
constexpr const char* kLevelParam = "Chapter_ID_0";
constexpr const char* kLevelValue = "Level_ID";
}  // namespace

// Puts the class-wide members back to the values they are defined with above; a change to one of
// those initial values has to be made here too.
void Analytics_Mediator::RestoreDefaults() {
    Analytics_Mediator_instance = nullptr;
    instantiated = false;
    IsPersistent = true;
}

// Hands this class's own reference and flag to the shared resolver. The first text is the
// template's name, which is the ad mediator's because both components sit on that template;
// changing it to match this class would ask for a different one.
Analytics_Mediator* Analytics_Mediator::Instance(engine::World& world) {
    return singleton::resolve(world, Analytics_Mediator_instance, instantiated,
                              {"Ads_Mediator", "Analytics_Mediator", "Failed to load default Ads_Mediator prefab...",
                               "Problem during the creation of Analytics_Mediator_instance"});
}

void Analytics_Mediator::awake() {
    // Comes before anything is recorded, so a duplicate can neither replace the existing singleton
    // nor be marked persistent.
    if (singleton::anotherExists(*this)) {
        log().info("Destroying Analytics_Mediator_instance, already exists...");
        world().destroy(object());
        return;
    }
    // With IsPersistent false the object stays an ordinary member of its scene, and awake leaves
    // the class-wide reference as it was.
    if (IsPersistent) {
        world().markPersistent(object());
        Analytics_Mediator_instance = this;
    }
}

void Analytics_Mediator::start() {
    // The destroy call in awake only requests the removal, so start can still run on a duplicate;
    // without this test it would begin a second dependency check.
    if (object().destroyRequested()) return;  // a duplicate on its way out
    InitializeAnalytics();
}

void Analytics_Mediator::InitializeAnalytics() {
    // The answer comes through the main-thread queue and is dropped if this
    // object is gone by then, so the flag is only ever touched here.
    engine::platform(world()).analytics().checkAndFixDependencies(
        [this](engine::DependencyStatus status) {
            // A failed check leaves the flag false, so the next event tries the check again
            // through checkReady.
            if (status == engine::DependencyStatus::Available)
                Analytics_ReadyTo_Use = true;
            else
                log().error("Could not resolve all analytics dependencies: " +
                            std::string(engine::dependencyStatusName(status)));
        },
        this);
}

void Analytics_Mediator::Call_Analytics(Analytics_Type call_this, int Level_ID) {
    // There is no default branch, so a new Analytics_Type value has no effect until it gets a case
    // here.
    switch (call_this) {
        case Analytics_Type::Initialize_Analytics:
            InitializeAnalytics();
            break;
        case Analytics_Type::Level_Start_Event:
            LevelStart_Event(Level_ID);
            break;
        case Analytics_Type::Level_Complete_Event:
            LevelComplete_Event(Level_ID);
            break;
        case Analytics_Type::Level_Fail_Event:
            LevelFail_Event(Level_ID);
            break;
        case Analytics_Type::Tutorial_Completed_Event:
            TutorialComplete_Event();
            break;
        case Analytics_Type::Show_Banner_Event:
            Show_Banner_Ad_Event();
            break;
        case Analytics_Type::Show_Interstitial_Event:
            Show_Interstitial_Ad_Event();
            break;
        case Analytics_Type::Show_Interstitial_Event_At_timer:
            Show_Interstitial_Ad_Event_Timer();
            break;
        case Analytics_Type::Show_RewardedVideo_Event:
            Show_Rewarded_Video_Ad_Event();
            break;
        case Analytics_Type::InHouse_Ad_Shown:
            Inhouse_Ad_Show_Event();
            break;
        case Analytics_Type::InHouse_Ad_Clicked:
            Inhouse_Ad_Clicked_Event();
            break;
    }
}

void Analytics_Mediator::checkReady() {
    // Does not wait for the answer, so the caller goes on to log while the flag is still false.
    // The Initialize_Analytics case leads straight to InitializeAnalytics and logs no event, so
    // this cannot recurse.
    if (!Analytics_ReadyTo_Use) Call_Analytics(Analytics_Type::Initialize_Analytics, 0);
}

void Analytics_Mediator::logLevelParam(const std::string& name) {
    checkReady();
    engine::platform(world()).analytics().logEvent(name, kLevelParam, kLevelValue);
}

void Analytics_Mediator::logInt(const std::string& name, const std::string& param) {
    checkReady();
    // The cast fixes the value's type as a 64-bit integer; a bare 0 could also convert to a null
    // pointer and so fit a text parameter.
    engine::platform(world()).analytics().logEvent(name, param, int64_t(0));
}

void Analytics_Mediator::LevelStart_Event(int Level_ID) {
    // The level number goes into the name, so each level is an event of its own: level 3 logs
    // "Level_3_Start".
    logLevelParam("Level_" + std::to_string(Level_ID) + "_Start");
}
void Analytics_Mediator::LevelComplete_Event(int Level_ID) {
    logLevelParam("Level_" + std::to_string(Level_ID) + "_Completed");
}
void Analytics_Mediator::LevelFail_Event(int Level_ID) {
    logLevelParam("Level_" + std::to_string(Level_ID) + "_Failed");
}
void Analytics_Mediator::TutorialComplete_Event() { logLevelParam("Tutorial_Completed"); }
void Analytics_Mediator::Show_Banner_Ad_Event() { logLevelParam("Show_Banner"); }
void Analytics_Mediator::Show_Interstitial_Ad_Event() { logLevelParam("Show_Interstitial"); }
void Analytics_Mediator::Show_Interstitial_Ad_Event_Timer() { logLevelParam("Show_Interstitial_TimeBased"); }
void Analytics_Mediator::Show_Rewarded_Video_Ad_Event() { logLevelParam("Show_Rewarded_Video"); }
void Analytics_Mediator::Inhouse_Ad_Show_Event() { logInt("InHouse_Ad_Shown", "Inhouse_ad_shown"); }

void Analytics_Mediator::Inhouse_Ad_Clicked_Event() {
    // The parameter's name is the promoted app's id exactly as the catalogue
    // gives it.
    std::string id;
    // Read at the moment of the click, so the id is that of the ad held just then. With no house
    // ad object the id stays empty and the event is logged all the same.
    if (HouseAdServerData* house = HouseAdServerData::HouseAd_instance.get()) id = house->ad.id;
    logInt("InHouse_Ad_Clicked", id);
}

void Analytics_Mediator::reflect(engine::TypeBuilder<Analytics_Mediator>& t) {
    // The names are separate strings, so renaming a method leaves its registered name as it was.
    // Class-wide members are registered in registerStatics instead.
    t.name("Analytics_Mediator")
        .base<engine::Behaviour>()
        .field("Analytics_ReadyTo_Use", &Analytics_Mediator::Analytics_ReadyTo_Use)
        .op("InitializeAnalytics", &Analytics_Mediator::InitializeAnalytics)
        .op("LevelStart_Event", &Analytics_Mediator::LevelStart_Event)
        .op("LevelComplete_Event", &Analytics_Mediator::LevelComplete_Event)
        .op("LevelFail_Event", &Analytics_Mediator::LevelFail_Event)
        .op("TutorialComplete_Event", &Analytics_Mediator::TutorialComplete_Event)
        .op("Show_Banner_Ad_Event", &Analytics_Mediator::Show_Banner_Ad_Event)
        .op("Show_Interstitial_Ad_Event", &Analytics_Mediator::Show_Interstitial_Ad_Event)
        .op("Show_Interstitial_Ad_Event_Timer", &Analytics_Mediator::Show_Interstitial_Ad_Event_Timer)
        .op("Show_Rewarded_Video_Ad_Event", &Analytics_Mediator::Show_Rewarded_Video_Ad_Event)
        .op("Inhouse_Ad_Show_Event", &Analytics_Mediator::Inhouse_Ad_Show_Event)
        .op("Inhouse_Ad_Clicked_Event", &Analytics_Mediator::Inhouse_Ad_Clicked_Event);
}

void Analytics_Mediator::registerStatics(engine::TypeRegistry& r) {
    const std::string c = "Analytics_Mediator";
    r.addStatic(c, "Analytics_Mediator_instance", &Analytics_Mediator_instance);
    r.addStatic(c, "instantiated", &instantiated);
    r.addStatic(c, "IsPersistent", &IsPersistent);
}

}  // namespace game
