// Masks: children of the object are drawn, and hit, only inside its rect (the
// viewport of a scroll view). Both kinds clip to the rectangle; Mask also
// says whether its own graphic is drawn (it is hit either way).
#pragma once

#include "engine/scene/component.h"

namespace engine {

class RectMask2D : public Component {
public:
    static void reflect(TypeBuilder<RectMask2D>& t);
};

class Mask : public Component {
public:
    bool showMaskGraphic = true;
    static void reflect(TypeBuilder<Mask>& t);
};

}  // namespace engine
