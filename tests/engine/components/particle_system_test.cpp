/*
 * The tests step a world and check how many particles live, where they fly and that their spread
 * can be repeated. Emission rate, cap and lifetime are chosen so that births and deaths fall on
 * known steps, which lets counts be compared exactly.
 */
#include "engine/components/particle_system.h"

#include <memory>
#include <vector>

#include "support/world_fixture.h"

namespace {

using engine::ParticleSystem;
using engine::Vec3;

class ParticleSystemTest : public covert_test::WorldFixture {
protected:
    ParticleSystemTest() { makeWorld(); }

    // Takes the world as an argument because the seed test builds worlds of its own.
    ParticleSystem& make(engine::World& w, float emissionRate, int maxParticles) {
        auto& ps = w.createObject("Hose").addComponent<ParticleSystem>();
        ps.emissionRate = emissionRate;
        ps.maxParticles = maxParticles;
        return ps;
    }
};

TEST_F(ParticleSystemTest, EmissionRateFillsUpToMaxParticles) {
    struct Case {
        float rate;
        int max;
        int afterOneSecond;
    };
    // A fraction of a particle is not rounded up: 2.5 per second gives 2 after one second. The cap
    // wins over the rate, as 10 per second with room for 4 shows.
    const Case cases[] = {{10, 1000, 10}, {10, 4, 4}, {2.5f, 1000, 2}, {0, 1000, 0}};
    for (const Case& c : cases) {
        ParticleSystem& ps = make(*world, c.rate, c.max);
        frames(60);
        EXPECT_EQ(ps.particleCount, c.afterOneSecond) << "rate " << c.rate << " max " << c.max;
        EXPECT_EQ(ps.particles.size(), size_t(c.afterOneSecond));
    }
}

TEST_F(ParticleSystemTest, LoweringMaxParticlesShrinksTheSystemAtOnce) {
    ParticleSystem& ps = make(*world, 10, 3);
    frames(60);
    ASSERT_EQ(ps.particleCount, 3);
    // The fire hit by water loses one particle of room per hit.
    ps.maxParticles -= 1;
    // One frame is enough: surplus particles are dropped, not left to live out their time.
    frames(1);
    EXPECT_EQ(ps.particleCount, 2);
    ps.maxParticles = 0;
    frames(1);
    EXPECT_EQ(ps.particleCount, 0);
}

TEST_F(ParticleSystemTest, ParticlesFlyAlongTheForwardDirectionAndLiveOutTheirLifetime) {
    ParticleSystem& ps = make(*world, 1, 100);
    ps.startSpeed = 2;
    ps.startLifetime = 1.5f;
    ps.transform().setPosition({1, 2, 3});
    ps.transform().setEulerAngles({0, 90, 0});  // forward is +x
    // At 1 per second the first particle is born as this step ends, so it has not moved yet. The
    // next 0.5 s at speed 2 carries it 1 unit, from x = 1 to x = 2.
    world->step(1.0f);
    ASSERT_EQ(ps.particleCount, 1);
    world->step(0.5f);
    ASSERT_EQ(ps.particleCount, 1);
    EXPECT_NEAR(glm::distance(ps.particles[0].position, Vec3(2, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(ps.particles[0].velocity, Vec3(2, 0, 0)), 0.0f, 1e-5f);

    // Ends emission only; particles already in the air fly on.
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying);
    world->step(0.5f);  // 1 s old: still alive, and nothing new is born
    EXPECT_EQ(ps.particleCount, 1);
    // Now 1.5 s old, exactly its lifetime, and gone.
    world->step(0.5f);
    EXPECT_EQ(ps.particleCount, 0);
}

TEST_F(ParticleSystemTest, SpreadComesFromTheWorldsSeed) {
    // Each run gets a fresh world, so nothing but the seed can differ between runs.
    auto run = [&](uint64_t seed) {
        engine::WorldOptions o;
        o.log = &log;
        o.types = &types;
        o.seed = seed;
        engine::World w(o);
        ParticleSystem& ps = make(w, 20, 100);
        ps.spreadAngle = 30;
        // Half a second at 20 per second makes the 10 particles expected below.
        for (int i = 0; i < 30; ++i) w.step(1.0f / 60.0f);
        std::vector<Vec3> positions;
        for (const auto& p : ps.particles) {
            positions.push_back(p.position);
            // Every direction lies within the cone around forward (+z).
            EXPECT_GE(glm::normalize(p.velocity).z, std::cos(glm::radians(30.0f)) - 1e-5f);
        }
        return positions;
    };
    std::vector<Vec3> first = run(7);
    EXPECT_EQ(first.size(), 10u);
    // Exact comparison without tolerance: the same seed must give the very same floats.
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

}  // namespace
