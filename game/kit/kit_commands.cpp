#include "game/kit/kit_commands.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/automation/script_runner.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/kit/camera_control.h"
#include "game/kit/first_person_player.h"
#include "game/kit/mouse_look.h"

namespace game {

namespace {

using engine::CommandResult;
using engine::SceneObject;
using engine::Vec3;

Vec3 colliderCentre(SceneObject& target) {
    if (auto* c = target.getComponentInChildren<engine::Collider>(true); c && c->inWorld()) return c->bounds().center();
    return target.transform().position();
}

// The body's heading (local to its parent, as MouseLook keeps it) and the
// view's pitch, then the camera placed at once so the use ray of the next
// frame already looks along the new line.
bool aimFirstPerson(SceneObject& body, const Vec3& at) {
    auto* player = body.getComponent<FirstPersonPlayer>();
    auto* look = body.getComponent<MouseLook>();
    if (!player || !look) return false;
    CameraControl* control = player->cameraControl.get();
    Vec3 eye = body.transform().position();
    if (control && !control->thirdPerson) eye += Vec3(0, control->firstPersonOffset.y, 0);
    Vec3 line = at - eye;
    engine::Quat parent = body.parent() ? body.parent()->transform().rotation() : engine::Quat(1, 0, 0, 0);
    Vec3 local = glm::inverse(parent) * line;
    look->yaw = glm::degrees(std::atan2(local.x, local.z));
    look->pitch = glm::degrees(std::atan2(-line.y, std::hypot(line.x, line.z)));
    body.transform().setLocalEulerAngles({0, look->yaw, 0});
    if (control) control->lateUpdate();
    return true;
}

}  // namespace

void registerKitCommands(engine::ScriptCommands& commands) {
    commands.add({"aim", "aim REF TARGET", 2, 2, [](engine::ScriptRunner& r, const std::vector<std::string>& a) {
                      std::string error;
                      SceneObject* o = r.resolveObject(a[0], error);
                      if (!o) return CommandResult::error(error);
                      SceneObject* target = r.resolveObject(a[1], error);
                      if (!target) return CommandResult::error(error);
                      engine::PhysicsWorld& physics = engine::PhysicsWorld::of(r.world());
                      physics.syncTransforms();
                      Vec3 at = colliderCentre(*target);
                      if (!aimFirstPerson(*o, at)) o->transform().lookAt(at);
                      physics.syncTransforms();
                      return CommandResult::ok();
                  }});
    commands.add(
        {"touch-input", "touch-input on|off", 1, 1, [](engine::ScriptRunner& r, const std::vector<std::string>& a) {
             if (a[0] != "on" && a[0] != "off") return CommandResult::error("touch-input takes on or off, not " + a[0]);
             r.world().input().setTouchInput(a[0] == "on");
             return CommandResult::ok();
         }});
    commands.add({"expect-cursor", "expect-cursor captured|free", 1, 1,
                  [](engine::ScriptRunner& r, const std::vector<std::string>& a) {
                      if (a[0] != "captured" && a[0] != "free")
                          return CommandResult::error("expect-cursor takes captured or free, not " + a[0]);
                      const bool want = a[0] == "captured";
                      const bool is = r.world().input().cursorLocked();
                      if (is == want) return CommandResult::ok();
                      return CommandResult::failed(std::string("the pointer is ") + (is ? "captured" : "free"));
                  }});
}

}  // namespace game
