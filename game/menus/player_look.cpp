/*
 * start() applies the chosen look once, and lateUpdate() keeps deciding which of two things is
 * drawn: the body or what the camera carries. Both follow the View camera's showsBody(), with
 * opposite results.
 */
#include "game/menus/player_look.h"

#include "engine/components/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "game/kit/camera_control.h"
#include "game/menus/stored_progress.h"
#include "game/state/static_variables.h"

namespace game {

void PlayerLook::start() {
    engine::MeshRenderer* body = Body.get();
    if (!body) return;
    // Sets visibility right away, and before the return below, so it also holds when there are no
    // looks.
    lateUpdate();
    if (Looks.empty()) return;
    const int id = StaticVariables::CharachterId;
    const CharacterLook& look = Looks[id >= 0 && id < int(Looks.size()) ? size_t(id) : 0];
    body->color = look.Color;
    if (look.Model.empty()) return;
    // The skinned type is tested first because it takes the model as a rig file; a plain renderer
    // also has to be switched to the Mesh shape.
    if (auto* figure = dynamic_cast<engine::SkinnedMeshRenderer*>(body)) {
        figure->model = look.Model;
        return;
    }
    body->shape = engine::MeshShape::Mesh;
    body->mesh = look.Model;
}

namespace {

// Renderers are switched where they stand, active or not, so a weapon taken
// out later already shows as the view says.
void showRenderers(engine::SceneObject& object, bool shown) {
    for (engine::MeshRenderer* r : object.getComponents<engine::MeshRenderer>())
        if (r->enabled() != shown) r->setEnabled(shown);
    for (const auto& child : object.children()) showRenderers(*child, shown);
}

}  // namespace

void PlayerLook::lateUpdate() {
    engine::MeshRenderer* body = Body.get();
    const CameraControl* view = View.get();
    if (!view) return;
    const bool bodyShown = view->showsBody();
    if (body && body->enabled() != bodyShown) body->setEnabled(bodyShown);
    engine::SceneObject* carried = FirstPersonView.get();
    // The remembered value starts empty, which equals neither true nor false, so the first pass
    // always walks the renderers.
    if (carried && m_carriedShown != std::optional<bool>(!bodyShown)) {
        showRenderers(*carried, !bodyShown);
        m_carriedShown = !bodyShown;
    }
}

void PlayerLook::reflect(engine::TypeBuilder<PlayerLook>& t) {
    t.name("PlayerLook")
        .base<engine::Behaviour>()
        .field("Body", &PlayerLook::Body)
        .field("Looks", &PlayerLook::Looks)
        .field("View", &PlayerLook::View)
        .field("FirstPersonView", &PlayerLook::FirstPersonView);
}

}  // namespace game
