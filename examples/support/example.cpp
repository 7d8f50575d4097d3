/*
 * Runs one example from its command line to an exit code. The log, types and assets are handed to
 * the world by pointer, so they are declared before it and outlive it. The start scene is in place
 * before the loop, which steps the world and then calls afterFrame until the frames run out or a
 * quit is requested.
 */
#include "examples/support/example.h"

#include <cstdio>

#include <CLI/CLI.hpp>

#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/io/assets.h"

namespace example {

int run(int argc, char** argv, const Example& example) {
    CLI::App app{"Covert example: " + example.startScene};
    int64_t frames = example.frames;
    double dt = 1.0 / 60.0;
    app.add_option("--frames", frames, "Frames to run")->check(CLI::Range(int64_t(0), int64_t(1) << 40));
    app.add_option("--dt", dt, "Frame step in seconds")->check(CLI::Range(1e-4, 1.0));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for --help also arrives as a ParseError; exit() prints the text and returns 0
        // for it, so only real argument errors become 2.
        return app.exit(e) == 0 ? 0 : 2;
    }

    engine::Log log;
    log.setEchoToStderr(false);
    bool failed = false;
    log.addListener([&failed](const engine::LogEntry& e) {
        const char* prefix = e.level == engine::LogLevel::Error     ? "error: "
                             : e.level == engine::LogLevel::Warning ? "warning: "
                                                                    : "";
        std::printf("frame %4lld  t=%.2f  %s%s\n", static_cast<long long>(e.frame), e.time, prefix, e.text.c_str());
        failed = failed || e.level == engine::LogLevel::Error;
    });

    engine::TypeRegistry types;
    engine::registerEngineTypes(types);
    if (example.registerTypes) example.registerTypes(types);
    engine::Assets assets(example.folder);
    engine::WorldOptions options;
    options.log = &log;
    options.types = &types;
    options.assets = &assets;
    engine::World world(options);
    engine::installEngineSystems(world);

    world.loadScene(example.startScene);
    // loadScene() leaves the load pending; applying it here means frame 1 already steps the start
    // scene.
    if (!world.applyPendingLoad()) return 2;
    for (int64_t frame = 1; frame <= frames && !world.application().quitRequested(); ++frame) {
        world.step(float(dt));
        if (example.afterFrame) example.afterFrame(world, frame);
    }
    std::fflush(stdout);
    return failed ? 1 : 0;
}

}  // namespace example
