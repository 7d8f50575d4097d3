/*
 * Keeps the fill fraction in range, fits an image's rect to its sprite, and registers Image and
 * RawImage for reflection.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

// Also the setter of the reflected property, so values set by name are limited too.
void Image::setFillAmount(float amount) { m_fillAmount = std::isnan(amount) ? 0.0f : math::clamp01(amount); }

void Image::setNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || sprite.width() <= 0 || sprite.height() <= 0) return;
    // Equal anchors make a zero-size anchor box, so layoutIn yields exactly sizeDelta; anchors
    // left apart would add their stretch.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = Vec2(float(sprite.width()), float(sprite.height()));
}

void Image::reflect(TypeBuilder<Image>& t) {
    t.name("Image")
        .base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .field("preserveAspect", &Image::preserveAspect)
        .op("setNativeSize", &Image::setNativeSize);
}

void RawImage::reflect(TypeBuilder<RawImage>& t) {
    t.name("RawImage").base<Graphic>().field("texture", &RawImage::texture).field("uvRect", &RawImage::uvRect);
}

}  // namespace engine
