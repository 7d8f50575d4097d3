// ParticleWaterCollision: a fire that water puts out. Each water particle
// that hits the fire's collider takes one from the most particles of its
// Fire and Flames systems (children 0 and 1); a system at 0 goes out.
// Once both are out the dark smoke (child 3) clears 5.9 s later and the
// light smoke (child 4) 10.9 s later; a fire tagged "FrontFire" then stops
// blocking the way (its BoxCollider is disabled). So the hits needed are
// the larger of the two systems' starting counts.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/time/routine.h"

namespace game {

class MainScript;

class ParticleWaterCollision : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Fire;
    engine::Ref<engine::SceneObject> Flames;
    engine::Ref<engine::SceneObject> DarkSmoke;
    engine::Ref<engine::SceneObject> LightSmoke;
    int FireParticelCount = 0;
    int FlameParticleCount = 0;
    bool FireOut = false;
    bool FlameOut = false;
    bool ForOnce = false;
    bool OneTime = false;          // carried
    engine::Ref<MainScript> main;  // taken at start

    void start() override;
    void update() override;
    void onParticleCollision(engine::SceneObject& emitter) override;

    engine::Routine SmokeRoutine();

    static void reflect(engine::TypeBuilder<ParticleWaterCollision>& t);
};

}  // namespace game
