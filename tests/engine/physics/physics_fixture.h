// A world for collision tests: one fixed step per frame, shape helpers, and a
// behaviour that writes every contact call it gets to a shared list.
#pragma once

#include <string>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "support/world_fixture.h"

namespace covert_test {

// Appends "Receiver enter Other" (trigger) or "Receiver hit Other" (contact)
// and so on to `calls`.
class ContactLog : public engine::Behaviour {
public:
    std::vector<std::string>* calls = nullptr;

    void onTriggerEnter(engine::Collider& c) override { add("enter", c.object()); }
    void onTriggerStay(engine::Collider& c) override { add("stay", c.object()); }
    void onTriggerExit(engine::Collider& c) override { add("exit", c.object()); }
    void onCollisionEnter(const engine::Collision& c) override { add("hit", c.object()); }
    void onCollisionStay(const engine::Collision& c) override { add("touch", c.object()); }
    void onCollisionExit(const engine::Collision& c) override { add("part", c.object()); }

private:
    void add(const char* what, const engine::SceneObject& other) {
        if (calls) calls->push_back(object().name() + " " + what + " " + other.name());
    }
};

class PhysicsFixture : public WorldFixture {
protected:
    static constexpr float kStep = 0.02f;  // the world's default fixed step

    PhysicsFixture() { makeWorld(); }

    // One frame holding exactly one fixed step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world->step(kStep);
    }

    engine::PhysicsWorld& physics() { return engine::PhysicsWorld::of(*world); }

    engine::SceneObject& object(const std::string& name, engine::Vec3 position, engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = world->createObject(name, parent);
        o.transform().setPosition(position);
        return o;
    }
    engine::BoxCollider& box(const std::string& name, engine::Vec3 position, engine::Vec3 size = engine::Vec3(1),
                             bool trigger = false) {
        engine::SceneObject& o = object(name, position);
        auto& b = o.addComponent<engine::BoxCollider>();
        b.setSize(size);
        b.setIsTrigger(trigger);
        return b;
    }
    ContactLog& logContacts(engine::SceneObject& o) {
        auto& l = o.addComponent<ContactLog>();
        l.calls = &calls;
        return l;
    }
    engine::Rigidbody& kinematic(engine::SceneObject& o) {
        auto& rb = o.addComponent<engine::Rigidbody>();
        rb.isKinematic = true;
        return rb;
    }

    std::vector<std::string> takeCalls() {
        std::vector<std::string> out = std::move(calls);
        calls.clear();
        return out;
    }

    std::vector<std::string> calls;
};

}  // namespace covert_test
