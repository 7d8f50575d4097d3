// RadarSystem: the overhead mini-map in a 200 × 200 pixel square at the
// bottom-left of the screen. It sits on the extra camera that renders that
// view, looking straight down and turned with the player, and keeps one pair
// of markers per registered target under Root: a point where the target is
// while it is near, an arrow pointing at it from the radar's edge while it is
// far. PlayerView shows where the player camera looks, Compass turns with the
// radar camera.
//
// Near and far: the camera is put RadarDistance above each target's own
// height at the player's x and z, so every target is seen from the same
// height; a target is near while that camera's distance to it is below
// RadarDistance × (1 + RadarArrow_Distance), about 0.32 × RadarDistance
// horizontally with the default 0.05.
//
// Without PlayerTarget the radar neither turns nor draws. runtime is the radar
// of the current scene (the last one created).
#pragma once

#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "game/menus/enemy_map.h"
#include "game/menus/radar_target_type.h"
#include "game/menus/radar_type_info.h"

namespace engine {
class Image;
}

namespace game {

class AdventureBehaviour;
class RadarItem;

class RadarSystem : public engine::Behaviour {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;
    static constexpr float kViewportPixels = 200;

    static engine::Ref<RadarSystem> runtime;

    ObjectRef PlayerTarget;
    ObjectRef PlayerCamera;  // unset: the main camera
    float RadarDistance = 50;
    float RadarArrow_Distance = 0.05f;
    engine::Ref<engine::Image> Backgroung;
    ObjectRef PlayerView;
    ObjectRef Compass;
    ObjectRef EnemyTarget;  // template of the far marker
    ObjectRef EnemyPoint;   // template of the near marker
    ObjectRef Root;
    std::vector<game::RadarTypeInfo> RadarTypeInfo;

    void awake() override;
    void fixedUpdate() override;
    void onDestroy() override;

    // Registers a target once; a null item or object does nothing.
    void AddTarget(RadarItem* enemy);
    void AddTarget(engine::SceneObject* enemy) { AddTarget(enemy, RadarTargetType::Simple); }
    void AddTarget(engine::SceneObject* enemy, RadarTargetType type);
    EnemyMap CreateEnemyInfo(RadarTargetType type);
    // The first entry of RadarTypeInfo for the type, else entry 0; nullptr
    // when the array is empty.
    const game::RadarTypeInfo* GetIconInfo(RadarTargetType type) const;
    void OnEnemyDestroy(AdventureBehaviour& obj);
    void RadarDraw();

    // The markers of a registered object, or nullptr.
    const EnemyMap* markersOf(const engine::SceneObject& object) const;
    size_t targetCount() const { return EnemyList.size(); }

    static void reflect(engine::TypeBuilder<RadarSystem>& t);

private:
    struct Entry {
        engine::Ref<engine::SceneObject> target;
        EnemyMap markers;
        int subscription = 0;
    };
    std::vector<Entry> EnemyList;  // in registration order, the order drawn
    void removeEntry(size_t index);
};

}  // namespace game
