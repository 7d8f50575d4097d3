/*
 * Registers the label's fields by name on top of Graphic's, with no layout or drawing logic here.
 */
#include "engine/ui/text.h"

namespace engine {

void Text::reflect(TypeBuilder<Text>& t) {
    t.name("Text")
        .base<Graphic>()
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold);
}

}  // namespace engine
