/*
 * Registers both mask kinds; RectMask2D has no settings, so its presence alone marks the object.
 */
#include "engine/ui/mask.h"

namespace engine {

void RectMask2D::reflect(TypeBuilder<RectMask2D>& t) { t.name("RectMask2D").base<Component>(); }

void Mask::reflect(TypeBuilder<Mask>& t) {
    t.name("Mask").base<Component>().field("showMaskGraphic", &Mask::showMaskGraphic);
}

}  // namespace engine
