/*
 * Keeps component pointers in insertion order beside a map from component to slot; removal nulls
 * the slot, so other indices stay valid until compaction closes the gaps and rewrites the map.
 */
#include "engine/scene/component_registry.h"

namespace engine {

void ComponentRegistry::add(Component& c) {
    auto [it, added] = m_index.try_emplace(&c, m_items.size());
    if (added) m_items.push_back(&c);
}

void ComponentRegistry::remove(Component& c) {
    auto it = m_index.find(&c);
    if (it == m_index.end()) return;
    m_items[it->second] = nullptr;
    m_index.erase(it);
    ++m_holes;
}

void ComponentRegistry::compact() {
    if (m_holes == 0) return;
    size_t out = 0;
    for (Component* c : m_items) {
        if (!c) continue;
        m_index[c] = out;
        m_items[out++] = c;
    }
    m_items.resize(out);
    m_holes = 0;
}

}  // namespace engine
