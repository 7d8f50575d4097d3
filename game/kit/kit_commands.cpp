/*
 * Script commands that drive the player's kit and check on it. registerKitCommands binds each name
 * to a handler, which resolves its objects, then sets the view directly or works the input axes
 * and buttons and runs frames, so the game's own updates do the moving and shooting. Aiming and
 * walking write yaw and pitch into MouseLook as well as turning the body, because MouseLook sets
 * the body's rotation from its own yaw on every update. A wrong argument gives an error result,
 * while a goal that was not reached or a state that does not match gives a failed one.
 */
#include "game/kit/kit_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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
#include "game/kit/npc_damage.h"
#include "game/kit/shot_target.h"

namespace game {

namespace {

using engine::CommandResult;
using engine::SceneObject;
using engine::Vec3;

// The centre of the bounds suits a target whose origin lies at its feet. Without a collider in the
// physics world it falls back to the object's position. Callers sync transforms first, so that the
// bounds match where things stand now.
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
    // Only first person raises the start of the line to eye height; in third person, or with no
    // camera control, it starts at the body's origin.
    if (control && !control->thirdPerson) eye += Vec3(0, control->firstPersonOffset.y, 0);
    Vec3 line = at - eye;
    engine::Quat parent = body.parent() ? body.parent()->transform().rotation() : engine::Quat(1, 0, 0, 0);
    Vec3 local = glm::inverse(parent) * line;
    // Yaw 0 faces local +z, so x comes first in atan2: a local line of (1, 0, 1) gives 45 degrees.
    look->yaw = glm::degrees(std::atan2(local.x, local.z));
    // Positive pitch looks down, hence the minus: a target 2 below and 2 away gives 45. MouseLook
    // clamps the pitch on its next update, so a steeper line than its limits does not last past
    // that.
    look->pitch = glm::degrees(std::atan2(-line.y, std::hypot(line.x, line.z)));
    // The body is turned here as well, since MouseLook would apply the new yaw only at its next
    // update.
    body.transform().setLocalEulerAngles({0, look->yaw, 0});
    if (control) control->lateUpdate();
    return true;
}

// Heading only: a walk keeps the view's pitch where the player left it.
bool headFirstPerson(SceneObject& body, const Vec3& at) {
    auto* look = body.getComponent<MouseLook>();
    if (!look || !body.getComponent<FirstPersonPlayer>()) return false;
    Vec3 line = at - body.transform().position();
    engine::Quat parent = body.parent() ? body.parent()->transform().rotation() : engine::Quat(1, 0, 0, 0);
    Vec3 local = glm::inverse(parent) * line;
    look->yaw = glm::degrees(std::atan2(local.x, local.z));
    body.transform().setLocalEulerAngles({0, look->yaw, 0});
    return true;
}

// Height is left out, so a target straight above or below counts as reached.
float flatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Both bounds are allowed values. On failure `out` keeps what it held.
bool parseNumber(const std::string& token, float low, float high, float& out) {
    double value = 0;
    if (!engine::parseScriptNumber(token, value) || value < low || value > high) return false;
    out = float(value);
    return true;
}

// REF and TARGET, the first two arguments of the player's commands.
CommandResult resolvePair(engine::ScriptRunner& r, const std::vector<std::string>& a, SceneObject*& o,
                          SceneObject*& target) {
    // TARGET is looked up only once REF is found, so the error speaks of the first name that
    // failed.
    std::string error;
    o = r.resolveObject(a[0], error);
    target = o ? r.resolveObject(a[1], error) : nullptr;
    return target ? CommandResult::ok() : CommandResult::error(error);
}

// walk-to: what a player does to cross a room, turning towards a point and
// holding forward, one frame at a time, so walls, doors and guards are met
// exactly as in play.
CommandResult walkTo(engine::ScriptRunner& r, const std::vector<std::string>& a) {
    SceneObject *o = nullptr, *target = nullptr;
    if (CommandResult found = resolvePair(r, a, o, target); found.status != engine::CommandStatus::Ok) return found;
    float within = 0.5f, seconds = 60;
    if (a.size() > 2 && !parseNumber(a[2], 0.05f, 100, within))
        return CommandResult::error("walk-to: the distance is a number from 0.05 to 100, not " + a[2]);
    if (a.size() > 3 && !parseNumber(a[3], 0.01f, 3600, seconds))
        return CommandResult::error("walk-to: the time is a number of seconds from 0.01 to 3600, not " + a[3]);
    if (!o->getComponent<MouseLook>()) return CommandResult::error("walk-to: " + a[0] + " is not the player's body");
    engine::Input& input = r.world().input();
    const int64_t frames = std::max<int64_t>(1, engine::framesForSeconds(seconds, r.dt()));
    for (int64_t i = 0; i < frames; ++i) {
        // Read again each frame, so a target that moves is followed.
        const Vec3 at = target->transform().position();
        if (flatDistance(o->transform().position(), at) <= within) {
            input.setAxis("Vertical", 0);
            return CommandResult::ok();
        }
        // The heading is set before the frame runs, so that frame's step already goes towards the
        // target.
        headFirstPerson(*o, at);
        input.setAxis("Vertical", 1);
        r.runFrames(1);
    }
    // Forward is let go here as on arrival; otherwise the axis would still be set to 1 after the
    // command ends.
    input.setAxis("Vertical", 0);
    const Vec3 p = o->transform().position();
    char where[160];
    std::snprintf(where, sizeof where, "stopped at (%.2f, %.2f, %.2f), %.2f m short", p.x, p.y, p.z,
                  flatDistance(p, target->transform().position()));
    return CommandResult::failed(a[0] + " did not reach " + a[1] + " in " + (a.size() > 3 ? a[3] : "60") +
                                 " s: " + where);
}

// What "down" means for what a player shoots at: a character dead, a range
// target scored, anything switched off.
bool isDown(SceneObject& target) {
    // The order matters: a switched-off object is down whatever its components say. NpcDamage is
    // also looked for among the parents, so a part of a character can be the target, while
    // ShotTarget has to be on the object itself. With neither, only switching off counts.
    if (!target.activeInHierarchy()) return true;
    if (auto* npc = target.getComponentInParent<NpcDamage>()) return npc->dead;
    if (auto* scored = target.getComponent<ShotTarget>()) return scored->scored;
    return false;
}

// fire-at: aim and pull the trigger, shot after shot at the weapon's own
// pace (a press a frame held, a frame released), until the target is down.
CommandResult fireAt(engine::ScriptRunner& r, const std::vector<std::string>& a) {
    SceneObject *o = nullptr, *target = nullptr;
    if (CommandResult found = resolvePair(r, a, o, target); found.status != engine::CommandStatus::Ok) return found;
    float seconds = 10;
    if (a.size() > 2 && !parseNumber(a[2], 0.01f, 3600, seconds))
        return CommandResult::error("fire-at: the time is a number of seconds from 0.01 to 3600, not " + a[2]);
    engine::Input& input = r.world().input();
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(r.world());
    // Each pass takes two frames, so a budget of 600 frames allows 300 presses, and the minimum of
    // 2 leaves room for one.
    const int64_t frames = std::max<int64_t>(2, engine::framesForSeconds(seconds, r.dt()));
    for (int64_t i = 0; i < frames; i += 2) {
        if (isDown(*target)) return CommandResult::ok();
        // Brings the colliders up to date with the last frames before the target's centre is read;
        // the aim is taken afresh for each press.
        physics.syncTransforms();
        if (!aimFirstPerson(*o, colliderCentre(*target)))
            return CommandResult::error("fire-at: " + a[0] + " is not the player's body");
        // Aiming has just turned the body and may have moved the camera, so physics is synced
        // again before the shot's frame.
        physics.syncTransforms();
        input.setButton("Fire1", true);
        r.runFrames(1);
        input.setButton("Fire1", false);
        r.runFrames(1);
    }
    // The check in the loop comes before each press, so the result of the last one is looked at
    // here.
    if (isDown(*target)) return CommandResult::ok();
    return CommandResult::failed(a[1] + " is still up after " + (a.size() > 2 ? a[2] : "10") + " s of fire");
}

}  // namespace

// The two numbers after the usage text are the fewest and most arguments. Handlers index the
// required ones without checking the size and test it only for the optional ones.
void registerKitCommands(engine::ScriptCommands& commands) {
    commands.add({"aim", "aim REF TARGET", 2, 2, [](engine::ScriptRunner& r, const std::vector<std::string>& a) {
                      SceneObject *o = nullptr, *target = nullptr;
                      if (CommandResult found = resolvePair(r, a, o, target); found.status != engine::CommandStatus::Ok)
                          return found;
                      engine::PhysicsWorld& physics = engine::PhysicsWorld::of(r.world());
                      physics.syncTransforms();
                      Vec3 at = colliderCentre(*target);
                      // aimFirstPerson returns false before it changes anything, so the fallback
                      // turns an object that is still as it was.
                      if (!aimFirstPerson(*o, at)) o->transform().lookAt(at);
                      physics.syncTransforms();
                      return CommandResult::ok();
                  }});
    commands.add({"fire-at", "fire-at REF TARGET [SECONDS]", 2, 3, fireAt});
    commands.add({"walk-to", "walk-to REF TARGET [WITHIN] [SECONDS]", 2, 4, walkTo});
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
                      // MouseLook sets this state in its update, so after a change such as a pause
                      // a frame has to run before the new state shows here.
                      const bool is = r.world().input().cursorLocked();
                      if (is == want) return CommandResult::ok();
                      return CommandResult::failed(std::string("the pointer is ") + (is ? "captured" : "free"));
                  }});
}

}  // namespace game
