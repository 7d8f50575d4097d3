// Two scenes that hand over to each other: Lobby loads Vault after a second,
// Vault loads Lobby after two. A keeper made persistent in Lobby sees both.
#include "examples/scene_load/scene_changer.h"
#include "examples/support/example.h"

int main(int argc, char** argv) {
    example::Example e;
    e.folder = EXAMPLE_DIR;
    e.startScene = "Lobby";
    e.frames = 200;
    e.registerTypes = [](engine::TypeRegistry& types) { types.add<SceneChanger>(); };
    return example::run(argc, argv, e);
}
