/*
 * Registers script commands that place an object in the world or check where it is. Each handler
 * resolves its references and numbers before it touches a transform, so a bad argument returns an
 * error and leaves the scene unchanged. The commands that change a transform then call
 * syncTransforms, so the collision world agrees with it before they return. expect-near only
 * reads, and it reports a wrong position as failed, apart from the error given for bad arguments.
 */
#include "engine/physics/physics_commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/automation/script_runner.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"

namespace engine {

namespace {

using Args = std::vector<std::string>;

// The whole string must be a finite number: "1.5m" is refused because parsing stops at the m, and
// so are "inf" and "nan". The empty string needs its own test, as strtod would stop right at its
// end and seem to have read it all. out is written only on success.
bool parseNumber(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = float(v);
    return true;
}

// Reads X Y Z from args[first..first+2]; an error message names the bad one.
bool parseVec3(const Args& a, size_t first, Vec3& out, std::string& error) {
    static const char* const kNames[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        // The caller must make sure that three arguments follow first. On failure the components
        // before the bad one are already written, so out is not to be used.
        if (!parseNumber(a[first + size_t(i)], out[i])) {
            error = std::string(kNames[i]) + " must be a number, got \"" + a[first + size_t(i)] + "\"";
            return false;
        }
    }
    return true;
}

std::string show(const Vec3& v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%g, %g, %g)", double(v.x), double(v.y), double(v.z));
    return buffer;
}

// Resolves REF and X Y Z, or says why not.
SceneObject* target(ScriptRunner& r, const Args& a, Vec3& v, std::string& error) {
    SceneObject* o = r.resolveObject(a[0], error);
    if (!o) return nullptr;
    if (!parseVec3(a, 1, v, error)) return nullptr;
    return o;
}

}  // namespace

void registerPhysicsCommands(ScriptCommands& c) {
    // The two counts are the fewest and most arguments allowed; target() reads a[0] to a[3]
    // without checking.
    c.add({"move", "move REF X Y Z", 4, 4, [](ScriptRunner& r, const Args& a) {
               std::string error;
               Vec3 p;
               SceneObject* o = target(r, a, p, error);
               if (!o) return CommandResult::error(error);
               o->transform().setPosition(p);
               PhysicsWorld::of(r.world()).syncTransforms();
               return CommandResult::ok();
           }});
    c.add({"move-to", "move-to REF TARGET", 2, 2, [](ScriptRunner& r, const Args& a) {
               std::string error;
               SceneObject* o = r.resolveObject(a[0], error);
               if (!o) return CommandResult::error(error);
               SceneObject* to = r.resolveObject(a[1], error);
               if (!to) return CommandResult::error(error);
               // Copies the position once; rotation and scale stay, and the object doesn't follow
               // the target afterwards.
               o->transform().setPosition(to->transform().position());
               PhysicsWorld::of(r.world()).syncTransforms();
               return CommandResult::ok();
           }});
    c.add({"turn", "turn REF X Y Z", 4, 4, [](ScriptRunner& r, const Args& a) {
               std::string error;
               Vec3 e;
               SceneObject* o = target(r, a, e, error);
               if (!o) return CommandResult::error(error);
               // Sets the angles and doesn't add to them: "turn REF 0 90 0" given twice still
               // leaves 90 degrees.
               o->transform().setEulerAngles(e);
               PhysicsWorld::of(r.world()).syncTransforms();
               return CommandResult::ok();
           }});
    c.add({"expect-near", "expect-near REF X Y Z [TOLERANCE]", 4, 5, [](ScriptRunner& r, const Args& a) {
               std::string error;
               Vec3 want;
               SceneObject* o = target(r, a, want, error);
               if (!o) return CommandResult::error(error);
               float tolerance = 0.01f;
               // A tolerance of 0 is allowed and asks for an exact match.
               if (a.size() == 5 && (!parseNumber(a[4], tolerance) || tolerance < 0))
                   return CommandResult::error("TOLERANCE must be a number of at least 0, got \"" + a[4] + "\"");
               Vec3 got = o->transform().position();
               // Straight-line distance, not per axis: 0.09 off in both X and Y is about 0.127,
               // which fails a tolerance of 0.1.
               float off = glm::length(got - want);
               if (off <= tolerance) return CommandResult::ok();
               // Repeats the default set above as text, so the two must change together.
               std::string allowed = a.size() == 5 ? a[4] : "0.01";
               return CommandResult::failed(o->path() + " is at " + show(got) + ", " + std::to_string(off) + " from " +
                                            show(want) + " (tolerance " + allowed + ")");
           }});
}

}  // namespace engine
