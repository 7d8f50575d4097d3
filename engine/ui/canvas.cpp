#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/input/input.h"

namespace engine {

float Canvas::scaleFor(const Screen& screen) const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // Blending the logarithms keeps the blend symmetric: a screen twice as
    // wide and half as high as the reference scales by 1 at match 0.5.
    float logWidth = std::log2(float(screen.width()) / referenceResolution.x);
    float logHeight = std::log2(float(screen.height()) / referenceResolution.y);
    float s = std::exp2(math::lerp(logWidth, logHeight, matchWidthOrHeight));
    return s > 0 && std::isfinite(s) ? s : 1.0f;
}

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.name("Canvas")
        .base<Component>()
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("scaleMode", &Canvas::scaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor);
}

}  // namespace engine
