/*
 * Moves GameSettings between memory and the preference store as integers, with booleans written as
 * 0 or 1. load starts from a default-built object and passes each member as its own fallback, so
 * the defaults live in the member initialisers alone. save compares before it writes; both build
 * their keys through key(), so the names in the two lists must match.
 */
#include "game/menus/settings_values.h"

#include <algorithm>
#include <string>

#include "engine/prefs/preference_store.h"

namespace game {
namespace {

std::string key(std::string_view name) { return std::string(GameSettings::kKeyPrefix) + std::string(name); }

int readInt(const engine::PreferenceStore& store, std::string_view name, int fallback, int low, int high) {
    // The clamp comes after the lookup, so the fallback is held to the range too: a stored
    // lookSensitivity of 500 reads as 300.
    return std::clamp(store.getInt(key(name), fallback), low, high);
}

bool readBool(const engine::PreferenceStore& store, std::string_view name, bool fallback) {
    return store.getInt(key(name), fallback ? 1 : 0) != 0;
}

}  // namespace

GameSettings GameSettings::load(const engine::PreferenceStore& store) {
    GameSettings s;
    s.lookSensitivity = readInt(store, "lookSensitivity", s.lookSensitivity, 10, 300);
    s.invertLook = readBool(store, "invertLook", s.invertLook);
    s.musicVolume = readInt(store, "musicVolume", s.musicVolume, 0, 100);
    s.effectsVolume = readInt(store, "effectsVolume", s.effectsVolume, 0, 100);
    s.shadows = readBool(store, "shadows", s.shadows);
    s.resolutionScale = readInt(store, "resolutionScale", s.resolutionScale, 50, 100);
    s.fullscreen = readBool(store, "fullscreen", s.fullscreen);
    return s;
}

void GameSettings::save(engine::PreferenceStore& store) const {
    // Only what differs from the store is written: each write is a durable
    // transaction, and a slider sends a value for every step of a drag.
    auto put = [&](std::string_view name, int value) {
        const std::string k = key(name);
        // hasKey is tested as well, because a missing key must be written even when the value
        // equals what getInt returns for it.
        if (!store.hasKey(k) || store.getInt(k) != value) store.setInt(k, value);
    };
    put("lookSensitivity", lookSensitivity);
    put("invertLook", invertLook ? 1 : 0);
    put("musicVolume", musicVolume);
    put("effectsVolume", effectsVolume);
    put("shadows", shadows ? 1 : 0);
    put("resolutionScale", resolutionScale);
    put("fullscreen", fullscreen ? 1 : 0);
}

}  // namespace game
