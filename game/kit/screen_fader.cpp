/*
 * Moves alpha a step per update in the direction Fade has set, stops at either end and copies the
 * value to the image.
 */
#include "game/kit/screen_fader.h"

#include <algorithm>

#include "engine/time/time.h"
#include "engine/ui/image.h"

namespace game {

void ScreenFader::Fade(int towards) { direction = towards > 0 ? 1 : towards < 0 ? -1 : 0; }

void ScreenFader::update() {
    if (direction == 0) return;
    // With fadeTime 0.5 a frame of 0.1 s moves alpha by 0.2; a fadeTime of 0 finishes in one
    // update.
    float step = fadeTime > 0 ? time().deltaTime() / fadeTime : 1.0f;
    alpha = std::clamp(alpha + float(direction) * step, 0.0f, 1.0f);
    // Going still at the end means later updates no longer write to the image.
    if ((direction > 0 && alpha >= 1) || (direction < 0 && alpha <= 0)) direction = 0;
    applyToImage();
}

void ScreenFader::applyToImage() {
    if (engine::Image* picture = image.get()) picture->color.a = alpha;
}

void ScreenFader::reflect(engine::TypeBuilder<ScreenFader>& t) {
    t.name("ScreenFader")
        .base<engine::Component>()
        .field("fadeTime", &ScreenFader::fadeTime)
        .field("image", &ScreenFader::image)
        .field("alpha", &ScreenFader::alpha)
        .field("direction", &ScreenFader::direction)
        .op("Fade", &ScreenFader::Fade);
}

}  // namespace game
