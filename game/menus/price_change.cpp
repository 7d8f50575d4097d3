/*
 * Looks up the shown character's price on each update and passes it to both the label and the
 * shared CharacterPrice.
 */
#include "game/menus/price_change.h"

#include <string>

#include "engine/ui/text.h"
#include "game/state/static_variables.h"

namespace game {

std::string priceLine(int price) { return "PRICE: " + std::to_string(price) + " $"; }

void PriceChange::update() {
    const int id = StaticVariables::CharachterId;
    // With four prices, ids 0 to 3 pass.
    if (id < 0 || id >= int(CharacterPrices.size())) return;
    const int price = CharacterPrices[size_t(id)];
    if (engine::Text* label = Price.get()) label->text = priceLine(price);
    // Set even without a label, so the shared price does not depend on the display.
    StaticVariables::CharacterPrice = price;
}

void PriceChange::reflect(engine::TypeBuilder<PriceChange>& t) {
    t.name("PriceChange")
        .base<engine::Behaviour>()
        .field("Price", &PriceChange::Price)
        .field("CharacterPrices", &PriceChange::CharacterPrices);
}

}  // namespace game
