// Log: plain text lines with a level, written to standard error and kept for
// tests, scripts and transcripts.
//
// The log is owned by whoever runs the game (the front end, a test) and handed
// to the subsystems that write to it; nothing reaches it through a global.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view logLevelName(LogLevel level);

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;
    int64_t frame = 0;  // the frame counter when the line was written
    double time = 0.0;  // game time when the line was written
};

class Log {
public:
    using Listener = std::function<void(const LogEntry&)>;

    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // Where the lines go besides the kept list. Standard error is on by
    // default; tests turn it off to keep their output readable.
    void setEchoToStderr(bool echo) { m_echo = echo; }

    // Called for every line after it is kept; returns an id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);

    // The clock stamped on each entry; the world sets it every frame.
    void setClock(int64_t frame, double time) {
        m_frame = frame;
        m_time = time;
    }

    // Every line kept so far, oldest first. Valid until the next write.
    const std::vector<LogEntry>& entries() const { return m_entries; }
    // How many lines to keep (0, the default: all of them, as scripts and
    // tests need). A long interactive session sets a bound; the oldest half
    // is dropped when it is reached.
    void setCapacity(size_t lines) { m_capacity = lines; }
    void clear() { m_entries.clear(); }

private:
    std::vector<LogEntry> m_entries;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextListenerId = 1;
    bool m_echo = true;
    size_t m_capacity = 0;
    int64_t m_frame = 0;
    double m_time = 0.0;
};

}  // namespace engine
