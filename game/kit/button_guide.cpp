#include "game/kit/button_guide.h"

namespace game {

void ButtonGuide::ButtonPressed() {
    ++presses;
    onPressed.invoke();
}

void ButtonGuide::reflect(engine::TypeBuilder<ButtonGuide>& t) {
    t.name("ButtonGuide")
        .base<engine::Component>()
        .field("Type", &ButtonGuide::Type)
        .field("onPressed", &ButtonGuide::onPressed)
        .field("presses", &ButtonGuide::presses)
        .op("ButtonPressed", &ButtonGuide::ButtonPressed);
}

}  // namespace game
