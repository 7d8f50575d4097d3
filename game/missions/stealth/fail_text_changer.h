// FailTextChanger: references of a fail screen, held for the scene; it has
// no behaviour.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace game {

class FailTextChanger : public engine::Component {
public:
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Text> Desc;
    engine::Ref<engine::SceneObject> TimeOver;
    engine::Ref<engine::SceneObject> MaxHits;

    static void reflect(engine::TypeBuilder<FailTextChanger>& t);
};

}  // namespace game
