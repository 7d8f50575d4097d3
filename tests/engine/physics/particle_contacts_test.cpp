#include "engine/components/particle_system.h"
#include "physics_fixture.h"

namespace {

using engine::ParticleSystem;
using engine::SceneObject;
using engine::Vec3;

// Counts the particles that hit its object, and who shot them.
class Fire : public engine::Behaviour {
public:
    int hits = 0;
    std::string emitter;
    void onParticleCollision(SceneObject& from) override {
        ++hits;
        emitter = from.name();
    }
};

class Particles : public covert_test::PhysicsFixture {
protected:
    // A hose at the origin spraying 20 particles a second along +z at 10
    // units a second, and a fire 5 ahead.
    ParticleSystem& hose(bool collision) {
        auto& ps = object("Hose", Vec3(0)).addComponent<ParticleSystem>();
        ps.emissionRate = 20;
        ps.startSpeed = 10;
        ps.collision = collision;
        return ps;
    }
    Fire& fire() { return box("Fire", Vec3(0, 0, 5), Vec3(2)).object().addComponent<Fire>(); }
};

TEST_F(Particles, ParticlesThatHitAColliderDieAndTellIt) {
    struct Case {
        const char* name;
        bool collision;
        bool triggerOnTheWay;
        bool expectHits;
    };
    const Case cases[] = {
        {"collision on", true, false, true},
        {"collision off", false, false, false},
        {"a trigger on the way is passed through", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeWorld();
        ParticleSystem& ps = hose(c.collision);
        Fire& f = fire();
        if (c.triggerOnTheWay) box("Zone", Vec3(0, 0, 2), Vec3(2), true);
        // 1 s at 60 frames a second: the first particles arrive after 0.4 s.
        for (int i = 0; i < 60; ++i) world->step(1.0f / 60);
        if (!c.expectHits) {
            EXPECT_EQ(f.hits, 0);
            continue;
        }
        EXPECT_NEAR(f.hits, 12, 1);  // those born in the first 0.6 s
        EXPECT_EQ(f.emitter, "Hose");
        // None got through: every live particle is short of the fire's face.
        for (const engine::Particle& p : ps.particles) {
            if (p.age < p.lifetime) {
                EXPECT_LT(p.position.z, 4.0f);
            }
        }
    }
}

TEST_F(Particles, PausedParticlesHitNothing) {
    hose(true);
    Fire& f = fire();
    for (int i = 0; i < 30; ++i) world->step(1.0f / 60);
    int before = f.hits;
    world->time().setTimeScale(0);
    for (int i = 0; i < 60; ++i) world->step(1.0f / 60);
    EXPECT_EQ(f.hits, before);
}

}  // namespace
