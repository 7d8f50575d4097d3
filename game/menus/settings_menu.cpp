/*
 * Two tables of member pointers pair widgets with settings, and loading and storing both loop over
 * them. Values go from the store to the widgets on start and on Open, and back to the store
 * whenever a widget changes. The first direction sets widgets without notifying, so that it does
 * not set off the second.
 */
#include "game/menus/settings_menu.h"

#include <cmath>

#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/menus/settings_values.h"

namespace game {

namespace {

// Which widget shows which setting.
struct SliderSetting {
    // The widget reference may be unset; each loop skips such a row.
    engine::Ref<engine::Slider> SettingsMenu::*widget;
    int GameSettings::*value;
};
struct ToggleSetting {
    engine::Ref<engine::Toggle> SettingsMenu::*widget;
    bool GameSettings::*value;
};
// A new slider setting needs a row here to be shown and stored. Its value must be an int, while
// the toggle table takes bool.
constexpr SliderSetting kSliders[] = {{&SettingsMenu::LookSensitivity, &GameSettings::lookSensitivity},
                                      {&SettingsMenu::MusicVolume, &GameSettings::musicVolume},
                                      {&SettingsMenu::EffectsVolume, &GameSettings::effectsVolume},
                                      {&SettingsMenu::ResolutionScale, &GameSettings::resolutionScale}};
constexpr ToggleSetting kToggles[] = {{&SettingsMenu::InvertLook, &GameSettings::invertLook},
                                      {&SettingsMenu::Shadows, &GameSettings::shadows},
                                      {&SettingsMenu::Fullscreen, &GameSettings::fullscreen}};

}  // namespace

void SettingsMenu::start() {
    showStored();
    // Each listener stores all the widgets, not just the one that changed, so they must show
    // stored values before any change arrives.
    for (const SliderSetting& s : kSliders)
        if (engine::Slider* slider = (this->*s.widget).get()) slider->valueChanged.add([this](float) { storeShown(); });
    for (const ToggleSetting& t : kToggles)
        if (engine::Toggle* toggle = (this->*t.widget).get()) toggle->valueChanged.add([this](bool) { storeShown(); });
}

void SettingsMenu::Open() {
    // Settings may have changed in the store while the panel was closed, so the widgets are
    // refreshed before it appears.
    showStored();
    if (engine::SceneObject* panel = Panel.get()) panel->setActive(true);
}

void SettingsMenu::Close() {
    // Nothing is saved here, since each change was stored when it was made.
    if (engine::SceneObject* panel = Panel.get()) panel->setActive(false);
}

void SettingsMenu::showStored() {
    const GameSettings settings = GameSettings::load(prefs());
    // A notification here would run storeShown halfway through, writing the old values of widgets
    // not yet refreshed over the stored ones.
    for (const SliderSetting& s : kSliders)
        if (engine::Slider* slider = (this->*s.widget).get()) slider->setValueWithoutNotify(float(settings.*s.value));
    for (const ToggleSetting& t : kToggles)
        if (engine::Toggle* toggle = (this->*t.widget).get()) toggle->setIsOnWithoutNotify(settings.*t.value);
}

void SettingsMenu::storeShown() {
    // A widget the screen lacks keeps the stored value.
    GameSettings settings = GameSettings::load(prefs());
    // Rounds to the nearest whole number: 49.6 is stored as 50, where a plain cast would give 49.
    for (const SliderSetting& s : kSliders)
        if (engine::Slider* slider = (this->*s.widget).get()) settings.*s.value = int(std::lround(slider->value()));
    for (const ToggleSetting& t : kToggles)
        if (engine::Toggle* toggle = (this->*t.widget).get()) settings.*t.value = toggle->isOn();
    settings.save(prefs());
}

void SettingsMenu::reflect(engine::TypeBuilder<SettingsMenu>& t) {
    t.name("SettingsMenu")
        .base<engine::Behaviour>()
        .field("Panel", &SettingsMenu::Panel)
        .field("LookSensitivity", &SettingsMenu::LookSensitivity)
        .field("InvertLook", &SettingsMenu::InvertLook)
        .field("MusicVolume", &SettingsMenu::MusicVolume)
        .field("EffectsVolume", &SettingsMenu::EffectsVolume)
        .field("Shadows", &SettingsMenu::Shadows)
        .field("ResolutionScale", &SettingsMenu::ResolutionScale)
        .field("Fullscreen", &SettingsMenu::Fullscreen)
        .op("Open", &SettingsMenu::Open)
        .op("Close", &SettingsMenu::Close);
}

void registerSettingsTypes(engine::TypeRegistry& registry) { registry.add<SettingsMenu>(); }

}  // namespace game
