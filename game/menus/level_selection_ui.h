// LevelSelectionUI: ten direct level buttons. Level N sets levelId to N and,
// when the stored "Levels" reaches N, shows the loading overlay and loads
// "GamePlay"; a locked level does nothing more (levelId keeps N).
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class LevelSelectionUI : public engine::Component {
public:
    engine::Ref<engine::SceneObject> LoadingScreen;

    void Level1() { play(1); }
    void Level2() { play(2); }
    void Level3() { play(3); }
    void Level4() { play(4); }
    void Level5() { play(5); }
    void Level6() { play(6); }
    void Level7() { play(7); }
    void Level8() { play(8); }
    void Level9() { play(9); }
    void Level10() { play(10); }

    static void reflect(engine::TypeBuilder<LevelSelectionUI>& t);

private:
    void play(int level);
};

}  // namespace game
