/*
 * Keeps component types in a name-ordered map and static members in a list, and looks both up by
 * name. It stores pointers to the types and variables, so these must outlive it.
 */
#include "engine/reflect/registry.h"

namespace engine {

void TypeRegistry::addType(const ComponentType& type) {
    // emplace leaves an existing entry alone, so adding the same type again changes nothing.
    auto [it, inserted] = m_types.emplace(type.name, &type);
    COVERT_ASSERT(inserted || it->second == &type, "two component types share one name: " + type.name);
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    auto it = m_types.find(name);
    return it == m_types.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> TypeRegistry::all() const {
    std::vector<const ComponentType*> out;
    for (auto& [name, type] : m_types) out.push_back(type);
    return out;
}

void TypeRegistry::addStaticField(StaticField field) {
    COVERT_ASSERT(findStatic(field.qualifiedName()) == nullptr, "static registered twice: " + field.qualifiedName());
    m_statics.push_back(std::move(field));
}

const StaticField* TypeRegistry::findStatic(std::string_view qualifiedName) const {
    // Compares piecewise, without building a string per entry. The length test comes first and
    // keeps the index of the dot in range.
    for (const StaticField& f : m_statics)
        if (f.className.size() + 1 + f.member.size() == qualifiedName.size() &&
            qualifiedName.starts_with(f.className) && qualifiedName[f.className.size()] == '.' &&
            qualifiedName.substr(f.className.size() + 1) == f.member)
            return &f;
    return nullptr;
}

}  // namespace engine
