// ObjectDisappear: a prop that belongs to some levels only. When it starts,
// the first flag set decides: Toy is gone in level 2, Feeder in levels 3
// and 10, LevelSevenToys in level 7; in every other level the prop is
// switched on. With no flag set it is left as it is.
#pragma once

#include "engine/scene/component.h"

namespace game {

class ObjectDisappear : public engine::Component {
public:
    bool Toy = false;
    bool Feeder = false;
    bool LevelSevenToys = false;

    void start() override;

    static void reflect(engine::TypeBuilder<ObjectDisappear>& t);
};

}  // namespace game
