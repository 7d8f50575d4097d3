/*
 * Joins the parts of the game to the engine at three points: type registration, automation
 * commands and the reset of class-wide state. Registration adds some types directly and leaves the
 * others to group functions, and the reset follows the same split. Values that outlive a scene are
 * the link between the two: the statics registered here by name are also the ones put back by
 * resetGameStatics.
 */
#include "game/game_types.h"

#include "engine/automation/script_runner.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "game/characters/character_types.h"
#include "game/kit/ammo_readout.h"
#include "game/kit/camera_control.h"
#include "game/kit/character_motor.h"
#include "game/kit/first_person_player.h"
#include "game/kit/health_readout.h"
#include "game/kit/kit_commands.h"
#include "game/kit/kit_types.h"
#include "game/kit/mouse_look.h"
#include "game/kit/npc_damage.h"
#include "game/kit/player_movement.h"
#include "game/kit/screen_fader.h"
#include "game/kit/third_person_runner.h"
#include "game/kit/water_spray.h"
#include "game/kit/weapon.h"
#include "game/kit/weapon_holder.h"
#include "game/menus/menu_types.h"
#include "game/menus/settings_menu.h"
#include "game/missions/assault/assault_types.h"
#include "game/missions/stealth/all_enimies_down_control.h"
#include "game/missions/stealth/cash_awarded.h"
#include "game/missions/stealth/cash_display.h"
#include "game/missions/stealth/count_down_text.h"
#include "game/missions/stealth/fail_text_changer.h"
#include "game/missions/stealth/main_script.h"
#include "game/missions/stealth/stealth_device_types.h"
#include "game/missions/stealth/stealth_trigger_types.h"
#include "game/missions/stealth/text_contol_level_fail.h"
#include "game/missions/stealth/time.h"
#include "game/scenery/scenery_types.h"
#include "game/services/service_types.h"
#include "game/state/player_prf.h"
#include "game/state/static_variables.h"
#include "game/state/statics.h"
#include "game/state/weapon_stats.h"

namespace game {

void registerGameTypes(engine::TypeRegistry& registry) {
    // Game state
    registry.add<PlayerPrf>();
    // These three calls register class-wide members, not components. Each class has a matching
    // RestoreDefaults call in resetGameStatics, and the two lists need to stay in step.
    StaticVariables::registerStatics(registry);
    WeaponStats::registerStatics(registry);
    Statics::registerStatics(registry);

    // Stealth missions
    registry.add<MainScript>();
    // MainScript is registered twice over: as a component type above, and here for its static
    // instance pointer, which belongs to the class and not to an object.
    registry.addStatic("MainScript", "instance", &MainScript::instance);
    // Unqualified, time here means the mission class and not the C library function of the same
    // name.
    registry.add<time>();
    registry.add<AllEnimiesDownControl>();
    registry.add<CountDownText>();
    registry.add<CashAwarded>();
    registry.add<CashDisplay>();
    registry.add<TextContolLevelFail>();
    registry.add<FailTextChanger>();
    registerStealthTriggerTypes(registry);
    registerStealthDeviceTypes(registry);

    registerMenuTypes(registry);
    registerAssaultTypes(registry);

    // First-person kit
    registry.add<FirstPersonPlayer>();
    registry.add<PlayerMovement>();
    registry.add<MouseLook>();
    registry.add<CameraControl>();
    registry.add<ScreenFader>();
    registry.add<NpcDamage>();
    registry.add<Weapon>();
    registry.add<WeaponHolder>();
    registry.add<AmmoReadout>();
    registry.add<HealthReadout>();
    registry.add<CharacterMotor>();
    registry.add<ThirdPersonRunner>();
    registry.add<WaterSpray>();
    registerKitTypes(registry);

    registerCharacterTypes(registry);
    registerSceneryTypes(registry);

    registerServiceTypes(registry);
    registerSettingsTypes(registry);
}

// The game's commands all come from the kit, so this simply passes the command table on.
void registerGameCommands(engine::ScriptCommands& commands) { registerKitCommands(commands); }

// Statics survive the end of a world, so without this a second run would inherit the first one's
// values. StaticVariables::levelId is one example: SmoothFollow would pick its target from the
// previous run's level. A new static needs its reset here or in one of the functions called.
void resetGameStatics() {
    StaticVariables::RestoreDefaults();
    WeaponStats::RestoreDefaults();
    Statics::RestoreDefaults();
    // Otherwise the pointer would still refer to the MainScript of the previous run.
    MainScript::instance = nullptr;
    resetServiceStatics();
    resetMenuStatics();
    resetAssaultStatics();
}

}  // namespace game
