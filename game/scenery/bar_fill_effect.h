// BarFillEffect: keeps the image on its object full (fill amount 1) every
// frame. FillSpeed is carried: a bar held full never grows.
#pragma once

#include "engine/scene/component.h"

namespace game {

class BarFillEffect : public engine::Component {
public:
    float FillSpeed = 0;

    void update() override;

    static void reflect(engine::TypeBuilder<BarFillEffect>& t);
};

}  // namespace game
