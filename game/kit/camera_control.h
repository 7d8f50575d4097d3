// CameraControl: keeps the mission camera on the player, at the eyes in
// first-person view or behind and above in third-person view, drawn in
// towards the head where a wall or a prop stands in the way. It follows in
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

    // State: how far the camera stands from the head in third-person view
    // (less than the offset's reach where a wall pulled it in); 0 in first.
    float headDistance = 0;

    // Closer than this the body would fill the view from inside.
    static constexpr float kBodyShownFrom = 0.9f;
    bool showsBody() const { return thirdPerson && headDistance >= kBodyShownFrom; }

    void lateUpdate() override;

    static void reflect(engine::TypeBuilder<CameraControl>& t);

private:
    // How far the camera keeps from what it is pulled in by: about the near
    // clip's reach, so the wall is not cut open in the view.
    static constexpr float kCameraRadius = 0.25f;

    engine::Vec3 clearOfWalls(engine::SceneObject& body, const engine::Vec3& offset);
};

}  // namespace game
