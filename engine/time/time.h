// Time as the world keeps it. Frames and fixed steps are separate phases with
// separate deltas: deltaTime() is the frame's, fixedDeltaTime() the step's.
//
// Game time is scaled by timeScale (0 freezes game time, game-time waits and
// fixed steps, while frames still run with a zero delta); unscaled time always
// advances by the frame step the front end gives.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    float time() const { return float(m_time); }
    double timePrecise() const { return m_time; }
    float deltaTime() const { return m_deltaTime; }
    float unscaledTime() const { return float(m_unscaledTime); }
    double unscaledTimePrecise() const { return m_unscaledTime; }
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    float timeScale() const { return m_timeScale; }
    void setTimeScale(float scale) { m_timeScale = scale < 0 ? 0 : scale; }
    float fixedDeltaTime() const { return m_fixedDeltaTime; }
    // Values at or below zero are ignored.
    void setFixedDeltaTime(float step) {
        if (step > 0) m_fixedDeltaTime = step;
    }
    double fixedTime() const { return m_fixedTime; }
    // Frames begun so far; the first frame is frame 1.
    int64_t frameCount() const { return m_frameCount; }
    bool inFixedStep() const { return m_inFixedStep; }

private:
    friend class World;
    double m_time = 0;
    double m_unscaledTime = 0;
    double m_fixedTime = 0;
    double m_fixedAccumulator = 0;
    float m_deltaTime = 0;
    float m_unscaledDeltaTime = 0;
    float m_timeScale = 1;
    float m_fixedDeltaTime = 0.02f;
    int64_t m_frameCount = 0;
    bool m_inFixedStep = false;
};

}  // namespace engine
