// One seeded random source, so headless runs repeat exactly. Owned by the
// world; seed it with --seed.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static constexpr uint64_t kDefaultSeed = 12345;

    explicit Random(uint64_t seed = kDefaultSeed) { setSeed(seed); }
    void setSeed(uint64_t seed) { m_state = seed * 0x9E3779B97F4A7C15ull + 1; }

    // xorshift64*: the next 32 bits.
    uint32_t next() {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return uint32_t((m_state * 0x2545F4914F6CDD1Dull) >> 32);
    }
    // Uniform in [0, 1).
    float value() { return float(next()) / 4294967296.0f; }
    // Uniform in [lo, hi) for floats.
    float range(float lo, float hi) { return lo + (hi - lo) * value(); }
    // Uniform integer in [lo, hi); lo when hi <= lo.
    int range(int lo, int hi) { return hi <= lo ? lo : lo + int(next() % uint32_t(hi - lo)); }

private:
    uint64_t m_state = 0;
};

}  // namespace engine
