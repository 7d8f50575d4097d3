#include "engine/automation/transcript.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/automation/recorder.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// Microseconds are plenty, and rounding keeps the printed value independent
// of the last bits of the accumulated time.
double stamp(double t) { return std::round(t * 1e6) / 1e6; }

}  // namespace

Transcript::Transcript(World& world, std::ostream& out) : m_world(world), m_out(out) {
    auto write = [this](nlohmann::json line) {
        nlohmann::json out;
        out["frame"] = m_world.time().frameCount();
        out["time"] = stamp(m_world.time().timePrecise());
        for (auto& [k, v] : line.items()) out[k] = v;
        // Log lines may carry a server's bytes; invalid UTF-8 is replaced
        // rather than ending the run.
        m_out << m_world.service<TranscriptMasks>().apply(
                     out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
              << '\n';
        m_out.flush();
    };
    m_logListener = world.log().addListener([write](const LogEntry& e) {
        write({{"kind", "log"}, {"level", std::string(logLevelName(e.level))}, {"text", e.text}});
    });
    m_sceneListener = world.addSceneLoadedListener([write](const std::string& name) {
        write({{"kind", "scene"}, {"name", name}});
    });
    m_recordListener = world.service<Recorder>().addListener([write](const Record& r) {
        nlohmann::json line = {{"kind", r.kind}};
        if (r.data.is_object())
            for (auto& [k, v] : r.data.items()) line[k] = v;
        else
            line["data"] = r.data;
        write(line);
    });
}

Transcript::~Transcript() {
    m_world.log().removeListener(m_logListener);
    m_world.removeSceneLoadedListener(m_sceneListener);
    m_world.service<Recorder>().removeListener(m_recordListener);
}

}  // namespace engine
