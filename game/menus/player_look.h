// PlayerLook: dresses the body a mission shows of the player (third person,
// the obstacle course) as the character bought and chosen in the character
// shop (StaticVariables::CharachterId). Each look is a colour and, once the
// character models exist, a mesh asset; an empty Model keeps the body's
// shape. An id without a look keeps look 0.
#pragma once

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

struct CharacterLook {
    engine::Color Color{1, 1, 1, 1};
    std::string Model;  // mesh asset below assets/, or empty

    static void reflect(engine::RecordBuilder<CharacterLook>& t) {
        t.name("CharacterLook").field("Color", &CharacterLook::Color).field("Model", &CharacterLook::Model);
    }
};

class PlayerLook : public engine::Behaviour {
public:
    engine::Ref<engine::MeshRenderer> Body;
    std::vector<CharacterLook> Looks;

    void start() override;

    static void reflect(engine::TypeBuilder<PlayerLook>& t);
};

}  // namespace game
