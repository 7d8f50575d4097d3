// MouseLook: turns the player body about the vertical axis and keeps the
// view's pitch, from the "Mouse X" and "Mouse Y" axes while the player has
// the controls. The camera control reads the pitch. It asks for the pointer
// to be captured exactly while the mission is played (not paused, over or
// in a cut-scene), and lets it go when it is switched off.
#pragma once

#include "engine/scene/component.h"

namespace game {

class MouseLook : public engine::Component {
public:
    float sensitivity = 3;  // degrees per frame at full axis
    float minimumPitch = -60;
    float maximumPitch = 60;
    // Degrees; scripts and scenes may set them directly. Yaw is the body's
    // local rotation about y; positive pitch looks down.
    float yaw = 0;
    float pitch = 0;

    void update() override;
    void onDisable() override;

    static void reflect(engine::TypeBuilder<MouseLook>& t);
};

}  // namespace game
