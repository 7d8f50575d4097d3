// GuardCombat: a guard that fights back. While the mission is played it
// looks for the player every frame: within viewDistance (shorter while the
// player crouches, and in the dark by lightLevel), inside a cone of
// viewAngle degrees either side of where it faces, and with nothing solid
// between its eyes and the player (a ray cast, only once the first two
// hold). It also hears shots (ShotNoise) and feels hits.
//
//   Patrol  walking its route (the patrol on its object does that)
//   Alert   heard or hit without seeing: stops, turns to the sound
//   Combat  sees the player: faces, shoots every fireInterval with a hit
//           chance falling from hitChanceNear (at nearDistance) to
//           hitChanceFar (at viewDistance), closes in beyond keepDistance,
//           or, hurt below half, backs off to the nearest "Cover" object
//   Search  lost sight: walks to where the player was last seen
// After loseTime seconds without seeing the player it goes back to Patrol:
// its route's walker is enabled again and carries on from its waypoint.
#pragma once

#include <cstdint>

#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class FirstPersonPlayer;

enum class GuardState { Patrol, Alert, Combat, Search };

class GuardCombat : public engine::Component {
public:
    float viewDistance = 18;
    float viewAngle = 55;  // degrees either side of straight ahead
    float crouchFactor = 0.55f;
    float lightLevel = 1;  // 0 dark .. 1 lit: scales the view distance
    float eyeHeight = 1.6f;
    float turnSpeed = 270;  // degrees per second
    float moveSpeed = 2.5f;
    float keepDistance = 9;
    float loseTime = 6;
    float fireInterval = 0.9f;
    float damage = 9;
    float nearDistance = 4;
    float hitChanceNear = 0.85f;
    float hitChanceFar = 0.15f;
    float reactionTime = 0.4f;  // first shot after first sight
    engine::Ref<engine::SceneObject> muzzleFlash;
    engine::AudioClip fireSound;

    // State.
    GuardState state = GuardState::Patrol;
    bool seesPlayer = false;
    int shotsFired = 0;
    engine::Vec3 lastKnown{0};

    // A shot or blast heard at `where`.
    void HearShot(const engine::Vec3& where);

    // What perception costs; the benchmark reads them.
    static inline uint64_t conesChecked = 0;
    static inline uint64_t raysCast = 0;

    // True when the player's body is seen now (cone, then ray).
    bool canSee(const FirstPersonPlayer& player);

    void start() override;
    void update() override;
    void onDisable() override;

    static void reflect(engine::TypeBuilder<GuardCombat>& t);

private:
    FirstPersonPlayer* player();
    void turnTowards(const engine::Vec3& point, float dt);
    void moveTowards(const engine::Vec3& point, float dt);
    void shoot(FirstPersonPlayer& target, float distance);
    void setPatrol(bool on);
    engine::Ref<FirstPersonPlayer> m_player;
    double m_lastSeen = -1;
    double m_alertSince = -1;
    double m_nextShot = 0;
    double m_flashUntil = -1;
    int m_hitsSeen = 0;
    engine::Vec3 m_heardAt{0};
};

}  // namespace game

template <>
struct engine::EnumNames<game::GuardState> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"Patrol", 0}, {"Alert", 1}, {"Combat", 2}, {"Search", 3}};
    }
};
