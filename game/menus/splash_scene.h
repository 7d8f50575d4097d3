// SplashScene: the start scene's own work. It keeps the display awake,
// restores normal game speed and opens the main menu half a second (game
// time) after it starts.
#pragma once

#include "engine/scene/component.h"

namespace game {

class SplashScene : public engine::Behaviour {
public:
    void start() override;

    static void reflect(engine::TypeBuilder<SplashScene>& t) { t.name("SplashScene").base<engine::Behaviour>(); }

private:
    engine::Routine LoadMainMenu();
};

}  // namespace game
