/*
 * Script commands that drive the UI with pointer and mouse input and check an object's rotation.
 * registerUiCommands enters each handler with its usage text and argument counts; handlers index
 * their arguments on the strength of those counts. Arguments are parsed and checked before input
 * is sent, so a malformed command delivers no event. The pointer commands go through the world's
 * UiEventSystem, while mouse sets the button state of the world's input directly.
 */
#include "engine/ui/ui_commands.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/automation/script_runner.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"

namespace engine {
namespace {

using Args = std::vector<std::string>;

// Writes either out or error, depending on the result, so callers can chain calls with || and
// report the first token that fails.
bool number(const std::string& token, const char* name, float& out, std::string& error) {
    double v = 0;
    if (!parseScriptNumber(token, v)) {
        error = std::string(name) + " must be a number, got \"" + token + "\"";
        return false;
    }
    out = float(v);
    return true;
}

CommandResult drag(ScriptRunner& r, const Args& a) {
    std::string error;
    SceneObject* o = r.resolveObject(a[0], error);
    if (!o) return CommandResult::error(error);
    float dx = 0, dy = 0, seconds = 0;
    if (!number(a[1], "DX", dx, error) || !number(a[2], "DY", dy, error) || !number(a[3], "SECONDS", seconds, error))
        return CommandResult::error(error);
    // Zero is allowed and gives a drag of one step.
    if (seconds < 0) return CommandResult::error("SECONDS must be 0 or more");
    if (!o->activeInHierarchy()) return CommandResult::failed(o->path() + " is not active");
    auto* rect = o->getComponent<RectTransform>();
    if (!rect) return CommandResult::error(o->path() + " has no RectTransform");
    World& world = r.world();
    // Canvas units of the dragged object's parent, which is what the content
    // of a scroll view moves in.
    const Vec2 perUnit = o->parent() ? uiSpaceOf(*o->parent(), world.screen()).scale : Vec2(1);
    // Start and distance are fixed before the press, so the path stays straight even when the drag
    // moves the rectangle itself.
    const Vec2 from = rect->screenRect().center();
    // Events take screen pixels: at a scale of 2, a DX of 50 moves the pointer 100 pixels.
    const Vec2 by = Vec2(dx, dy) * perUnit;
    // Rounds up to whole frames: 0.5 seconds at a dt of 0.1 is 5 steps. The small subtraction
    // keeps a quotient such as 5.00001 from adding a sixth, and max turns 0 seconds into one step.
    const int steps = std::max(1, int(std::ceil(seconds / r.dt() - 1e-4f)));
    UiEventSystem& ui = UiEventSystem::of(world);
    ui.pointerDown(UiEventSystem::kMousePointer, from);
    for (int i = 1; i <= steps; ++i) {
        // Each position is worked out from the start, not added up, so rounding does not build up
        // and the last step lands on from + by.
        ui.pointerMove(UiEventSystem::kMousePointer, from + by * (float(i) / float(steps)));
        r.runFrames(1);
    }
    // The same position as the last move, so the release adds no further movement.
    ui.pointerUp(UiEventSystem::kMousePointer, from + by);
    return CommandResult::ok();
}

// One pointer event as a front end gives it, for replaying recorded play.
CommandResult pointer(ScriptRunner& r, const Args& a) {
    int id = 0;
    try {
        size_t used = 0;
        id = std::stoi(a[0], &used);
        // stoi stops at the first character it cannot use: "3x" reads 3 with used at 1 of 2.
        // Throwing here gives it the same message as text or an out-of-range number.
        if (used != a[0].size()) throw std::invalid_argument(a[0]);
    } catch (const std::exception&) {
        return CommandResult::error("ID must be a whole number (" + std::to_string(UiEventSystem::kMousePointer) +
                                    " the mouse, 0 up the fingers)");
    }
    UiEventSystem& ui = UiEventSystem::of(r.world());
    const std::string& action = a[1];
    if (action == "exit") {
        if (a.size() != 2) return CommandResult::error("exit takes no position");
        ui.pointerExit(id);
        return CommandResult::ok();
    }
    if (action != "down" && action != "move" && action != "up")
        return CommandResult::error("expected down, move, up or exit, got \"" + action + "\"");
    // Registration lets three arguments through, so the exact count is checked here, once the
    // action is known.
    if (a.size() != 4) return CommandResult::error(action + " takes a position X Y");
    std::string error;
    Vec2 at{0};
    if (!number(a[2], "X", at.x, error) || !number(a[3], "Y", at.y, error)) return CommandResult::error(error);
    if (action == "down")
        ui.pointerDown(id, at);
    else if (action == "move")
        ui.pointerMove(id, at);
    else
        ui.pointerUp(id, at);
    return CommandResult::ok();
}

}  // namespace

void registerUiCommands(ScriptCommands& c) {
    c.add({"pointer", "pointer ID down|move|up X Y | pointer ID exit", 2, 4, pointer});
    c.add({"drag", "drag REF DX DY SECONDS", 4, 4, drag});
    c.add({"mouse", "mouse BUTTON down|up", 2, 2, [](ScriptRunner& r, const Args& a) {
               if (a[0] != "0" && a[0] != "1" && a[0] != "2") return CommandResult::error("BUTTON must be 0, 1 or 2");
               if (a[1] != "down" && a[1] != "up") return CommandResult::error("expected down or up");
               // The check above leaves a single digit, so the subtraction yields 0, 1 or 2.
               r.world().input().setMouseButton(a[0][0] - '0', a[1] == "down");
               return CommandResult::ok();
           }});
    c.add({"expect-local-rotation", "expect-local-rotation REF X Y Z [TOLERANCE]", 4, 5,
           [](ScriptRunner& r, const Args& a) {
               std::string error;
               SceneObject* o = r.resolveObject(a[0], error);
               if (!o) return CommandResult::error(error);
               Vec3 euler;
               if (!number(a[1], "X", euler.x, error) || !number(a[2], "Y", euler.y, error) ||
                   !number(a[3], "Z", euler.z, error))
                   return CommandResult::error(error);
               float tolerance = 0.5f;
               if (a.size() == 5 && (!number(a[4], "TOLERANCE", tolerance, error) || tolerance < 0))
                   return CommandResult::error("TOLERANCE must be a number of degrees, 0 or more");
               // Compared as quaternions because different Euler triples can mean the same turn,
               // such as 370 and 10 degrees about one axis.
               const Quat want = math::fromEuler(euler), got = o->transform().localRotation();
               // The angle between two rotations is twice the arc cosine of their dot product:
               // 0.7071 gives 90 degrees. abs treats q and -q as the same rotation, and min keeps
               // a dot product rounded above 1 from making acos return NaN.
               const float off = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(want, got)))));
               if (off <= tolerance) return CommandResult::ok();
               const Vec3 e = o->transform().localEulerAngles();
               return CommandResult::failed(o->path() + " is turned (" + std::to_string(e.x) + ", " +
                                            std::to_string(e.y) + ", " + std::to_string(e.z) + "), " +
                                            std::to_string(off) + " degrees off");
           }});
}

}  // namespace engine
