// AmmoReadout: the HUD's ammunition label, "loaded/spare" of the selected
// weapon, every frame. Without a selected weapon the label keeps its text.
// Beside it GrenadeText (when set) shows the grenades carried, "x" and the
// count, also while the hand is busy.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace game {

class WeaponHolder;

class AmmoReadout : public engine::Component {
public:
    engine::Ref<WeaponHolder> holder;
    engine::Ref<engine::Text> BulletText;
    engine::Ref<engine::Text> GrenadeText;

    void update() override;

    static void reflect(engine::TypeBuilder<AmmoReadout>& t);
};

}  // namespace game
