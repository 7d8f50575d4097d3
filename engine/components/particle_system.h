// ParticleSystem: a stream of point particles shot along the object's
// forward direction, simulated in world space so a collision world can test
// them against colliders (and deliver onParticleCollision to what they hit).
//
// Each frame (update, game time), in this order:
//   1. every particle ages by deltaTime; those past their lifetime go;
//   2. the rest fall by gravity × gravityModifier and move by their velocity;
//   3. while emitting, emissionRate particles a second are born at the
//      object's position, heading along its forward direction within a cone
//      of spreadAngle, at startSpeed;
//   4. the oldest particles beyond maxParticles go (lowering maxParticles
//      shrinks the system at once).
// Directions come from the world's seeded random source, so a run repeats
// exactly. Enabling the system with playOnAwake starts it emitting.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

// How a renderer lays particles over what is behind them: Alpha covers it by
// each particle's alpha (smoke, water, dust); Additive adds their colour to
// it, so overlapping particles burn brighter and nothing darkens (fire,
// flames, sparks, flashes).
enum class ParticleBlendMode { Alpha, Additive };

template <>
struct EnumNames<ParticleBlendMode> {
    static std::vector<std::pair<std::string, int>> names() { return {{"Alpha", 0}, {"Additive", 1}}; }
};

struct Particle {
    Vec3 position{0};  // world space
    Vec3 velocity{0};  // units per second
    float age = 0;     // seconds since birth
    float lifetime = 0;

    static void reflect(RecordBuilder<Particle>& t) {
        t.name("Particle")
            .field("position", &Particle::position)
            .field("velocity", &Particle::velocity)
            .field("age", &Particle::age)
            .field("lifetime", &Particle::lifetime);
    }
};

class ParticleSystem : public Component {
public:
    static constexpr float kGravity = 9.81f;

    // Configuration (scene data; the game also lowers maxParticles).
    int maxParticles = 1000;
    float startSpeed = 5;     // units per second
    float startLifetime = 5;  // seconds
    float startSize = 1;      // for drawing
    Color startColor;         // for drawing
    float emissionRate = 10;  // particles per second
    float spreadAngle = 0;    // degrees off forward, 0: a straight jet
    float gravityModifier = 0;
    bool playOnAwake = true;
    // Whether a collision world tests these particles against colliders.
    bool collision = false;
    // For drawing.
    ParticleBlendMode blendMode = ParticleBlendMode::Alpha;

    // State, rewritten by the system.
    bool isPlaying = false;  // started and not stopped
    bool emitting = false;   // new particles are being born
    int particleCount = 0;
    std::vector<Particle> particles;  // oldest first

    // Starts emitting.
    void Play();
    // Stops emitting; the particles alive live out their lifetime.
    void Stop();
    // Stops emitting and removes every particle.
    void Clear();
    // Adds `count` particles now (up to maxParticles), playing or not.
    void Emit(int count);
    // A collision world calls this for a particle that hit something; it
    // goes at the next frame's step.
    void killParticle(size_t index);

    void onEnable() override;
    void update() override;

    static void reflect(TypeBuilder<ParticleSystem>& t);

private:
    void emitOne();
    void trimToMax();

    double m_emitDebt = 0;  // fractional particles owed by the emission rate
};

}  // namespace engine
