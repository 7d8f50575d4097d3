// Transcript: one JSON object a line for every log line, scene load and
// recorded service event of a run, stamped with the frame and game time.
// Headless runs are deterministic, so the same script and data give the same
// transcript byte for byte.
#pragma once

#include <ostream>

namespace engine {

class World;

class Transcript {
public:
    // Writes to `out` (which must outlive the transcript) from now on.
    Transcript(World& world, std::ostream& out);
    ~Transcript();
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

private:
    World& m_world;
    std::ostream& m_out;
    int m_logListener = 0;
    int m_sceneListener = 0;
    int m_recordListener = 0;
};

}  // namespace engine
