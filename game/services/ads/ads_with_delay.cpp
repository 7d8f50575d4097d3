/*
 * Runs the countdown as an engine routine that ends by starting its own successor, so one call to
 * Show_Ad_In_Few_Seconds keeps the cycle going until Quit_CoRoutine breaks it. Both work through
 * the one handle Ads_Coroutine_Obj, and a start goes through a stop first, so two countdowns do
 * not overlap. awake also ties Quit_CoRoutine to scene loads, and onDestroy undoes that.
 */
#include "game/services/ads/ads_with_delay.h"

#include <algorithm>

#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "game/services/ads/ads_mediator.h"

namespace game {

engine::Ref<Ads_withDelay> Ads_withDelay::Instance;
bool Ads_withDelay::instantiated = false;

void Ads_withDelay::RestoreDefaults() {
    Instance = nullptr;
    instantiated = false;
}

void Ads_withDelay::awake() {
    m_sceneListener = world().addSceneLoadedListener([this](const std::string&) { Quit_CoRoutine(); });
    // Resolved once per run; a stale answer (its object gone) is resolved again.
    if (instantiated && Instance) return;
    Ads_withDelay* first = world().findObjectOfType<Ads_withDelay>(true);
    Instance = first ? first : this;
    instantiated = true;
}

// The listener captured this, so leaving it registered would let a later scene load call into a
// destroyed object.
void Ads_withDelay::onDestroy() { world().removeSceneLoadedListener(m_sceneListener); }

void Ads_withDelay::setNotice(const std::string& text) {
    if (_IntructionText) _IntructionText->text = text;
}

void Ads_withDelay::showNotice(bool shown) {
    if (_IntructionText) _IntructionText->object().setActive(shown);
}

void Ads_withDelay::Show_Ad_In_Few_Seconds() {
    Quit_CoRoutine();
    object().setActive(true);
    showNotice(false);
    Ads_Coroutine_Obj = startRoutine(Countdown(), "Ads_withDelay.Countdown");
    m_started = true;
}

void Ads_withDelay::Quit_CoRoutine() {
    // Keeps stopRoutine from getting a handle that was never set. The flag stays true after a
    // stop.
    if (!m_started) return;
    stopRoutine(Ads_Coroutine_Obj);
    showNotice(false);
}

engine::Routine Ads_withDelay::Countdown() {
    t = std::max(Ads_Timer, 1);
    setNotice("Ad will Be display in " + std::to_string(t) + " seconds.");
    // With Ads_Timer at 6, t drops to 5 before the first wait, so the notice reads 5, 4, 3, 2, 1,
    // 0 for a second each: six waits in all.
    while (t > 0) {
        --t;
        if (t <= 5) showNotice(true);
        setNotice("Ad will be displayed in " + std::to_string(t) + " seconds.");
        co_await engine::Wait{1.0f};
    }
    object().setActive(false);
    if (Ads_Mediator::Is_Interstitial_Avalible) {
        Ads_Mediator::Is_Delay_Interstitial_Call = true;
        // Not a level's end: its close must not bring up the review prompt.
        Ads_Mediator::Is_level_Completed = false;
        if (Ads_Mediator* mediator = Ads_Mediator::Instance(world())) mediator->Show_Interstitial();
    }
    // Has to stay last: through Quit_CoRoutine it stops the very routine it is called from, then
    // reactivates the object and starts a new one.
    Show_Ad_In_Few_Seconds();
}

void Ads_withDelay::reflect(engine::TypeBuilder<Ads_withDelay>& b) {
    b.name("Ads_withDelay")
        .base<engine::Behaviour>()
        .field("Ads_Timer", &Ads_withDelay::Ads_Timer)
        .field("t", &Ads_withDelay::t)
        .field("_IntructionText", &Ads_withDelay::_IntructionText)
        .op("Show_Ad_In_Few_Seconds", &Ads_withDelay::Show_Ad_In_Few_Seconds)
        .op("Quit_CoRoutine", &Ads_withDelay::Quit_CoRoutine);
}

void Ads_withDelay::registerStatics(engine::TypeRegistry& r) {
    r.addStatic("Ads_withDelay", "Instance", &Instance);
    r.addStatic("Ads_withDelay", "instantiated", &instantiated);
}

}  // namespace game
