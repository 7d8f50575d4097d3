#include "game/menus/button_guide.h"

#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/menus/help_script.h"

namespace game {

void ButtonGuide::start() { help = HelpScript::Instance(world()); }

void ButtonGuide::ButtonPressed() {
    // A guide that started before the sequence's object was there looks
    // again, so a late tutorial still hears its controls.
    if (!help) help = HelpScript::Instance(world());
    if (HelpScript* sequence = help.get()) sequence->Click(Type);
}

void ButtonGuide::reflect(engine::TypeBuilder<ButtonGuide>& t) {
    t.name("ButtonGuide")
        .base<engine::Behaviour>()
        .field("Type", &ButtonGuide::Type)
        .field("help", &ButtonGuide::help)
        .op("ButtonPressed", &ButtonGuide::ButtonPressed);
}

}  // namespace game
