#include "game/state/static_variables.h"

#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"

namespace game {

// The members are defined without values: RestoreDefaults is the one place
// that gives them, and it runs once at static initialisation (below) so that
// a test, or a second run in the same process, can return to them.
#define COVERT_DEFINE_STATIC(type, name, init, onReset) type StaticVariables::name;
COVERT_STATIC_VARIABLES(COVERT_DEFINE_STATIC)
#undef COVERT_DEFINE_STATIC

void StaticVariables::RestoreDefaults() {
#define COVERT_RESTORE_STATIC(type, name, init, onReset) name = init;
    COVERT_STATIC_VARIABLES(COVERT_RESTORE_STATIC)
#undef COVERT_RESTORE_STATIC
}

namespace {
// After every definition above in this file, so the strings exist first.
const bool kDefaultsRestored = (StaticVariables::RestoreDefaults(), true);
}  // namespace

void StaticVariables::Reset(engine::Time& time) {
#define COVERT_RESET_STATIC(type, name, init, onReset) \
    if constexpr (OnReset::onReset == OnReset::Clear) name = init;
    COVERT_STATIC_VARIABLES(COVERT_RESET_STATIC)
#undef COVERT_RESET_STATIC
    time.setTimeScale(1);
}

void StaticVariables::registerStatics(engine::TypeRegistry& r) {
    (void)kDefaultsRestored;
    const std::string c = "StaticVariables";
#define COVERT_REGISTER_STATIC(type, name, init, onReset) r.addStatic(c, #name, &name);
    COVERT_STATIC_VARIABLES(COVERT_REGISTER_STATIC)
#undef COVERT_REGISTER_STATIC
}

}  // namespace game
