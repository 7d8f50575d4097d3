/*
 * Adds the menu, shop, radar and tutorial behaviours to the type registry, together with two
 * class-wide references, and clears those same references on reset. The two functions have to stay
 * in step: a static registered in the first needs a matching line in the second, or its old value
 * survives the reset.
 */
#include "game/menus/menu_types.h"

#include "engine/reflect/registry.h"
#include "game/menus/adventure_behaviour.h"
#include "game/menus/auto_adjest_level_panal.h"
#include "game/menus/charachter_selection_ui.h"
#include "game/menus/closedemo.h"
#include "game/menus/control_selection_ui.h"
#include "game/menus/help_script.h"
#include "game/menus/level_lock_control.h"
#include "game/menus/level_selection_ui.h"
#include "game/menus/level_selection_ui_control.h"
#include "game/menus/main_menu_ui_control.h"
#include "game/menus/menu_cash_label.h"
#include "game/menus/menu_scene_link.h"
#include "game/menus/player_look.h"
#include "game/menus/price_change.h"
#include "game/menus/radar_item.h"
#include "game/menus/radar_system.h"
#include "game/menus/screenshots_script.h"
#include "game/menus/scroll_snap_rect.h"
#include "game/menus/shop_turntable.h"
#include "game/menus/splash_scene.h"
#include "game/menus/weapon_selection_ui.h"

namespace game {

// A new behaviour of this group needs its include above and its own add() here.
void registerMenuTypes(engine::TypeRegistry& registry) {
    registry.add<SplashScene>();
    registry.add<MainMenuUIControl>();
    registry.add<ControlSelectionUI>();
    registry.add<closedemo>();
    registry.add<ScreenshotsScript>();
    registry.add<MenuCashLabel>();
    registry.add<MenuSceneLink>();

    registry.add<LevelSelectionUIControl>();
    registry.add<LevelSelectionUI>();
    registry.add<ScrollSnapRect>();
    registry.add<LevelLockControl>();
    registry.add<AutoAdjestLevelPanal>();

    registry.add<CharachterSelectionUI>();
    registry.add<PriceChange>();
    registry.add<WeaponSelectionUI>();
    registry.add<ShopTurntable>();
    registry.add<PlayerLook>();

    registry.add<AdventureBehaviour>();
    registry.add<RadarItem>();
    registry.add<RadarSystem>();

    registry.add<HelpScript>();
    // The address of the static itself is passed, with the class and member names it is registered
    // under.
    registry.addStatic("HelpScript", "instance", &HelpScript::instance);
    registry.addStatic("RadarSystem", "runtime", &RadarSystem::runtime);
}

// After this HelpScript::Instance() finds nothing cached and searches the world it is given again.
void resetMenuStatics() {
    RadarSystem::runtime = nullptr;
    HelpScript::instance = nullptr;
}

}  // namespace game
