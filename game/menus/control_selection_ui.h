// ControlSelectionUI: the control-scheme screen. Each scheme button records
// its scheme in StaticVariables::ControlId (0 buttons, 1 steering, 2
// accelerometer) and starts "GamePlay"; back returns to "LevelSelection".
// Both show the loading overlay first.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class ControlSelectionUI : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> LoadingScreen;

    void ButtonsControlPressed() { choose(0); }
    void SteeringControlPressed() { choose(1); }
    void AccelerometerControlPressed() { choose(2); }
    void BackButtonPressed();

    static void reflect(engine::TypeBuilder<ControlSelectionUI>& t);

private:
    void choose(int scheme);
    void load(const char* scene);
};

}  // namespace game
