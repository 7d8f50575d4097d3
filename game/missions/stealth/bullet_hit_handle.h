// BulletHitHandle: logs "Bullet Hit" whenever its object collides.
#pragma once

#include "engine/scene/component.h"

namespace game {

class BulletHitHandle : public engine::Component {
public:
    void onCollisionEnter(const engine::Collision&) override;

    static void reflect(engine::TypeBuilder<BulletHitHandle>& t);
};

}  // namespace game
