#include "game/kit/mouse_look.h"

#include <algorithm>

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/state/static_variables.h"

namespace game {

void MouseLook::update() {
    if (StaticVariables::CanControl) {
        const engine::Input& input = world().input();
        yaw += input.axis("Mouse X") * sensitivity;
        pitch -= input.axis("Mouse Y") * sensitivity;
    }
    pitch = std::clamp(pitch, minimumPitch, maximumPitch);
    transform().setLocalEulerAngles({0, yaw, 0});
}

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
