/*
 * Holds the storage of a set of class-wide values, their defaults and their registration by name.
 * The members are written out by hand in the definitions, in RestoreDefaults and in
 * registerStatics, so a new one needs an entry in all three.
 */
#include "game/state/statics.h"

#include "engine/reflect/registry.h"
#include "engine/time/time.h"

namespace game {

// Defined without values: RestoreDefaults holds them and runs once at static
// initialisation, as for StaticVariables.
bool Statics::Jump;
bool Statics::pause;
bool Statics::resume;
bool Statics::restart;
bool Statics::home;
bool Statics::ok;
bool Statics::next;
bool Statics::ExitNow;
bool Statics::isHorseAnimatingJumporRearUp;
bool Statics::isStandAnimRunning;
bool Statics::isHorseMoving;
bool Statics::soundsEnabled;
int Statics::LevelCounter;
bool Statics::NoSideRotate;
bool Statics::game_Pause;

// Leaves the flags as they are, unlike StaticVariables::Reset, which also clears the members
// marked Clear.
void Statics::reset(engine::Time& time) { time.setTimeScale(1); }

void Statics::RestoreDefaults() {
    Jump = pause = resume = restart = home = ok = next = ExitNow = false;
    isHorseAnimatingJumporRearUp = isStandAnimRunning = isHorseMoving = false;
    // The one flag that starts true, so it stays out of the chained assignments.
    soundsEnabled = true;
    LevelCounter = 0;
    NoSideRotate = game_Pause = false;
}

namespace {
// The comma expression runs RestoreDefaults for its effect and yields true as the constant's
// value.
const bool kDefaultsRestored = (Statics::RestoreDefaults(), true);
}  // namespace

void Statics::registerStatics(engine::TypeRegistry& r) {
    (void)kDefaultsRestored;
    const char* c = "Statics";
    // Each name is a separate string, so renaming a member does not change the name it is
    // registered under.
    r.addStatic(c, "Jump", &Jump);
    r.addStatic(c, "pause", &pause);
    r.addStatic(c, "resume", &resume);
    r.addStatic(c, "restart", &restart);
    r.addStatic(c, "home", &home);
    r.addStatic(c, "ok", &ok);
    r.addStatic(c, "next", &next);
    r.addStatic(c, "ExitNow", &ExitNow);
    r.addStatic(c, "isHorseAnimatingJumporRearUp", &isHorseAnimatingJumporRearUp);
    r.addStatic(c, "isStandAnimRunning", &isStandAnimRunning);
    r.addStatic(c, "isHorseMoving", &isHorseMoving);
    r.addStatic(c, "soundsEnabled", &soundsEnabled);
    r.addStatic(c, "LevelCounter", &LevelCounter);
    r.addStatic(c, "NoSideRotate", &NoSideRotate);
    r.addStatic(c, "game_Pause", &game_Pause);
}

}  // namespace game
