/*
 * Moves a character along its own forward direction and matches its capsule, speed and animation
 * to the posture flags in StaticVariables. Enabling makes the first-person body kinematic through
 * holdBody, and disabling gives it back. An update turns the character first, then steps along the
 * new heading; fallSpeed, positive downwards and kept between updates, supplies the vertical part
 * of the same Move. Without the controls, or once the level is complete, the input counts as 0
 * while gravity and animation go on.
 */
#include "game/kit/third_person_runner.h"

#include <algorithm>

#include "engine/components/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "game/kit/first_person_player.h"
#include "game/state/static_variables.h"

namespace game {

using SV = StaticVariables;

namespace {

struct Posture {
    float height;
    float radius;
    engine::Vec3 center;
};
// The same shapes the opponents take in the zones.
constexpr Posture kStanding{1.8f, 0.4f, {0, 0.9f, 0}};
// Half the height below the centre puts the bottom at 0.55 - 0.5 = 0.05, close to the 0 where the
// standing capsule ends (0.9 - 0.9).
constexpr Posture kCrouching{1.0f, 0.5f, {0, 0.55f, 0}};
constexpr Posture kProne{0.1f, 0.4f, {0, 0.35f, 0}};

// Runs in every update that has a controller, so a setter is called only for a value that really
// changes.
void shape(engine::CharacterController& c, const Posture& p) {
    if (c.height() != p.height) c.setHeight(p.height);
    if (c.radius() != p.radius) c.setRadius(p.radius);
    if (c.center() != p.center) c.setCenter(p.center);
}

}  // namespace

void ThirdPersonRunner::onEnable() {
    holdBody(true);
    // Nothing else writes the keys' help, so once is enough.
    for (engine::Ref<engine::Text>& ref : keysHelp)
        if (engine::Text* help = ref.get()) help->text = keys;
}
void ThirdPersonRunner::onDisable() { holdBody(false); }

// m_holding records that this component made the body kinematic. A body that was kinematic already
// is left out of it, so disabling the runner does not set free a body that something else holds.
void ThirdPersonRunner::holdBody(bool held) {
    engine::SceneObject* body = firstPersonBody.get();
    auto* rb = body ? body->getComponent<engine::Rigidbody>() : nullptr;
    if (!rb) return;
    if (held && !rb->isKinematic) {
        rb->isKinematic = true;
        m_holding = true;
    } else if (!held && m_holding) {
        rb->isKinematic = false;
        m_holding = false;
    }
}

void ThirdPersonRunner::update() {
    // The mission turns the first-person crosshair on with the controls; the
    // race has no use for it.
    if (engine::SceneObject* body = firstPersonBody.get())
        if (auto* player = body->getComponent<FirstPersonPlayer>()) player->crosshairEnabled = false;
    for (engine::Ref<engine::SceneObject>& ref : hiddenWhileRunning)
        if (engine::SceneObject* hud = ref.get(); hud && hud->activeSelf()) hud->setActive(false);
    auto* controller = object().getComponent<engine::CharacterController>();
    if (!controller) return;
    float dt = time().deltaTime();
    bool running = SV::CanControl && !SV::LevelComplete;
    const engine::Input& input = world().input();
    // Pulling back gives 0, not a backward run.
    float forward = running ? std::max(0.0f, input.axis("Vertical")) : 0.0f;
    float turn = running ? input.axis("Horizontal") : 0.0f;
    if (turn != 0) transform().rotate({0, turn * turnSpeed * dt, 0});

    // Prone wins when both flags are set, here and in the speed below.
    const Posture& posture = SV::IsPlayerProne ? kProne : SV::IsPlayerCrouch ? kCrouching : kStanding;
    shape(*controller, posture);
    float speed = SV::IsPlayerProne ? proneSpeed : SV::IsPlayerCrouch ? crouchSpeed : runSpeed;

    if (SV::IsPlayerJump && running) {
        // Set rather than added to, so the rise stays steady for as long as the flag is on. With
        // the defaults, gravity then needs 4 / 20 = 0.2 seconds to use up the lift.
        fallSpeed = -jumpLift;
    } else {
        fallSpeed += gravity * dt;
    }
    engine::Vec3 heading = transform().forward();
    // Flattened and normalized again, so a tilted character neither climbs by running nor loses
    // ground speed.
    heading.y = 0;
    engine::Vec3 motion = engine::math::normalizeSafe(heading) * (forward * speed * dt);
    motion.y = -fallSpeed * dt;
    controller->Move(motion);
    // Only a downward speed is cleared. A lift that has just begun, while the capsule still counts
    // as grounded, has a negative fallSpeed and must survive.
    if (controller->isGrounded() && fallSpeed > 0) fallSpeed = 0;

    if (auto* a = object().getComponent<engine::Animator>()) {
        bool moving = forward > 0;
        a->SetBool("IsIdle", !moving);
        a->SetBool("IsSprint", moving && !SV::IsPlayerProne && !SV::IsPlayerCrouch);
        a->SetBool("IsProneForward", SV::IsPlayerProne);
        a->SetBool("IsCrouchWalk", SV::IsPlayerCrouch);
        a->SetBool("IsJump", SV::IsPlayerJump);
    }
}

void ThirdPersonRunner::reflect(engine::TypeBuilder<ThirdPersonRunner>& t) {
    t.name("ThirdPersonRunner")
        .base<engine::Component>()
        .field("runSpeed", &ThirdPersonRunner::runSpeed)
        .field("crouchSpeed", &ThirdPersonRunner::crouchSpeed)
        .field("proneSpeed", &ThirdPersonRunner::proneSpeed)
        .field("turnSpeed", &ThirdPersonRunner::turnSpeed)
        .field("jumpLift", &ThirdPersonRunner::jumpLift)
        .field("gravity", &ThirdPersonRunner::gravity)
        .field("firstPersonBody", &ThirdPersonRunner::firstPersonBody)
        .field("hiddenWhileRunning", &ThirdPersonRunner::hiddenWhileRunning)
        .field("keysHelp", &ThirdPersonRunner::keysHelp)
        .field("keys", &ThirdPersonRunner::keys)
        .field("fallSpeed", &ThirdPersonRunner::fallSpeed);
}

}  // namespace game
