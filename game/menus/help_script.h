// HelpScript: the tutorial's hint sequence. The hint panel shows the current
// step's text while that step's control is highlighted; when the player uses
// the control (its ButtonGuide reports it) the highlight stops, the hint
// stays a moment, goes, and the next step's hint and highlight come up. The
// Dog and Function steps also move the player (and bring an enemy in) a
// second after their hint shows. Steps advance only in the tutorial level
// (StaticVariables.levelId 20).
//
// HelpC: one step, as the scene configures it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/reflect/type.h"
#include "engine/scene/component.h"
#include "game/kit/button_guide.h"

namespace engine {
class Text;
class World;
}  // namespace engine

namespace game {

struct HelpC {
    std::string Name;
    engine::Ref<engine::SceneObject> Button;  // child 0 is the highlight, with its animation
    bool Used = false;
    bool Switch = false;       // the highlight is shown only while the step is current
    bool IsImageAnim = false;  // the highlight animates scale and colour, restored when done
    std::string Text;

    static void reflect(engine::RecordBuilder<HelpC>& t) {
        t.name("HelpC")
            .field("Name", &HelpC::Name)
            .field("Button", &HelpC::Button)
            .field("Used", &HelpC::Used)
            .field("Switch", &HelpC::Switch)
            .field("IsImageAnim", &HelpC::IsImageAnim)
            .field("Text", &HelpC::Text);
    }
};

class HelpScript : public engine::Behaviour {
public:
    static constexpr int kTutorialLevel = 20;

    std::vector<HelpC> ButtonsList;
    ButtonType CurrentHelp = ButtonType::walk;
    int current = 0;
    engine::Ref<engine::SceneObject> HelpPanal;
    engine::Ref<engine::Text> HelpText;
    engine::Ref<engine::SceneObject> Player;
    engine::Ref<engine::SceneObject> Enemy;
    engine::Ref<engine::SceneObject> FPP;  // where the Function step puts the player
    engine::Ref<engine::SceneObject> FDP;  // where the Dog step puts the player
    static engine::Ref<HelpScript> instance;

    // The sequence on the scene object named "MainScript" (cached while
    // that object lives); nullptr when there is none.
    static HelpScript* Instance(engine::World& world);

    void start() override;

    void Click(ButtonType type);
    void UpdatePosition(engine::SceneObject* P);
    engine::Routine wait();

    static void reflect(engine::TypeBuilder<HelpScript>& t);

private:
    // Shows step `index`'s hint and starts its highlight.
    void showStep(size_t index);
};

}  // namespace game
