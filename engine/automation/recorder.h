// Recorder: where the runtime's services report what a transcript shows
// besides the log (analytics events, opened links, ads shown). Reached
// through World::service<Recorder>(); scripts look back at it for their
// expectations, and the transcript writer listens to it.
//
// Like the log, it keeps records only for whoever reads them back: all of
// them by default (tests), those since the last mark in a script (the runner
// clears it at each mark), none in a run nobody reads back. Listeners hear
// every record either way.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct Record {
    std::string kind;     // "event", "link", "ad", ...
    nlohmann::json data;  // its members
};

class Recorder {
public:
    void record(std::string kind, nlohmann::json data) {
        if (!m_keep && m_listeners.empty()) return;
        // The listeners get their own copy: one may record in turn, which
        // moves the kept records.
        Record record{std::move(kind), std::move(data)};
        if (m_keep) m_records.push_back(record);
        auto listeners = m_listeners;
        for (auto& [id, l] : listeners) l(record);
    }
    // The records kept, oldest first. Valid until the next record or clear.
    const std::vector<Record>& records() const { return m_records; }
    // Whether records are kept for records() at all (on by default).
    void setKeeping(bool keep) {
        m_keep = keep;
        if (!keep) clear();
    }
    // Forgets the records kept so far (their memory too).
    void clear() { std::vector<Record>().swap(m_records); }
    int addListener(std::function<void(const Record&)> listener) {
        m_listeners.emplace_back(m_nextId, std::move(listener));
        return m_nextId++;
    }
    void removeListener(int id) {
        std::erase_if(m_listeners, [id](const auto& p) { return p.first == id; });
    }

private:
    std::vector<Record> m_records;
    bool m_keep = true;
    std::vector<std::pair<int, std::function<void(const Record&)>>> m_listeners;
    int m_nextId = 1;
};

// Values a transcript writes under a stable name instead (a local server's
// address with its free port becomes ${HTTP}).
class TranscriptMasks {
public:
    void add(std::string value, std::string placeholder) {
        if (!value.empty()) m_masks.emplace_back(std::move(value), std::move(placeholder));
    }
    std::string apply(std::string text) const {
        for (const auto& [value, placeholder] : m_masks) {
            for (size_t at = text.find(value); at != std::string::npos; at = text.find(value, at + placeholder.size()))
                text.replace(at, value.size(), placeholder);
        }
        return text;
    }

private:
    std::vector<std::pair<std::string, std::string>> m_masks;
};

}  // namespace engine
