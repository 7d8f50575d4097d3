// Automation scripts: the input is parsed as a script and, when it parses,
// run against the real game with every command a session has, for a bounded
// number of frames. The commands that reach outside the process (a local
// web server, scene files by path) answer as if they had done their work.
#include "engine/automation/script_runner.h"
#include "fuzz_support.h"

namespace {

using namespace covert_fuzz;

const engine::ScriptCommands& commands() {
    static const engine::ScriptCommands* all = [] {
        auto* c = new engine::ScriptCommands;
        engine::registerCoreCommands(*c);
        engine::registerEngineCommands(*c);
        game::registerGameCommands(*c);
        // A path may name any file of the machine (a device that never
        // ends), and a server binds sockets; neither is the script's own.
        for (const char* name : {"serve", "serve-hang", "load-file"}) {
            engine::ScriptCommand stub = *c->find(name);
            stub.run = [](engine::ScriptRunner&, const std::vector<std::string>&) {
                return engine::CommandResult::ok();
            };
            c->add(std::move(stub));
        }
        return c;
    }();
    return *all;
}

// Enough for a scene to load and its first routines to run.
constexpr int64_t kFrames = 90;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchDir dataDir;
    std::vector<engine::ScriptLine> lines;
    std::string error;
    if (!engine::parseScript(std::string_view(reinterpret_cast<const char*>(data), size), lines, error)) return 0;
    for (const engine::ScriptLine& line : lines)
        if (line.tokens.empty()) fail("a parsed line without tokens");

    dataDir.clear();
    engine::Assets assets(sourceAssets());
    GameWorld game(&assets, dataDir.path());
    engine::World& world = *game.world;
    world.addSystem(std::make_unique<FrameBudget>(kFrames));
    engine::ScriptRunner::Options options;
    options.startGame = [&world] {
        world.loadScene(game::kStartScene);
        return world.applyPendingLoad();
    };
    engine::ScriptRunner runner(world, commands(), options);
    runner.run(lines, dataDir.path());
    return 0;
}
