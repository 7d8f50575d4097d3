/*
 * Polls the mouse every frame and numbers captures from a counter in the preference store, which
 * start creates only when it is absent.
 */
#include "game/menus/screenshots_script.h"

#include <string>

#include "engine/prefs/preference_store.h"
#include "engine/scene/world.h"

namespace game {
namespace {
constexpr const char* kCounterKey = "screen";
}

void ScreenshotsScript::start() {
    if (!prefs().hasKey(kCounterKey)) prefs().setInt(kCounterKey, 1);
}

void ScreenshotsScript::update() {
    if (!world().input().mouseButtonDown(1)) return;
    // Raised before the capture, so a failed write still uses up its number: if screenshot2.png
    // fails, the next press tries screenshot3.png.
    prefs().setInt(kCounterKey, prefs().getInt(kCounterKey) + 1);
    const std::string name = "screenshot" + std::to_string(prefs().getInt(kCounterKey)) + ".png";
    std::string error;
    if (world().screen().capture(world().application().dataDir() / name, kSuperSize, error))
        log().info("Screenshot " + name);
    else
        log().error("Screenshot " + name + " not written: " + error);
}

void ScreenshotsScript::reflect(engine::TypeBuilder<ScreenshotsScript>& t) {
    t.name("ScreenshotsScript").base<engine::Behaviour>();
}

}  // namespace game
