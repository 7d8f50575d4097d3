/*
 * Rebuilds the whole text from the stored cash on each update, so code that changes the balance
 * need not notify the label.
 */
#include "game/menus/menu_cash_label.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "game/menus/stored_progress.h"

namespace game {

void MenuCashLabel::update() {
    engine::Text* label = Label ? Label.get() : object().getComponent<engine::Text>();
    // A balance of 250 with the default affixes reads "CASH: 250 $".
    if (label) label->text = Prefix + std::to_string(storedCash(*this)) + Suffix;
}

void MenuCashLabel::reflect(engine::TypeBuilder<MenuCashLabel>& t) {
    t.name("MenuCashLabel")
        .base<engine::Behaviour>()
        .field("Label", &MenuCashLabel::Label)
        .field("Prefix", &MenuCashLabel::Prefix)
        .field("Suffix", &MenuCashLabel::Suffix);
}

}  // namespace game
