/*
 * Sends one line of text to standard error, the kept list and the listeners, in that order. The
 * entry is stamped with the frame and time last set on the log, so the clock must be set before
 * the writes it should mark.
 */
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
    if (m_echo) {
        std::string_view prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        std::fprintf(stderr, "%.*s%.*s\n", int(prefix.size()), prefix.data(), int(text.size()), text.data());
    }
    // With nobody to read the entry, the text is not even copied.
    if (!m_keep && m_listeners.empty()) return;
    // The listeners get their own copy: one may write to the log itself (a
    // transcript echoing), which moves the kept lines.
    LogEntry entry{level, std::string(text), m_frame, m_time};
    if (m_keep) m_entries.push_back(entry);
    if (!m_listeners.empty()) {
        // A listener may add or remove listeners while it runs, so the loop walks a copy; one
        // removed meanwhile still hears this line.
        auto listeners = m_listeners;
        for (auto& [id, listener] : listeners) listener(entry);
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
