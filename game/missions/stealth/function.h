// Function: a device the player works on by holding the aim on it (it is
// tagged "Function"): a bomb to plant or a panel to hack. When the progress
// bar is full, PerformAction runs once: a bomb counts down 5 s on the HUD
// (04 to 00) and then explodes (its first child, the explosion, comes on and
// its ExplosiveObject takes 100 damage); either kind then raises OnAction,
// whose effect the scene binds (a hack's whole effect).
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace game {

class MainScript;

enum class Work { Bomb = 0, Hack = 1 };

class Function : public engine::Behaviour {
public:
    Work Action = Work::Bomb;
    engine::Ref<MainScript> main;
    engine::SceneEvent OnAction;

    // State: the action has run (a device works once).
    bool performed = false;

    void PerformAction();

    void start() override;

    static void reflect(engine::TypeBuilder<Function>& t);

private:
    engine::Routine BlastBomb(int t);
};

}  // namespace game

template <>
struct engine::EnumNames<game::Work> {
    static std::vector<std::pair<std::string, int>> names() { return {{"Bomb", 0}, {"Hack", 1}}; }
};
