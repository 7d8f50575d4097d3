// ScreenshotsScript: a capture tool for store pictures. Each press of the
// secondary mouse button (button 1) raises the stored "screen" counter and
// writes "screenshot" + counter + ".png" at four times the screen size into
// the player's data folder. The counter is created as 1, so the first
// picture of a device is screenshot2.png.
#pragma once

#include "engine/scene/component.h"

namespace game {

class ScreenshotsScript : public engine::Behaviour {
public:
    static constexpr int kSuperSize = 4;

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<ScreenshotsScript>& t);
};

}  // namespace game
