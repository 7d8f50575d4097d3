// Builds object trees from documents of the scene format
// (docs/scene-format.md). Everything is checked before anything goes live:
// an unknown component type or field, a value of the wrong type, a reference
// that does not resolve, or an array of the wrong length is an error naming
// the file, the object path and the field, and nothing of the document is
// built.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/scene_object.h"

namespace engine {

class Assets;
class TypeRegistry;
class World;

class SceneLoader {
public:
    SceneLoader(World& world, const TypeRegistry& types, Assets* assets);

    // Builds detached trees from `document`; `file` names it in messages.
    // On failure `roots` is left empty and `errors` says why, one line each.
    bool build(const nlohmann::json& document, const std::string& file,
               std::vector<std::unique_ptr<SceneObject>>& roots, std::vector<std::string>& errors);

private:
    World& m_world;
    const TypeRegistry& m_types;
    Assets* m_assets;
};

}  // namespace engine
