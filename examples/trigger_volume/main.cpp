// A crate falls through a trigger volume; the volume's AlarmZone logs the
// crate going in and coming out.
#include "examples/support/example.h"
#include "examples/trigger_volume/alarm_zone.h"

int main(int argc, char** argv) {
    example::Example e;
    e.folder = EXAMPLE_DIR;
    e.startScene = "Drop";
    e.registerTypes = [](engine::TypeRegistry& types) { types.add<AlarmZone>(); };
    return example::run(argc, argv, e);
}
