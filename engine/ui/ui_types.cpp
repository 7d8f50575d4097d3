/*
 * Adds the UI component types, from layout to pointer events, to the registry passed in. It keeps
 * no state, so a second registry needs a call of its own.
 */
#include "engine/engine_types.h"

#include "engine/reflect/registry.h"
#include "engine/ui/ui.h"

namespace engine {

void registerUiTypes(TypeRegistry& registry) {
    registry.add<RectTransform>();
    registry.add<Canvas>();
    registry.add<Graphic>();
    registry.add<Text>();
    registry.add<Image>();
    registry.add<RawImage>();
    registry.add<GUITexture>();
    registry.add<Selectable>();
    registry.add<Button>();
    registry.add<Toggle>();
    registry.add<Slider>();
    registry.add<ScrollRect>();
    registry.add<RectMask2D>();
    registry.add<Mask>();
    registry.add<EventTrigger>();
}

}  // namespace engine
