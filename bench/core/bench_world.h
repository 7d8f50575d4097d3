// A world as the benchmarks run it: the runtime's types and systems, a log
// that keeps quiet, and the in-memory preference store, so that nothing but
// the frame itself is measured.
#pragma once

#include <memory>

#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace covert_bench {

// The frame step every benchmark uses.
inline constexpr float kFrameStep = 1.0f / 60.0f;

struct BenchWorld {
    BenchWorld() {
        log.setEchoToStderr(false);
        engine::registerEngineTypes(types);
        world = std::make_unique<engine::World>(engine::WorldOptions{.log = &log, .types = &types});
        engine::installEngineSystems(*world);
    }

    // True when the run logged an error (an exception in an update, a failed
    // routine): its timings measured something else than they claim to.
    bool loggedErrors() const {
        for (const auto& e : log.entries())
            if (e.level == engine::LogLevel::Error) return true;
        return false;
    }

    engine::Log log;
    engine::TypeRegistry types;
    std::unique_ptr<engine::World> world;
};

}  // namespace covert_bench
