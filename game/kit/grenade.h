// Grenade: a hand grenade, from the off-hand throw of the WeaponHolder
// (the "Grenade" template) to its blast.
//
//   held    in the thrower's hand: it goes where its parent takes it, and
//           its fuse has not started
//   thrown  Throw() lets go: each fixed step it falls by gravity and moves
//           by its velocity, as a sphere of `radius` swept through the
//           solid colliders (triggers and the thrower's own body are passed
//           through). What it meets turns it back: the speed into the
//           surface is kept as `bounciness` of itself, the speed along it
//           loses `friction` times the blow (so it skids and rolls to a
//           stop). Slower than restSpeed on a floor it rests. Its first
//           child (the body that is drawn) tumbles as it goes, and a real
//           bounce plays the clip of its AudioSource.
//   blast   fuseTime seconds of game time after the throw (paused time does
//           not count) the ExplosiveObject on its object explodes: its
//           damage, sound, effect and noise are the explosive's. A blast
//           that reaches it sooner (another explosion, a shot) sets it off
//           then. lingerTime seconds later the object goes, once its effect
//           has played out.
#pragma once

#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace game {

class Grenade : public engine::Behaviour {
public:
    float fuseTime = 2.5f;
    float radius = 0.04f;
    float bounciness = 0.35f;  // share of the speed into a surface it leaves with
    float friction = 0.4f;     // speed along a surface lost per unit of the blow
    float restSpeed = 0.25f;   // metres a second
    float lingerTime = 3;
    float spin = 1;                // how fast the body tumbles, 1 as if rolling
    engine::AudioClip throwSound;  // as it leaves the hand

    // State.
    bool thrown = false;
    bool resting = false;
    bool exploded = false;
    int bounces = 0;
    engine::Vec3 velocity{0};
    engine::Ref<engine::SceneObject> thrower;

    // Lets go of the grenade where it is, flying at `launch` and passing
    // through `body`'s colliders (may be null). `from` is where the hand
    // swung from (the thrower's eye): a wall between it and the grenade
    // stops the grenade on the near side, so it never starts behind a
    // wall the thrower stands against. Plays throwSound. A second call
    // does nothing.
    void Throw(const engine::Vec3& from, const engine::Vec3& launch, engine::SceneObject* body);
    // Sets it off now (the fuse's end, or a script).
    void Detonate();

    void fixedUpdate() override;
    void update() override;

    static void reflect(engine::TypeBuilder<Grenade>& t);

private:
    // The nearest solid collider the sphere meets moving from `at` by
    // `move`, past the thrower's body and the grenade's own object.
    bool sweep(const engine::Vec3& at, const engine::Vec3& move, float& outDistance, engine::Vec3& outNormal);
    // Lifts `at` out of a floor the sphere has sunk into and turns the
    // velocity as a bounce would; false when it is clear of any floor.
    bool settle(engine::Vec3& at);
    void bounce(const engine::Vec3& normal);
    void tumble(const engine::Vec3& moved);
    double m_fuseAt = 0;
    double m_goneAt = 0;
};

}  // namespace game
