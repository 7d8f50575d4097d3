// The frame of every example program: a world with the runtime's types and
// systems plus the example's own, its scenes read from the example's folder,
// a fixed frame step, and every log line printed on standard output with
// the frame and game time it was written at:
//
//     frame   61  t=1.00  Two
//
// A run ends after --frames frames (default: the example's own); it fails (exit 1) when
// anything was logged as an error, and with exit 2 when the start scene does
// not load or the arguments are wrong.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace example {

struct Example {
    std::filesystem::path folder;  // holds scenes/NAME.json
    std::string startScene;
    // Registers the example's behaviours beside the runtime's.
    std::function<void(engine::TypeRegistry&)> registerTypes;
    // Plays the front end's part between frames (pointer presses, keys):
    // called after frame `frame` (1-based, the number the log shows), before
    // the next one. Optional.
    std::function<void(engine::World&, int64_t frame)> afterFrame;
    int64_t frames = 180;  // long enough to see everything it shows
};

int run(int argc, char** argv, const Example& example);

}  // namespace example
