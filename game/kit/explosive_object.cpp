/*
 * Collects damage until the hit points run out, then explodes once: it swaps the intact model for
 * the explosion, hurts characters and other explosives in range, and raises a noise. Blast damage
 * falls off with distance and is blocked by scenery. A neighbour that is hurt enough explodes
 * inside the same call, so a chain runs as nested Explode calls, and the exploded flag keeps it
 * finite.
 */
#include "game/kit/explosive_object.h"

#include <algorithm>

#include "engine/components/audio_source.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/kit/first_person_player.h"
#include "game/kit/npc_damage.h"
#include "game/kit/shot_noise.h"

namespace game {

void ExplosiveObject::ApplyDamage(float amount) {
    if (exploded || amount <= 0) return;
    hitPoints = std::max(0.0f, hitPoints - amount);
    if (hitPoints <= 0) Explode();
}

// Kept apart from ApplyDamage so that bulletProof stops shots alone: a neighbour's blast calls
// ApplyDamage directly and can still set this object off.
void ExplosiveObject::ApplyShot(float amount) {
    if (!bulletProof) ApplyDamage(amount);
}

void ExplosiveObject::Explode() {
    if (exploded) return;
    // Set before any damage goes out. A neighbour exploding in the loop below searches for
    // explosives too, and without the flag the two would set each other off without end.
    exploded = true;
    hitPoints = 0;
    if (engine::SceneObject* e = explosion.get()) e->setActive(true);
    if (engine::SceneObject* whole = intact.get()) whole->setActive(false);
    if (auto* source = object().getComponent<engine::AudioSource>(); source && !explosionSound.empty())
        source->PlayOneShot(explosionSound);
    const engine::Vec3 centre = transform().position();
    // Scenery in the line from the centre to `at` takes the blast; bodies
    // (characters, charges) and the two ends' own colliders do not.
    auto shielded = [&](const engine::SceneObject& target, const engine::Vec3& at) {
        for (const engine::RaycastHit& hit : engine::physics::solidHitsBetween(world(), centre, at)) {
            const engine::SceneObject* o = hit.object();
            if (!o || o == &object() || o->isDescendantOf(object()) || o == &target || o->isDescendantOf(target))
                continue;
            // The search goes up through the parents because the collider that was hit may sit on
            // a child, such as a limb, while the component is on the body.
            if (o->getComponentInParent<NpcDamage>() || o->getComponentInParent<FirstPersonPlayer>() ||
                o->getComponentInParent<ExplosiveObject>())
                continue;
            return true;
        }
        return false;
    };
    // Damage falls in a straight line to 0 at the edge: with damage 100 and radius 5, a target 2
    // away takes 60 and one at 5 takes none. The range test comes first, which spares the ray for
    // distant targets and also means a radius of 0 never reaches the division.
    auto share = [&](const engine::Component& target, const engine::Vec3& at) {
        const float d = glm::length(at - centre);
        if (d >= explosionRadius || shielded(target.object(), at)) return 0.0f;
        return explosionDamage * (1 - d / explosionRadius);
    };
    // Characters are measured one unit above their position, for the distance as well as for the
    // shielding line; explosives are measured at their position itself.
    const engine::Vec3 chest(0, 1, 0);
    for (NpcDamage* npc : world().findObjectsOfType<NpcDamage>())
        if (float amount = share(*npc, npc->transform().position() + chest); amount > 0)
            npc->ApplyDamageAt(amount, centre, centre);
    for (FirstPersonPlayer* player : world().findObjectsOfType<FirstPersonPlayer>())
        if (float amount = share(*player, player->transform().position() + chest); amount > 0)
            player->ApplyDamageFrom(amount, centre);
    // A chain: neighbours go off after this one has finished its own work.
    for (ExplosiveObject* other : world().findObjectsOfType<ExplosiveObject>())
        if (other != this && !other->exploded)
            if (float amount = share(*other, other->transform().position()); amount > 0) other->ApplyDamage(amount);
    // Neighbours set off in the loop above have already made their own noise by now, as their
    // Explode ran inside it. The noise scales with the blast: radius 5 passes 30.
    ShotNoise::emit(world(), centre, explosionRadius * 6, nullptr);
}

void ExplosiveObject::reflect(engine::TypeBuilder<ExplosiveObject>& t) {
    t.name("ExplosiveObject")
        .base<engine::Component>()
        .field("hitPoints", &ExplosiveObject::hitPoints)
        .field("explosionRadius", &ExplosiveObject::explosionRadius)
        .field("explosionDamage", &ExplosiveObject::explosionDamage)
        .field("bulletProof", &ExplosiveObject::bulletProof)
        .field("explosion", &ExplosiveObject::explosion)
        .field("intact", &ExplosiveObject::intact)
        .field("explosionSound", &ExplosiveObject::explosionSound)
        .field("exploded", &ExplosiveObject::exploded)
        .op("ApplyDamage", &ExplosiveObject::ApplyDamage)
        .op("Explode", &ExplosiveObject::Explode);
}

}  // namespace game
