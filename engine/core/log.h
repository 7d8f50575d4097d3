// Log: plain text lines with a level, written to standard error, handed to
// listeners (transcripts) and kept for tests and scripts.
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

    // The lines kept, oldest first. Valid until the next write or clear.
    const std::vector<LogEntry>& entries() const { return m_entries; }
    // Whether lines are kept for entries() at all. On by default: tests read
    // the log back. A run that nobody reads back (headless play, the window)
    // turns it off, so a session of any length holds no lines; a script
    // keeps those since its last mark (clear()). Listeners hear every line
    // either way, so a transcript misses nothing.
    void setKeeping(bool keep) {
        m_keep = keep;
        if (!keep) clear();
    }
    // Forgets the lines kept so far (their memory too).
    void clear() { std::vector<LogEntry>().swap(m_entries); }

private:
    std::vector<LogEntry> m_entries;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextListenerId = 1;
    bool m_echo = true;
    bool m_keep = true;
    int64_t m_frame = 0;
    double m_time = 0.0;
};

}  // namespace engine
