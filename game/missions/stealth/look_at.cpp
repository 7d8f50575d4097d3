/*
 * Aims an arrow at the current objective and hides its mesh when there is nothing to aim at. The
 * object itself stays active, since update has to keep running to notice a new target.
 */
#include "game/missions/stealth/look_at.h"

#include "engine/components/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/missions/stealth/main_script.h"
#include "game/state/static_variables.h"

namespace game {

void LookAt::start() { main = MainScript::Instance(world()); }

void LookAt::update() {
    parkings = world().findWithTag("Target");
    auto* mesh = object().getComponent<engine::MeshRenderer>();
    const bool on = parkings && StaticVariables::CanControl;
    // Written on a change only; an arrow without a mesh still turns.
    if (mesh && mesh->enabled() != on) mesh->setEnabled(on);
    if (on) transform().lookAt(parkings->transform().position());
}

void LookAt::reflect(engine::TypeBuilder<LookAt>& t) {
    t.name("LookAt").base<engine::Component>().field("parkings", &LookAt::parkings).field("main", &LookAt::main);
}

}  // namespace game
