// Session: one run of the game, assembled the same way for every front end
// (headless play, scripts, the window client): the log, the type registry,
// the preference store in the data folder, the assets, and a world with the
// runtime's systems.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/automation/script_runner.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/prefs/preference_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace covert {

struct SessionOptions {
    std::filesystem::path dataDir;   // empty: the user's data folder
    std::filesystem::path assetDir;  // empty: the default asset folder
    uint64_t seed = engine::Random::kDefaultSeed;
    bool echoLog = true;
};

class Session {
public:
    explicit Session(const SessionOptions& options);
    ~Session();

    engine::World& world() { return *m_world; }
    engine::Log& log() { return m_log; }
    const engine::ScriptCommands& commands() const { return m_commands; }
    const std::filesystem::path& dataDir() const { return m_dataDir; }
    const engine::SqlitePreferenceStore& prefs() const { return *m_prefs; }

    // Asks for the game's start scene (loads at the end of the frame).
    void requestStart(const std::string& scene = {});

private:
    engine::Log m_log;
    engine::TypeRegistry m_types;
    engine::ScriptCommands m_commands;
    std::filesystem::path m_dataDir;
    std::unique_ptr<engine::SqlitePreferenceStore> m_prefs;
    std::unique_ptr<engine::Assets> m_assets;
    std::unique_ptr<engine::World> m_world;
};

}  // namespace covert
