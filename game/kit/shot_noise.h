// ShotNoise: a gunshot or a blast, heard by every guard and civilian within
// its radius of where it happened. The shooter itself does not hear it.
#pragma once

#include "engine/core/math.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace game {

struct ShotNoise {
    static void emit(engine::World& world, const engine::Vec3& where, float radius, engine::SceneObject* source);
};

}  // namespace game
