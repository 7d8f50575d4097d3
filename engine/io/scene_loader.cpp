/*
 * Turns a parsed scene document into detached object trees in two passes. The first walks the JSON
 * recursively, creating objects, loading templates in place and adding components, and queues each
 * component with the JSON that holds its field values. The second runs once the trees are linked:
 * it writes the queued fields, resolving references against the file each value came from, and
 * then runs the component types' own checks. Both passes append to one shared error list and
 * mostly carry on after an error, so a single load can report several. If the list has grown by
 * the end, the trees are dropped and the build fails.
 */
#include "engine/io/scene_loader.h"

#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "engine/io/assets.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Bounds a nesting that kMaxObjectDepth cannot see. A template whose root is an instance of itself
// stays at one level, but its depth goes 0, 1, 2 and so on; the attempt at depth 16 is refused, so
// 16 templates may nest.
constexpr int kMaxTemplateDepth = 16;
// Objects are built by recursion, one stack frame per level. The bound keeps
// a hostile or broken file from overflowing the stack (including through
// templates, which count towards it at the level they are instanced) while
// staying far beyond the few levels any real scene uses.
constexpr int kMaxObjectDepth = 256;

// Where a document's absolute paths start: the scene's list of roots, or a
// template instance's root object (whose first path segment is the
// template's own root name, whatever the instance is called).
struct Scope {
    std::string file;
    // Set for a scene, null for a template. It points at the caller's list, which is still being
    // filled while objects are built.
    const std::vector<std::unique_ptr<SceneObject>>* roots = nullptr;
    // Non-null is what tells resolveObject that the scope is a template.
    SceneObject* root = nullptr;
    std::string rootName;
};

// One set of field values with the scope its references belong to. Neither pointer owns: the JSON
// and the Scope must both stay in place until resolveFields has run.
struct FieldSource {
    const Json* fields;
    const Scope* scope;
};

// A created component waiting for its fields. Sources are written in order, so a template's values
// come first and the instance's overwrite them field by field.
struct PendingComponent {
    Component* component;
    SceneObject* object;
    std::vector<FieldSource> sources;
};

// Ties the reading of values to one object and one scope: relative references start at `self`,
// absolute ones in `scope`. It holds references, so it is made on the stack for one use and must
// not outlive either.
class FileContext final : public ValueContext {
public:
    FileContext(const Scope& scope, SceneObject& self, const TypeRegistry& types, Assets* assets)
        : m_scope(scope), m_self(self), m_types(types), m_assets(assets) {}

    // Walks the reference one segment at a time: "./Arm/Hand" skips the dot, finds the child Arm,
    // then looks for Hand under it. A step without a match leaves null, which ends the loop and
    // gives the error.
    SceneObject* resolveObject(std::string_view reference, std::string& error) override {
        std::string_view rest = reference;
        SceneObject* current = nullptr;
        if (rest.starts_with("/")) {
            rest.remove_prefix(1);
            size_t slash = rest.find('/');
            std::string_view first = rest.substr(0, slash);
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
            // A template scope accepts just its root's name as the first segment, so an absolute
            // path cannot start at an object of the scene around the instance. In a scene, the
            // first of several roots with the same name wins.
            if (m_scope.root) {
                if (first == m_scope.rootName) current = m_scope.root;
            } else {
                for (auto& r : *m_scope.roots)
                    if (r->name() == first) {
                        current = r.get();
                        break;
                    }
            }
        } else if (rest.starts_with("./") || rest == "." || rest.starts_with("../") || rest == "..") {
            // `rest` keeps its leading dots here, because the loop below skips "." and climbs on
            // "..".
            current = &m_self;
        } else {
            error = "reference \"" + std::string(reference) + "\" must start with /, ./ or ../";
            return nullptr;
        }
        while (current && !rest.empty()) {
            size_t slash = rest.find('/');
            std::string_view part = rest.substr(0, slash);
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
            // Skipping empty parts makes "/A//B" mean the same as "/A/B".
            if (part.empty() || part == ".") continue;
            current = part == ".." ? current->parent() : current->findChild(part);
        }
        if (!current) error = "reference \"" + std::string(reference) + "\" does not resolve";
        return current;
    }

    bool checkAsset(ValueKind, std::string_view name, std::string& error) override {
        // Without an asset folder names cannot be looked up and are accepted as they are.
        // buildTemplate, which needs the content, reports an error in that case.
        if (!m_assets || m_assets->exists(name)) return true;
        error = "asset \"" + std::string(name) + "\" not found in " + m_assets->root().string();
        return false;
    }

    const TypeRegistry* registry() const override { return &m_types; }

private:
    const Scope& m_scope;
    SceneObject& m_self;
    const TypeRegistry& m_types;
    Assets* m_assets;
};

}  // namespace

SceneLoader::SceneLoader(World& world, const TypeRegistry& types, Assets* assets)
    : m_world(world), m_types(types), m_assets(assets) {}

namespace {

// Holds the state of one build call. Its pending list refers by raw pointer to objects owned by
// the trees under construction, so those trees must live until resolveFields returns.
class Builder {
public:
    Builder(World& world, const TypeRegistry& types, Assets* assets, std::vector<std::string>& errors)
        : m_world(world), m_types(types), m_assets(assets), m_errors(errors) {}

    void error(const std::string& file, const std::string& where, const std::string& field,
               const std::string& message) {
        std::string line = file + ": " + where;
        if (!field.empty()) line += ": " + field;
        line += ": " + message;
        // A generated scene's objects say what they were built from; the
        // nearest enclosing one points the author at the line to fix.
        const std::string* from = nullptr;
        size_t best = 0;
        // Finds the longest recorded path that is `where` or an ancestor of it. For "/A/B/C" with
        // "/A" and "/A/B" recorded, both match and the second, four characters long, is kept. The
        // slash test stops "/A/B" from claiming "/A/BC"; of two equal paths the later record wins.
        for (const auto& [path, source] : m_sources) {
            bool encloses =
                where == path || (where.size() > path.size() && where.starts_with(path) && where[path.size()] == '/');
            if (encloses && path.size() >= best) {
                best = path.size();
                from = &source;
            }
        }
        if (from) line += " (built from " + *from + ")";
        m_errors.push_back(std::move(line));
    }

    // `level` is the object's depth in the tree (1 for a root), `depth` the
    // number of templates it is nested in.
    std::unique_ptr<SceneObject> buildObject(const Json& j, const Scope& scope, SceneObject* parent,
                                             const std::string& parentPath, int level, int depth) {
        // Worked out before the entry is validated, since the messages below need it; an entry
        // without a usable name shows as "?". contains comes before [] because indexing a const
        // JSON object with a missing key is undefined.
        std::string where = parentPath + "/" +
                            (j.is_object() && j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                                                                                          : std::string("?"));
        if (!j.is_object()) {
            error(scope.file, parentPath.empty() ? "/" : parentPath, "", "an object entry must be a JSON object");
            return nullptr;
        }
        static const char* kKeys[] = {"name",     "template", "tag",        "layer",    "active", "position",
                                      "rotation", "scale",    "components", "children", "source"};
        // An unknown key fails the load but does not stop the build, so mistakes further down are
        // still reported.
        for (auto& [key, value] : j.items()) {
            bool known = false;
            for (const char* k : kKeys) known = known || key == k;
            if (!known) error(scope.file, where, key, "unknown key of an object");
        }

        if (j.contains("source")) {
            // Recorded before the header, components and children are handled, so that errors
            // found there can name it.
            if (j["source"].is_string())
                m_sources.emplace_back(where, j["source"].get<std::string>());
            else
                error(scope.file, where, "source", "expected a string");
        }

        std::unique_ptr<SceneObject> object;
        if (j.contains("template")) {
            if (!j["template"].is_string()) {
                error(scope.file, where, "template", "expected a template name");
                return nullptr;
            }
            std::string name = j["template"].get<std::string>();
            object = buildTemplate(name, scope, parent, parentPath, where, level, depth);
            if (!object) return nullptr;
        } else {
            if (!j.contains("name") || !j["name"].is_string()) {
                error(scope.file, where, "name", "an object needs a name");
                return nullptr;
            }
            object = m_world.createDetached(j["name"].get<std::string>());
        }
        // From here on the object is returned whatever else goes wrong: components queued below
        // keep raw pointers to it, and dropping it would leave them dangling for resolveFields.
        // For an instance, the template's own header, components and children are already in
        // place, and this entry's come on top.
        applyHeader(*object, j, scope, where);

        if (j.contains("components")) {
            const Json& list = j["components"];
            if (!list.is_array()) {
                error(scope.file, where, "components", "expected an array");
            } else {
                for (size_t i = 0; i < list.size(); ++i) addComponent(*object, list[i], scope, where, i);
            }
        }
        if (j.contains("children")) {
            const Json& list = j["children"];
            if (!list.is_array()) {
                error(scope.file, where, "children", "expected an array");
            } else if (!list.empty() && level >= kMaxObjectDepth) {
                // Levels count from 1, so an object at level 255 may have children and those, at
                // 256, may not. An empty array passes at any level.
                error(scope.file, where, "children",
                      "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
            } else {
                for (const Json& child : list) {
                    auto built = buildObject(child, scope, object.get(), where, level + 1, depth);
                    // A child is linked only after its own subtree is complete, so code that runs
                    // during building cannot climb through parent(). A null child has already
                    // reported its error.
                    if (built) adopt(*object, std::move(built));
                }
            }
        }
        return object;
    }

    // Must run after the last buildObject call: only then are parents linked, template scopes
    // given their root and the list of roots complete, which is what resolveObject walks.
    void resolveFields() {
        for (PendingComponent& p : m_pending) {
            const ComponentType& type = p.component->type();
            void* self = type.self(*p.component);
            for (const FieldSource& source : p.sources) {
                // Made anew for each source: on one component, the template's "/Gun/Muzzle" is
                // looked up inside the template and the instance's in the file that holds the
                // instance.
                FileContext context(*source.scope, *p.object, m_types, m_assets);
                for (auto& [key, value] : source.fields->items()) {
                    const FieldDesc* field = type.findField(key);
                    if (!field) {
                        error(source.scope->file, p.object->path(), type.name + "." + key,
                              "unknown field of " + type.name);
                        continue;
                    }
                    std::vector<ValueError> problems;
                    writeField(*field, self, value, context, key, problems);
                    for (const ValueError& e : problems)
                        error(source.scope->file, p.object->path(), type.name + "." + e.field, e.message);
                }
            }
            // Arrays that must hold one entry per level (or any fixed count)
            // are checked even when the file leaves them out.
            for (const FieldDesc& field : type.fields) {
                // Zero means no fixed count. An array that some source gives is left to
                // writeField; this catches the untouched default. With a required count of 3 and
                // an array still empty, the message asks for 3 entries and reports 0 found.
                if (field.requiredCount == 0 || field.isProperty()) continue;
                size_t n = field.type->arraySize(field.addressIn(self));
                bool given = false;
                for (const FieldSource& s : p.sources) given = given || s.fields->contains(field.name);
                if (!given && n != field.requiredCount)
                    error(p.sources.empty() ? m_rootFile : p.sources.front().scope->file, p.object->path(),
                          type.name + "." + field.name,
                          "needs exactly " + std::to_string(field.requiredCount) + " entries, found " +
                              std::to_string(n));
            }
        }
        // Only once every reference of the file resolves can a check compare
        // one component's data with the objects it names.
        for (PendingComponent& p : m_pending) {
            // This pass also runs when the first one reported errors, so a check may meet a
            // component with some fields still unwritten.
            const ComponentType& type = p.component->type();
            if (!type.check) continue;
            std::vector<std::string> problems;
            type.check(*p.component, problems);
            for (const std::string& problem : problems)
                error(p.sources.empty() ? m_rootFile : p.sources.front().scope->file, p.object->path(), type.name,
                      problem);
        }
    }

    std::vector<std::unique_ptr<Scope>>& scopes() { return m_scopes; }
    std::string m_rootFile;

private:
    void adopt(SceneObject& parent, std::unique_ptr<SceneObject> child);

    // Builds the template's root in place of the instance entry, at the same level but one depth
    // further. The root is given parentPath, not `where`, so messages while it is built carry the
    // template's own root name: "/Guard" even if the instance is called Guard1.
    std::unique_ptr<SceneObject> buildTemplate(const std::string& name, const Scope& scope, SceneObject* parent,
                                               const std::string& parentPath, const std::string& where, int level,
                                               int depth) {
        if (depth >= kMaxTemplateDepth) {
            error(scope.file, where, "template", "templates nest too deep (a template that contains itself?)");
            return nullptr;
        }
        if (!m_assets) {
            error(scope.file, where, "template", "no asset folder to load template \"" + name + "\" from");
            return nullptr;
        }
        std::string why;
        // The document is borrowed. References into it are held through the recursion below and,
        // as field sources, until resolveFields is done, so loading a further template must not
        // move or free it.
        const Json* doc = m_assets->templateDocument(name, why);
        if (!doc) {
            error(scope.file, where, "template", why);
            return nullptr;
        }
        std::string file = m_assets->templatePath(name).string();
        if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array() ||
            (*doc)["objects"].size() != 1) {
            error(file, "/", "objects", "a template holds exactly one root object");
            return nullptr;
        }
        const Json& rootJson = (*doc)["objects"][0];
        auto templateScope = std::make_unique<Scope>();
        templateScope->file = file;
        templateScope->rootName = rootJson.is_object() && rootJson.contains("name") && rootJson["name"].is_string()
                                      ? rootJson["name"].get<std::string>()
                                      : std::string();
        // Field sources keep this address, hence one heap allocation per instance: m_scopes can
        // grow without moving the Scope itself. Two instances of one template get separate scopes,
        // each with its own root.
        Scope* ts = templateScope.get();
        m_scopes.push_back(std::move(templateScope));
        // The root's own scope must know the root before its children and
        // fields resolve; buildObject links it first, fields resolve later.
        auto object = buildObject(rootJson, *ts, parent, parentPath, level, depth + 1);
        // Until this is set, no absolute reference may be resolved through the scope:
        // resolveObject takes a null root to mean a scene and would read `roots`, which a template
        // leaves null. Building keeps to that, as the header writes only vectors and a quaternion.
        if (object) ts->root = object.get();
        return object;
    }

    // Touches only what the entry gives, so an instance with just "scale" keeps its template's
    // name, tag and position. A name, tag, layer or active flag of the wrong type is reported and
    // leaves the old value.
    void applyHeader(SceneObject& object, const Json& j, const Scope& scope, const std::string& where) {
        if (j.contains("name")) {
            if (j["name"].is_string())
                object.setName(j["name"].get<std::string>());
            else
                error(scope.file, where, "name", "expected a string");
        }
        if (j.contains("tag")) {
            if (j["tag"].is_string())
                object.setTag(j["tag"].get<std::string>());
            else
                error(scope.file, where, "tag", "expected a string");
        }
        if (j.contains("layer")) {
            if (j["layer"].is_number_integer())
                object.setLayer(j["layer"].get<int>());
            else
                error(scope.file, where, "layer", "expected an integer");
        }
        if (j.contains("active")) {
            if (j["active"].is_boolean())
                object.setActive(j["active"].get<bool>());
            else
                error(scope.file, where, "active", "expected a boolean");
        }
        FileContext context(scope, object, m_types, m_assets);
        std::vector<ValueError> problems;
        Transform& t = object.transform();
        if (j.contains("position")) {
            // Starts from the current value, so whatever writeValue does not store keeps what the
            // object had.
            Vec3 p = t.localPosition();
            writeValue(typeDescOf<Vec3>(), &p, j["position"], context, "position", problems);
            t.setLocalPosition(p);
        }
        if (j.contains("rotation")) {
            Quat q = t.localRotation();
            writeValue(typeDescOf<Quat>(), &q, j["rotation"], context, "rotation", problems);
            t.setLocalRotation(q);
        }
        if (j.contains("scale")) {
            Vec3 s = t.localScale();
            writeValue(typeDescOf<Vec3>(), &s, j["scale"], context, "scale", problems);
            t.setLocalScale(s);
        }
        for (const ValueError& e : problems) error(scope.file, where, e.field, e.message);
    }

    // Checks the type and the shape of "fields" before making a component, so a malformed entry
    // adds nothing to the object. Field values are only queued here. Messages go by the entry's
    // index until the type name is known.
    void addComponent(SceneObject& object, const Json& c, const Scope& scope, const std::string& where, size_t index) {
        std::string at = "components." + std::to_string(index);
        if (!c.is_object()) {
            error(scope.file, where, at, "a component entry must be a JSON object");
            return;
        }
        for (auto& [key, value] : c.items())
            if (key != "type" && key != "enabled" && key != "fields")
                error(scope.file, where, at + "." + key, "unknown key of a component (use type, enabled, fields)");
        if (!c.contains("type") || !c["type"].is_string()) {
            error(scope.file, where, at, "a component needs a type");
            return;
        }
        std::string typeName = c["type"].get<std::string>();
        const ComponentType* type = m_types.find(typeName);
        if (!type) {
            error(scope.file, where, at, "unknown component type \"" + typeName + "\"");
            return;
        }
        if (c.contains("fields") && !c["fields"].is_object()) {
            error(scope.file, where, typeName + ".fields", "expected an object of field values");
            return;
        }
        // An instance entry whose type the template already has adds to that
        // component (the first one not yet overridden); otherwise it adds a
        // new component.
        PendingComponent* target = nullptr;
        if (scope.root == nullptr || &object != scope.root) {
            for (PendingComponent& p : m_pending) {
                // Takes only components first supplied by another scope, which keeps two entries
                // of one type in the same file apart. With two Lamps in the template and three in
                // the instance, the first entry extends the first Lamp, the second finds that one
                // in m_overridden and takes the other, and the third makes a new one.
                if (p.object == &object && &p.component->type() == type && !m_overridden.contains(p.component) &&
                    p.sources.size() > 0 && p.sources.front().scope != &scope) {
                    target = &p;
                    break;
                }
            }
        }
        if (!target) {
            Component* component = object.addComponent(*type);
            if (!component) {
                error(scope.file, where, at, typeName + " cannot be created (abstract type)");
                return;
            }
            // `target` points into a vector that the next component may reallocate, so it is good
            // for this call only.
            m_pending.push_back({component, &object, {}});
            target = &m_pending.back();
        } else {
            m_overridden.insert(target->component);
        }
        if (c.contains("enabled")) {
            if (c["enabled"].is_boolean())
                target->component->setEnabled(c["enabled"].get<bool>());
            else
                error(scope.file, where, typeName + ".enabled", "expected a boolean");
        }
        // Static because sources keep a pointer to it. A source is queued even without fields: its
        // scope names the file in later errors and tells a template's component from this file's
        // own.
        static const Json kEmpty = Json::object();
        target->sources.push_back({c.contains("fields") ? &c["fields"] : &kEmpty, &scope});
    }

    World& m_world;
    const TypeRegistry& m_types;
    Assets* m_assets;
    std::vector<std::string>& m_errors;
    std::vector<PendingComponent> m_pending;
    std::set<Component*> m_overridden;
    std::vector<std::unique_ptr<Scope>> m_scopes;
    std::vector<std::pair<std::string, std::string>> m_sources;  // object path, what it was built from
};

}  // namespace

// Building needs to hang detached objects under each other before the world
// knows them; SceneObject lets the loader do that.
struct SceneLoaderAccess {
    // The parent is set before the move, which leaves `child` empty. Appending keeps file order,
    // with a template's children ahead of those the instance adds.
    static void adopt(SceneObject& parent, std::unique_ptr<SceneObject> child) {
        child->m_parent = &parent;
        parent.m_children.push_back(std::move(child));
    }
};

void Builder::adopt(SceneObject& parent, std::unique_ptr<SceneObject> child) {
    SceneLoaderAccess::adopt(parent, std::move(child));
}

bool SceneLoader::build(const nlohmann::json& document, const std::string& file,
                        std::vector<std::unique_ptr<SceneObject>>& roots, std::vector<std::string>& errors) {
    roots.clear();
    // The caller's list may already hold errors from earlier loads; success means that this call
    // added none.
    size_t before = errors.size();
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        errors.push_back(file + ": the document needs an \"objects\" array");
        return false;
    }
    for (auto& [key, value] : document.items())
        if (key != "objects" && key != "name") errors.push_back(file + ": unknown top-level key \"" + key + "\"");

    // Every value is checked before use, so nothing here should throw; if a
    // check is ever missed, the file still fails to load with its name on
    // the error instead of ending the run.
    try {
        Builder builder(m_world, m_types, m_assets, errors);
        builder.m_rootFile = file;
        // Queued field sources point at this local, so it has to live until resolveFields returns.
        // Its `root` stays null, which marks it as a scene.
        Scope scope;
        scope.file = file;
        scope.roots = &roots;
        for (const Json& j : document["objects"]) {
            // Roots are level 1, outside any template, and have an empty parent path, so a root's
            // path comes out as "/Name".
            auto object = builder.buildObject(j, scope, nullptr, "", 1, 0);
            if (object) roots.push_back(std::move(object));
        }
        builder.resolveFields();
    } catch (const std::exception& e) {
        errors.push_back(file + ": cannot be built: " + e.what());
    }
    if (errors.size() != before) {
        // Also reached after an exception, so a half-built tree does not get to the caller. The
        // Builder and its raw pointers are already gone.
        roots.clear();
        return false;
    }
    return true;
}

}  // namespace engine
