#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    if (m_capacity != 0 && m_entries.size() >= m_capacity)
        m_entries.erase(m_entries.begin(), m_entries.begin() + std::ptrdiff_t(m_entries.size() / 2));
    LogEntry& entry = m_entries.emplace_back();
    entry.level = level;
    entry.text.assign(text);
    entry.frame = m_frame;
    entry.time = m_time;
    if (m_echo) {
        std::string_view prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        std::fprintf(stderr, "%.*s%.*s\n", int(prefix.size()), prefix.data(), int(text.size()), text.data());
    }
    // A listener may write to the log itself (a transcript echoing); copy the
    // entry so the reference survives the vector growing.
    if (!m_listeners.empty()) {
        LogEntry copy = m_entries.back();
        auto listeners = m_listeners;
        for (auto& [id, listener] : listeners) listener(copy);
    }
}

int Log::addListener(Listener listener) {
    int id = m_nextListenerId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::removeListener(int id) {
    std::erase_if(m_listeners, [id](const auto& p) { return p.first == id; });
}

}  // namespace engine
