/*
 * Finds a graphic's rectangle and registers the fields its derived widgets share.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Searched afresh on each call; no pointer is kept.
RectTransform* Graphic::rectTransform() const { return object().getComponent<RectTransform>(); }

void Graphic::reflect(TypeBuilder<Graphic>& t) {
    t.name("Graphic").base<Component>().field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine
