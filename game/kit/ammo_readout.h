// AmmoReadout: the HUD's ammunition label, "loaded/spare" of the selected
// weapon, every frame. Without a selected weapon the label keeps its text.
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

    void update() override;

    static void reflect(engine::TypeBuilder<AmmoReadout>& t);
};

}  // namespace game
