// A world with the runtime's and the game's types, and the game's
// class-wide state back at its defaults before and after each test (it is
// process-wide, and tests share the process).
#pragma once

#include "game/game_types.h"
#include "support/world_fixture.h"

namespace covert_test {

class GameFixture : public WorldFixture {
protected:
    GameFixture() {
        game::registerGameTypes(types);
        game::resetGameStatics();
    }
    ~GameFixture() override { game::resetGameStatics(); }
};

}  // namespace covert_test
