// GameSettings: what the player sets on the settings screen, kept in the
// preference store under keys that start with "settings." (no key of the
// game's own does, and the ad catalogue refuses ids that do). A value that
// is missing reads as its default; one out of range (a hand-edited store)
// is brought back into range, so a front end can use what it reads as is.
#pragma once

#include <string_view>

namespace engine {
class PreferenceStore;
}  // namespace engine

namespace game {

struct GameSettings {
    static constexpr std::string_view kKeyPrefix = "settings.";

    int lookSensitivity = 100;  // percent of the normal turning speed, 10..300
    bool invertLook = false;    // moving the mouse up looks down
    int musicVolume = 70;       // percent
    int effectsVolume = 100;    // percent
    bool shadows = true;
    int resolutionScale = 100;  // percent of the window's pixels the world is drawn at, 50..100
    bool fullscreen = false;

    static GameSettings load(const engine::PreferenceStore& store);
    void save(engine::PreferenceStore& store) const;

    bool operator==(const GameSettings&) const = default;
};

}  // namespace game
