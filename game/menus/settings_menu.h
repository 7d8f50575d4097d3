// SettingsMenu: the settings screen (the SettingsScreen template), opened
// from the main menu and the pause screen. Its widgets show the stored
// GameSettings when the screen starts and store every change at once, so
// the front end (which reads the store) applies it while the screen is up.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Slider;
class Toggle;
}  // namespace engine

namespace game {

class SettingsMenu : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Panel;  // shown while open
    engine::Ref<engine::Slider> LookSensitivity;
    engine::Ref<engine::Toggle> InvertLook;
    engine::Ref<engine::Slider> MusicVolume;
    engine::Ref<engine::Slider> EffectsVolume;
    engine::Ref<engine::Toggle> Shadows;
    engine::Ref<engine::Slider> ResolutionScale;
    engine::Ref<engine::Toggle> Fullscreen;

    void Open();
    void Close();

    void start() override;

    static void reflect(engine::TypeBuilder<SettingsMenu>& t);

private:
    void showStored();
    void storeShown();
};

void registerSettingsTypes(engine::TypeRegistry& registry);

}  // namespace game
