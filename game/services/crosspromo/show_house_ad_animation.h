// ShowHouseAdAnimation: opens and closes a house-ad panel with its
// animation (the panel's Animator has the triggers "ShowPanel" and
// "HidePanel"). It sits on the object of the house-ad component it serves.
#pragma once

#include "engine/scene/component.h"

namespace game {

class ShowHouseAdAnimation : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> adPanel;

    void OnOpenBtnClick();
    // The panel's close button: hides it and prepares the next house ad.
    void OnCloseBtnClick();
    void DisableAd();

    static void reflect(engine::TypeBuilder<ShowHouseAdAnimation>& t);
};

}  // namespace game
