/*
 * Builds one game session in dependency order: types and script commands are registered first,
 * then the preference store and assets are opened, and last the world is created with pointers to
 * them. The session owns all of these, and scene requests and script runs go through that one
 * world.
 */
#include "session.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/engine_types.h"
#include "game/game_types.h"

namespace covert {

Session::Session(const SessionOptions& options) {
    m_log.setEchoToStderr(options.echoLog);
    m_log.setKeeping(options.keepRecords);
    engine::registerEngineTypes(m_types);
    game::registerGameTypes(m_types);
    engine::registerCoreCommands(m_commands);
    engine::registerEngineCommands(m_commands);
    game::registerGameCommands(m_commands);

    m_dataDir = options.dataDir.empty() ? engine::defaultDataDir() : options.dataDir;
    m_prefs = std::make_unique<engine::SqlitePreferenceStore>(m_dataDir / "prefs.db", m_log);
    m_assets =
        std::make_unique<engine::Assets>(options.assetDir.empty() ? engine::Assets::defaultRoot() : options.assetDir);
    // The world receives plain pointers, so whatever they point at must already exist here and
    // must outlive it.
    engine::WorldOptions wo;
    wo.log = &m_log;
    wo.types = &m_types;
    wo.assets = m_assets.get();
    wo.prefs = m_prefs.get();
    wo.seed = options.seed;
    m_seed = options.seed;
    m_world = std::make_unique<engine::World>(wo);
    m_world->application().setDataDir(m_dataDir);
    m_world->service<engine::Recorder>().setKeeping(options.keepRecords);
    engine::installEngineSystems(*m_world);
}

// The world goes first, while the log, types, assets and preferences it points to are still alive.
Session::~Session() { m_world.reset(); }

void Session::requestStart(const std::string& scene) { m_world->loadScene(scene.empty() ? game::kStartScene : scene); }

int Session::runScriptFile(const std::filesystem::path& file, float dt, std::function<void(float)> stepFrame) {
    engine::ScriptRunner::Options options;
    options.dt = dt;
    // Loads the start scene at once instead of waiting for a frame to end, and tells the runner
    // whether that worked.
    options.startGame = [this] {
        requestStart();
        return m_world->applyPendingLoad();
    };
    options.stepFrame = std::move(stepFrame);
    engine::ScriptRunner runner(*m_world, m_commands, options);
    return runner.runFile(file);
}

}  // namespace covert
