// Recorder: where the runtime's services report what a transcript shows
// besides the log (analytics events, opened links, ads shown). Reached
// through World::service<Recorder>(); scripts look back at it for their
// expectations, and the transcript writer listens to it.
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
        m_records.push_back({std::move(kind), std::move(data)});
        auto listeners = m_listeners;
        Record copy = m_records.back();
        for (auto& [id, l] : listeners) l(copy);
    }
    const std::vector<Record>& records() const { return m_records; }
    int addListener(std::function<void(const Record&)> listener) {
        m_listeners.emplace_back(m_nextId, std::move(listener));
        return m_nextId++;
    }
    void removeListener(int id) {
        std::erase_if(m_listeners, [id](const auto& p) { return p.first == id; });
    }

private:
    std::vector<Record> m_records;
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
