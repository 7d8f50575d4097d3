// TextContolLevelFail: picks a fail screen's title and text from the shared
// flags when the screen first shows (the component starts): TimeOver, then
// SpikesHit, then SoldierDie; with none set the labels keep their texts.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace game {

class MainScript;

class TextContolLevelFail : public engine::Component {
public:
    engine::Ref<MainScript> main;
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Text> Desc;
    engine::Ref<engine::SceneObject> PositionPanel;  // not used

    void LevelFailTextAssign();
    void start() override;

    static void reflect(engine::TypeBuilder<TextContolLevelFail>& t);
};

}  // namespace game
