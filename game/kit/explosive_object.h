// ExplosiveObject: a thing that blows up when it has taken enough damage
// (shots, another explosion, a planted charge). Exploding shows its
// explosion object, plays its sound, is heard like a shot, and damages every
// character and explosive within explosionRadius, the most at the centre
// and nothing at the edge. A solid wall or floor between the centre and a
// character's chest shields it; other characters and charges do not. It
// explodes once.
#pragma once

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class ExplosiveObject : public engine::Component {
public:
    float hitPoints = 100;
    float explosionRadius = 6;
    float explosionDamage = 150;                 // at the centre
    bool bulletProof = false;                    // only a charge (or a blast) sets it off, not a stray shot
    engine::Ref<engine::SceneObject> explosion;  // switched on when it explodes
    engine::Ref<engine::SceneObject> intact;     // switched off when it explodes
    engine::AudioClip explosionSound;

    // State.
    bool exploded = false;

    void ApplyDamage(float amount);
    // A shot: ignored when bulletProof.
    void ApplyShot(float amount);
    void Explode();

    static void reflect(engine::TypeBuilder<ExplosiveObject>& t);
};

}  // namespace game
