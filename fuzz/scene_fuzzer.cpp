// Scene and template files: the input is written as a scene and as a
// template of an asset folder that also holds the game's own templates, then
// loaded through the world as a scene load and instantiated as a template.
//
// Besides not crashing, a load that succeeds must have built only finite
// numbers: an infinite position or speed would go on to the collision world
// and the behaviours as if it were a place.
#include <cmath>
#include <map>

#include "engine/core/object.h"
#include "engine/reflect/type.h"
#include "engine/scene/component.h"
#include "fuzz_support.h"

namespace {

using namespace covert_fuzz;
using Json = nlohmann::json;

bool finite(const engine::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const engine::Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A number in `loaded` that is not finite where the type's own default has a
// finite one (or has nothing there, as in a longer array) was read from the
// document.
bool nonFiniteFromDocument(const Json& loaded, const Json* fresh) {
    if (loaded.is_number_float())
        return !std::isfinite(loaded.get<double>()) &&
               !(fresh && fresh->is_number_float() && !std::isfinite(fresh->get<double>()));
    if (loaded.is_array()) {
        for (size_t i = 0; i < loaded.size(); ++i) {
            const Json* f = fresh && fresh->is_array() && i < fresh->size() ? &(*fresh)[i] : nullptr;
            if (nonFiniteFromDocument(loaded[i], f)) return true;
        }
    } else if (loaded.is_object()) {
        for (auto& [key, value] : loaded.items()) {
            const Json* f = fresh && fresh->is_object() && fresh->contains(key) ? &(*fresh)[key] : nullptr;
            if (nonFiniteFromDocument(value, f)) return true;
        }
    }
    return false;
}

Json fieldsOf(const engine::ComponentType& type, engine::Component& component) {
    Json out = Json::object();
    void* self = type.self(component);
    for (const engine::FieldDesc& f : type.fields)
        if (!f.isProperty()) out[f.name] = engine::readValue(*f.type, f.addressIn(self));
    return out;
}

// The fields of a component as its type makes it, worked out once a type.
const Json* defaultsOf(const engine::ComponentType& type) {
    static std::map<const engine::ComponentType*, Json> cache;
    if (!type.create) return nullptr;
    auto it = cache.find(&type);
    if (it == cache.end()) {
        std::unique_ptr<engine::Component> fresh = type.create();
        it = cache.emplace(&type, fieldsOf(type, *fresh)).first;
    }
    return &it->second;
}

void checkBuilt(engine::World& world) {
    world.forEachObject([](engine::SceneObject& o) {
        const engine::Transform& t = o.transform();
        if (!finite(t.localPosition()) || !finite(t.localRotation()) || !finite(t.localScale()))
            fail("non-finite transform accepted at " + o.path());
        for (auto& c : o.components()) {
            const engine::ComponentType& type = c->type();
            const Json* defaults = defaultsOf(type);
            if (defaults && nonFiniteFromDocument(fieldsOf(type, *c), defaults))
                fail("non-finite number accepted in " + type.name + " at " + o.path());
        }
        return true;
    });
}

struct Folder {
    Folder() {
        std::error_code ec;
        fs::copy(sourceAssets() / "resources", dir.path() / "resources", fs::copy_options::recursive, ec);
        fs::create_directories(dir.path() / "scenes", ec);
    }
    ScratchDir dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    std::span<const uint8_t> bytes(data, size);
    writeFile(folder.dir.path() / "scenes" / "Fuzz.json", bytes);
    writeFile(folder.dir.path() / "resources" / "Fuzz.json", bytes);

    // A fresh asset folder per input: templates are parsed once and kept.
    engine::Assets assets(folder.dir.path());
    GameWorld game(&assets);
    engine::World& world = *game.world;
    world.loadScene("Fuzz");
    if (world.applyPendingLoad()) checkBuilt(world);
    if (world.instantiateTemplate("Fuzz", nullptr)) checkBuilt(world);
    return 0;
}
