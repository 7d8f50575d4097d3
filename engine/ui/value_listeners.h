// Run-time listeners that receive a widget's new value (a toggle's bool, a
// slider's float, a scroll view's position). Scene files bind calls with
// fixed arguments on the widget's SceneEvent; code that needs the value adds
// one of these.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class ValueListeners {
public:
    // The id removes it again.
    int add(std::function<void(T)> listener) {
        int id = m_nextId++;
        m_listeners.emplace_back(id, std::move(listener));
        return id;
    }
    void remove(int id) {
        std::erase_if(m_listeners, [id](const auto& p) { return p.first == id; });
    }
    void clear() { m_listeners.clear(); }
    size_t size() const { return m_listeners.size(); }

    // Calls each in the order added; a listener may add or remove others
    // (the change applies from the next notify).
    void notify(T value) const {
        auto listeners = m_listeners;
        for (auto& [id, listener] : listeners) listener(value);
    }

private:
    std::vector<std::pair<int, std::function<void(T)>>> m_listeners;
    int m_nextId = 1;
};

}  // namespace engine
