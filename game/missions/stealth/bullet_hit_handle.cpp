/*
 * Logs each collision reported to its component and reads nothing from it, so it needs no scene
 * setup.
 */
#include "game/missions/stealth/bullet_hit_handle.h"

#include "engine/core/log.h"

namespace game {

void BulletHitHandle::onCollisionEnter(const engine::Collision&) { log().info("Bullet Hit"); }

void BulletHitHandle::reflect(engine::TypeBuilder<BulletHitHandle>& t) {
    t.name("BulletHitHandle").base<engine::Component>();
}

}  // namespace game
