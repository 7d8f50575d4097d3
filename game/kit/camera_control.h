// CameraControl: keeps the mission camera on the player, at the eyes in
// first-person view or behind and above in third-person view. It follows in
// lateUpdate, after the body has moved and turned for the frame.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class MouseLook;

class CameraControl : public engine::Component {
public:
    bool thirdPerson = false;
    engine::Ref<engine::SceneObject> target;  // the player body
    engine::Ref<MouseLook> look;              // pitch of the view; none: level
    // In the target's turned frame (x right, y up, z forward).
    engine::Vec3 firstPersonOffset{0, 0.7f, 0};
    engine::Vec3 thirdPersonOffset{0, 1.2f, -3.0f};

    void lateUpdate() override;

    static void reflect(engine::TypeBuilder<CameraControl>& t);
};

}  // namespace game
