// Statics: a second holder of class-wide flags. The game carries them but
// no behaviour reads or writes them beyond their defaults.
#pragma once

namespace engine {
class Time;
class TypeRegistry;
}  // namespace engine

namespace game {

class Statics {
public:
    Statics() = delete;

    static bool Jump;
    static bool pause;
    static bool resume;
    static bool restart;
    static bool home;
    static bool ok;
    static bool next;
    static bool ExitNow;
    static bool isHorseAnimatingJumporRearUp;
    static bool isStandAnimRunning;
    static bool isHorseMoving;
    static bool soundsEnabled;
    static int LevelCounter;
    static bool NoSideRotate;
    static bool game_Pause;

    // Sets the time scale back to 1; nothing calls it.
    static void reset(engine::Time& time);

    static void RestoreDefaults();
    static void registerStatics(engine::TypeRegistry& registry);
};

}  // namespace game
