#include "game/menus/player_look.h"

#include "engine/components/mesh_renderer.h"
#include "game/menus/stored_progress.h"
#include "game/state/static_variables.h"

namespace game {

void PlayerLook::start() {
    engine::MeshRenderer* body = Body.get();
    if (!body || Looks.empty()) return;
    const int id = StaticVariables::CharachterId;
    const CharacterLook& look = Looks[id >= 0 && id < int(Looks.size()) ? size_t(id) : 0];
    body->color = look.Color;
    if (!look.Model.empty()) {
        body->shape = engine::MeshShape::Mesh;
        body->mesh = look.Model;
    }
}

void PlayerLook::reflect(engine::TypeBuilder<PlayerLook>& t) {
    t.name("PlayerLook").base<engine::Behaviour>().field("Body", &PlayerLook::Body).field("Looks", &PlayerLook::Looks);
}

}  // namespace game
