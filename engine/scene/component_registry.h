// ComponentRegistry: the enabled components of one type, kept by the world's
// lifecycle, so that a system serving them (the collision world's particle
// test, say) visits those and never the rest of the scene.
//
// A component is in the registries of its type and of the types it derives
// from from the moment its onEnable is due until its onDisable: enabling
// adds it, disabling, deactivating and destroying remove it. Entries are in
// the order the components were enabled. World::registry<T>() makes one on
// first use; made while the scene is running, it starts with the enabled
// components in tree order.
//
// Passes go by index: a callback may enable more (they are appended and
// visited by the same pass) or disable some (their entries read as null
// until the world compacts the registry at the end of the frame).
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class ComponentType;

class ComponentRegistry {
public:
    ComponentRegistry(const ComponentType& type, uint32_t bit) : m_type(&type), m_bit(bit) {}
    virtual ~ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    const ComponentType& type() const { return *m_type; }
    // Entries, holes included; at(i) is null for a component removed since
    // the last compaction.
    size_t size() const { return m_items.size(); }
    Component* at(size_t i) const { return m_items[i]; }
    // Components in the registry now.
    size_t count() const { return m_items.size() - m_holes; }

private:
    friend class World;
    void add(Component& c);
    void remove(Component& c);
    void compact();

    const ComponentType* m_type;
    uint32_t m_bit;  // the component's membership bit (Component::m_registries)
    std::vector<Component*> m_items;
    std::unordered_map<const Component*, size_t> m_index;
    size_t m_holes = 0;
};

// The same, typed: what World::registry<T>() hands out.
template <class T>
class ComponentRegistryOf final : public ComponentRegistry {
public:
    using ComponentRegistry::ComponentRegistry;
    T* at(size_t i) const { return static_cast<T*>(ComponentRegistry::at(i)); }
};

}  // namespace engine
