// TypeRegistry: component types by the names scene files use, and the
// class-wide (static) members that scripts may read and write.
//
// Whoever runs the game builds one registry (engine types, then the game's)
// and hands it to the world. It does not change while the world runs.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

struct StaticField {
    std::string className;
    std::string member;
    const TypeDesc* type = nullptr;
    void* address = nullptr;
    std::string qualifiedName() const { return className + "." + member; }
};

class TypeRegistry {
public:
    template <class T>
    const ComponentType& add() {
        const ComponentType& type = componentType<T>();
        addType(type);
        return type;
    }
    void addType(const ComponentType& type);

    // nullptr when no type has that name.
    const ComponentType* find(std::string_view name) const;
    std::vector<const ComponentType*> all() const;

    template <class T>
    void addStatic(std::string className, std::string member, T* address) {
        addStaticField({std::move(className), std::move(member), &typeDescOf<T>(), address});
    }
    void addStaticField(StaticField field);
    // "Class.member"; nullptr when not registered.
    const StaticField* findStatic(std::string_view qualifiedName) const;
    const std::vector<StaticField>& statics() const { return m_statics; }

private:
    std::map<std::string, const ComponentType*, std::less<>> m_types;
    std::vector<StaticField> m_statics;
};

}  // namespace engine
