// PauseKeys: the keyboard's way to the pause screen. "Cancel" (Esc) or
// "Pause" (P) pauses a mission being played, as the HUD's pause button
// does, and resumes it from the pause screen. Outcome screens and the
// objective screen do not react.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class MainScript;

class PauseKeys : public engine::Component {
public:
    engine::Ref<MainScript> main;

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<PauseKeys>& t);
};

}  // namespace game
