// Graphic: what every drawable widget shares (Text, Image, RawImage). A
// graphic fills its object's RectTransform rectangle; the window client draws
// it from the fields below and the list engine/ui/ui_draw_list.h gives.
#pragma once

#include "engine/scene/component.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    // Whether pointers hit it. A hit graphic blocks everything under it,
    // whatever its colour (a clear image is a common invisible hit area).
    bool raycastTarget = true;

    // The RectTransform on the same object, or nullptr.
    RectTransform* rectTransform() const;

    static void reflect(TypeBuilder<Graphic>& t);

protected:
    Graphic() = default;
};

}  // namespace engine
