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
    engine::registerEngineTypes(m_types);
    game::registerGameTypes(m_types);
    engine::registerCoreCommands(m_commands);
    engine::registerEngineCommands(m_commands);
    game::registerGameCommands(m_commands);

    m_dataDir = options.dataDir.empty() ? engine::defaultDataDir() : options.dataDir;
    m_prefs = std::make_unique<engine::SqlitePreferenceStore>(m_dataDir / "prefs.db", m_log);
    m_assets =
        std::make_unique<engine::Assets>(options.assetDir.empty() ? engine::Assets::defaultRoot() : options.assetDir);
    engine::WorldOptions wo;
    wo.log = &m_log;
    wo.types = &m_types;
    wo.assets = m_assets.get();
    wo.prefs = m_prefs.get();
    wo.seed = options.seed;
    m_world = std::make_unique<engine::World>(wo);
    m_world->application().setDataDir(m_dataDir);
    engine::installEngineSystems(*m_world);
}

Session::~Session() { m_world.reset(); }

void Session::requestStart(const std::string& scene) { m_world->loadScene(scene.empty() ? game::kStartScene : scene); }

int Session::runScriptFile(const std::filesystem::path& file, float dt) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "covert: cannot read %s\n", file.string().c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<engine::ScriptLine> lines;
    std::string error;
    if (!engine::parseScript(text.str(), lines, error)) {
        std::fprintf(stderr, "%s: %s\n", file.string().c_str(), error.c_str());
        return 2;
    }
    engine::ScriptRunner::Options options;
    options.dt = dt;
    options.startGame = [this] {
        requestStart();
        return m_world->applyPendingLoad();
    };
    engine::ScriptRunner runner(*m_world, m_commands, options);
    std::filesystem::path dir = file.parent_path();
    return runner.run(lines, dir.empty() ? std::filesystem::path(".") : dir);
}

}  // namespace covert
