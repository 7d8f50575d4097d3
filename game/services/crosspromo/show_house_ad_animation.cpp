/*
 * Opens and closes an ad panel through animator triggers. Opening switches adPanel on and then
 * sets "ShowPanel"; closing sets "HidePanel", starts the choice of the next ad and switches the
 * panel off. A missing adPanel or Animator is passed over.
 */
#include "game/services/crosspromo/show_house_ad_animation.h"

#include "engine/components/animator.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "game/services/crosspromo/house_ad_server_data.h"

namespace game {

namespace {
void fire(engine::SceneObject& panel, const char* trigger) {
    if (auto* animator = panel.getComponent<engine::Animator>()) animator->SetTrigger(trigger);
}
}  // namespace

void ShowHouseAdAnimation::OnOpenBtnClick() {
    if (adPanel) {
        adPanel->setActive(true);
        fire(*adPanel, "ShowPanel");
    }
    log().info("open");
}

void ShowHouseAdAnimation::OnCloseBtnClick() {
    if (adPanel) fire(*adPanel, "HidePanel");
    // Found only when HouseAdServerData sits on the same object; beside a HouseAdData alone,
    // closing chooses no next ad.
    if (auto* house = object().getComponent<HouseAdServerData>()) house->LoadHouseAd();
    DisableAd();
}

void ShowHouseAdAnimation::DisableAd() {
    if (adPanel) adPanel->setActive(false);
}

void ShowHouseAdAnimation::reflect(engine::TypeBuilder<ShowHouseAdAnimation>& t) {
    t.name("ShowHouseAdAnimation")
        .base<engine::Behaviour>()
        .field("adPanel", &ShowHouseAdAnimation::adPanel)
        .op("OnOpenBtnClick", &ShowHouseAdAnimation::OnOpenBtnClick)
        .op("OnCloseBtnClick", &ShowHouseAdAnimation::OnCloseBtnClick)
        .op("DisableAd", &ShowHouseAdAnimation::DisableAd);
}

}  // namespace game
