// UI: the stealth HUD's references, set in the scene. The controller shows
// and hides the screens and writes the labels; the kit's readouts write
// BulletText, HealthImage and HealthText.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/reflect/type.h"

namespace engine {
class SceneObject;
class Text;
class Image;
}  // namespace engine

namespace game {

struct UI {
    using ObjectRef = engine::Ref<engine::SceneObject>;
    using TextRef = engine::Ref<engine::Text>;

    ObjectRef PauseScreen;
    ObjectRef CompleteScreen;
    ObjectRef FailScreen;
    ObjectRef CutScreen;  // not used
    ObjectRef ObjectiveScreen;
    ObjectRef RateUs;
    ObjectRef TimePanel;  // shown exactly while the level time counts
    ObjectRef FunctionProgressBar;
    ObjectRef Loading;
    TextRef ObjectiveText;
    TextRef FailTextTitle;
    TextRef FailText;
    TextRef TimeText;
    TextRef TargetText;
    TextRef BulletText;
    engine::Ref<engine::Image> HealthImage;
    TextRef HealthText;
    TextRef TestingLevelIdText;
    std::vector<ObjectRef> Buttons;  // on-screen controls, switched with the controls
    std::vector<ObjectRef> panals;
    ObjectRef DattackButton;
    ObjectRef CountDown;
    TextRef CountDownText;
    ObjectRef HelpPanal;

    static void reflect(engine::RecordBuilder<UI>& t);
};

}  // namespace game
