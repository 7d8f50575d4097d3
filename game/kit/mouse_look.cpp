/*
 * Each update settles who owns the pointer, adds the mouse axes to yaw and pitch, and turns the
 * body by yaw alone; pitch is only stored.
 */
#include "game/kit/mouse_look.h"

#include <algorithm>

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/state/static_variables.h"

namespace game {

void MouseLook::update() {
    // The pointer is the view's while the mission is played, and the
    // panels' when paused, over or in a cut-scene.
    world().input().setCursorLocked(StaticVariables::CanControl && !StaticVariables::Paused &&
                                    !StaticVariables::IsAnimationOn);
    if (StaticVariables::CanControl && !StaticVariables::Paused) {
        const engine::Input& input = world().input();
        yaw += input.axis("Mouse X") * sensitivity;
        // Moving up lowers the pitch, as positive looks down. At sensitivity 3 an axis of 0.5
        // turns 1.5 degrees, with no frame time involved.
        pitch -= input.axis("Mouse Y") * sensitivity;
    }
    // Clamped even without the controls, so values set by scripts are limited too.
    pitch = std::clamp(pitch, minimumPitch, maximumPitch);
    transform().setLocalEulerAngles({0, yaw, 0});
}

void MouseLook::onDisable() { world().input().setCursorLocked(false); }

void MouseLook::reflect(engine::TypeBuilder<MouseLook>& t) {
    t.name("MouseLook")
        .base<engine::Component>()
        .field("sensitivity", &MouseLook::sensitivity)
        .field("minimumPitch", &MouseLook::minimumPitch)
        .field("maximumPitch", &MouseLook::maximumPitch)
        .field("yaw", &MouseLook::yaw)
        .field("pitch", &MouseLook::pitch);
}

}  // namespace game
