// A button bound to Doorbell.Ring in the scene file. The program plays the
// window's part: it presses and releases the mouse over the button twice
// (a click), then once away from it and once with the button turned off,
// neither of which rings.
#include "engine/scene/scene_object.h"
#include "engine/ui/ui.h"
#include "examples/button/doorbell.h"
#include "examples/support/example.h"

namespace {

engine::Vec2 centreOf(engine::World& world, const char* path) {
    engine::UiRect r = world.find(path)->getComponent<engine::RectTransform>()->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

void click(engine::World& world, engine::Vec2 at) {
    auto& events = engine::UiEventSystem::of(world);
    events.pointerDown(engine::UiEventSystem::kMousePointer, at);
    events.pointerUp(engine::UiEventSystem::kMousePointer, at);
}

}  // namespace

int main(int argc, char** argv) {
    example::Example e;
    e.folder = EXAMPLE_DIR;
    e.startScene = "Porch";
    e.frames = 120;
    e.registerTypes = [](engine::TypeRegistry& types) { types.add<Doorbell>(); };
    e.afterFrame = [](engine::World& world, int64_t frame) {
        if (frame == 20 || frame == 40) click(world, centreOf(world, "Canvas/BellButton"));
        if (frame == 60) {
            world.log().info("a click beside the button");
            click(world, {5, 5});
        }
        if (frame == 80) {
            world.find("Canvas/BellButton")->getComponent<engine::Button>()->interactable = false;
            world.log().info("the button is turned off");
            click(world, centreOf(world, "Canvas/BellButton"));
        }
    };
    return example::run(argc, argv, e);
}
