/*
 * Walks from a skinned renderer's object up through its parents to the player that poses it, then
 * takes the clips to show from that player. Each query repeats the walk and keeps no result, so a
 * changed parent or player shows at the next call.
 */
#include "engine/components/mesh_renderer.h"

#include "engine/components/animation.h"
#include "engine/components/animator.h"
#include "engine/components/pose.h"
#include "engine/scene/scene_object.h"

namespace engine {

void SkinnedMeshRenderer::findSource(const Animator*& animator, const Animation*& animation) const {
    animator = nullptr;
    animation = nullptr;
    // The model usually sits on a child of the object that the game's
    // behaviours drive, so the players are looked for upwards.
    for (const SceneObject* o = &object(); o; o = o->parent()) {
        const Animator* a = o->getComponent<Animator>();
        const Animation* legacy = o->getComponent<Animation>();
        if (a && a->enabled() && !a->currentState.empty()) {
            animator = a;
            return;
        }
        // Reached when this object's Animator is absent, disabled or without a state. The
        // Animation is taken even if it is disabled.
        if (legacy) {
            animation = legacy;
            return;
        }
        // An idle Animator still ends the search, so players further up are not consulted.
        if (a) {
            animator = a;
            return;
        }
    }
}

const Animator* SkinnedMeshRenderer::poseAnimator() const {
    const Animator* a;
    const Animation* b;
    findSource(a, b);
    return a;
}

const Animation* SkinnedMeshRenderer::poseAnimation() const {
    const Animator* a;
    const Animation* b;
    findSource(a, b);
    return b;
}

ClipBlend SkinnedMeshRenderer::clipBlend() const {
    const Animator* a;
    const Animation* b;
    findSource(a, b);
    if (a) return a->clipBlend();
    if (b) return b->clipBlend();
    return {};
}

}  // namespace engine
