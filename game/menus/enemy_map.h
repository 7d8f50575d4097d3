// EnemyMap: the two radar markers of one target, the point shown while it is
// near and the arrow at the edge while it is far. Both live under the radar's
// Root and go with their target.
#pragma once

#include "engine/core/object.h"
#include "engine/reflect/type.h"

namespace game {

struct EnemyMap {
    engine::Ref<engine::SceneObject> EnemyPoint;
    engine::Ref<engine::SceneObject> EnemyArrow;

    static void reflect(engine::RecordBuilder<EnemyMap>& t) {
        t.name("EnemyMap").field("EnemyPoint", &EnemyMap::EnemyPoint).field("EnemyArrow", &EnemyMap::EnemyArrow);
    }
};

}  // namespace game
