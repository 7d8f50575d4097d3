// PlayerLook: dresses the body a mission shows of the player (third person,
// the obstacle course) as the character bought and chosen in the character
// shop (StaticVariables::CharachterId). Each look is a colour and a model:
// on a SkinnedMeshRenderer the model is the character's rig file and the
// colour tints it (white leaves the model's own colours); on a plain
// MeshRenderer it is a mesh asset. An empty Model keeps the body's own. An
// id without a look keeps look 0.
//
// With a View, the body is drawn only while that camera is in third-person
// view and not pulled in close by a wall: in first person the camera sits
// inside the head, and the cap's brim or
// a pair of glasses would hang in front of the player's eyes. What the camera
// carries for the first-person view (FirstPersonView: the gun in hand) is
// drawn exactly while the body is not: from behind the player it would float beside
// the camera. Only its renderers are switched, so the weapons go on working.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/reflect/type.h"
#include "engine/scene/component.h"

namespace engine {
class MeshRenderer;
}

namespace game {
class CameraControl;
}

namespace game {

struct CharacterLook {
    engine::Color Color{1, 1, 1, 1};
    std::string Model;  // below assets/: a rig file (.glb) or mesh asset; empty keeps the body's

    static void reflect(engine::RecordBuilder<CharacterLook>& t) {
        t.name("CharacterLook").field("Color", &CharacterLook::Color).field("Model", &CharacterLook::Model);
    }
};

class PlayerLook : public engine::Behaviour {
public:
    engine::Ref<engine::MeshRenderer> Body;
    std::vector<CharacterLook> Looks;
    engine::Ref<CameraControl> View;
    engine::Ref<engine::SceneObject> FirstPersonView;

    void start() override;
    void lateUpdate() override;

    static void reflect(engine::TypeBuilder<PlayerLook>& t);

private:
    // What FirstPersonView's renderers were last switched to: they are
    // walked only when the view changes, not every frame.
    std::optional<bool> m_carriedShown;
};

}  // namespace game
