// A countdown whose waits hold while the game is paused: the program pauses
// the time scale for one second in the middle, as a pause menu would.
#include "engine/core/log.h"
#include "examples/support/example.h"
#include "examples/waiting_routine/countdown.h"

int main(int argc, char** argv) {
    example::Example e;
    e.folder = EXAMPLE_DIR;
    e.startScene = "Launch";
    e.registerTypes = [](engine::TypeRegistry& types) { types.add<Countdown>(); };
    e.afterFrame = [](engine::World& world, int64_t frame) {
        if (frame == 90) {
            world.time().setTimeScale(0);
            world.log().info("paused");
        } else if (frame == 150) {
            world.time().setTimeScale(1);
            world.log().info("resumed");
        }
    };
    e.frames = 300;
    return example::run(argc, argv, e);
}
