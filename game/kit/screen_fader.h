// ScreenFader: fades the whole screen to black and back. `alpha` is what a
// client draws as a full-screen black picture over everything (0 clear, 1
// black); with `image` set, that Image's colour alpha follows it as well, so
// a canvas can carry the fade.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
}

namespace game {

class ScreenFader : public engine::Component {
public:
    // Seconds of game time a fade from clear to black (or back) takes.
    float fadeTime = 0.5f;
    engine::Ref<engine::Image> image;

    // State: where the fade is, and where it is heading (+1 towards black,
    // -1 towards clear, 0 still).
    float alpha = 0;
    int direction = 0;

    // +1 fades to black, -1 back to clear; a fade under way turns round
    // from where it is.
    void Fade(int towards);

    void update() override;

    static void reflect(engine::TypeBuilder<ScreenFader>& t);

private:
    void applyToImage();
};

}  // namespace game
