// functionProgres: the HUD's device progress bar. The controller shows it
// while the player works on a device; each time it is shown it fills from 0
// by 0.005 a frame (about 200 frames of held aim). Full, it hides, ends the
// work (Function cleared), untags the device so it cannot be used again and
// performs the device's action. Aiming away hides it and the next attempt
// starts from 0.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
}

namespace game {

class MainScript;

class functionProgres : public engine::Behaviour {
public:
    engine::Ref<engine::Image> Bar;
    engine::Ref<MainScript> main;

    // State: the fill, also when there is no Bar to show it.
    float fill = 0;

    void start() override;
    void onEnable() override;

    static void reflect(engine::TypeBuilder<functionProgres>& t);

private:
    engine::Routine Barr();
};

}  // namespace game
