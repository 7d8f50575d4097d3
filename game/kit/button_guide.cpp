/*
 * Relays each press of a control first to the tutorial sequence, if one was found at start, and
 * then to the scene's own bindings.
 */
#include "game/kit/button_guide.h"

#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/menus/help_script.h"

namespace game {

void ButtonGuide::start() { help = HelpScript::Instance(world()); }

void ButtonGuide::ButtonPressed() {
    // Counted before anything is told, so a handler that reads presses already sees this one
    // included.
    ++presses;
    if (HelpScript* sequence = help.get()) sequence->Click(Type);
    onPressed.invoke();
}

void ButtonGuide::reflect(engine::TypeBuilder<ButtonGuide>& t) {
    t.name("ButtonGuide")
        .base<engine::Component>()
        .field("Type", &ButtonGuide::Type)
        .field("onPressed", &ButtonGuide::onPressed)
        .field("help", &ButtonGuide::help)
        .field("presses", &ButtonGuide::presses)
        .op("ButtonPressed", &ButtonGuide::ButtonPressed);
}

}  // namespace game
