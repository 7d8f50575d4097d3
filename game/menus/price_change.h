// PriceChange: the character shop's price line, "PRICE: " + price + " $", and
// StaticVariables::CharacterPrice, both for the character shown
// (StaticVariables::CharachterId), every frame. An id without a price shows
// no price and leaves CharacterPrice as it was.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace game {

class PriceChange : public engine::Behaviour {
public:
    engine::Ref<engine::Text> Price;
    std::vector<int> CharacterPrices;

    void update() override;

    static void reflect(engine::TypeBuilder<PriceChange>& t);
};

// "PRICE: " + price + " $", the shops' price line.
std::string priceLine(int price);

}  // namespace game
