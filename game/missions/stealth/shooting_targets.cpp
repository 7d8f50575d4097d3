/*
 * Resets the shared counters for a range, then walks its object tree once to report targets that
 * lack a collider. The walk only logs: TotalTarget comes from the field, not from the number of
 * targets found.
 */
#include "game/missions/stealth/shooting_targets.h"

#include <functional>

#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "game/kit/kit_log.h"
#include "game/state/static_variables.h"

namespace game {

namespace {
bool isTarget(const engine::SceneObject& o) {
    return o.compareTag("Bottle") || o.compareTag("CenterPoint") || o.compareTag("Can") || o.compareTag("SignTarget");
}
}  // namespace

void ShootingTargets::start() {
    StaticVariables::HitTargetCounter = 0;
    StaticVariables::TotalTarget = TotalTargets;
    // A std::function lets the lambda call itself by name, which the descent through the children
    // needs.
    std::function<void(const engine::SceneObject&)> check = [&](const engine::SceneObject& o) {
        if (isTarget(o) && !o.getComponentInChildren<engine::Collider>(true))
            logOnce(log(), o.path() + ": a target without a collider cannot be hit");
        for (const auto& c : o.children()) check(*c);
    };
    check(object());
}

void ShootingTargets::reflect(engine::TypeBuilder<ShootingTargets>& t) {
    t.name("ShootingTargets").base<engine::Component>().field("TotalTargets", &ShootingTargets::TotalTargets);
}

}  // namespace game
