// World: the running game. It owns the scene's objects, the frame loop, time,
// routines, and the services behaviours reach through their components.
//
// Sections:
//   1. Services and systems
//   2. Objects: create, attach, destroy, instantiate
//   3. Queries
//   4. Scenes and templates
//   5. The frame
//
// Everything here belongs to the main thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/routine.h"
#include "engine/time/time.h"

namespace engine {

class TypeRegistry;
class Assets;
class PreferenceStore;

// A part of the runtime that hooks into the frame (the collision world, the
// UI event system). Systems run in the order they were added.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // After each fixed step's fixedUpdate calls.
    virtual void fixedStep(World&) {}
    // After the fixed steps, before update.
    virtual void beforeUpdate(World&) {}
    // After lateUpdate, before the end-of-frame work.
    virtual void afterLateUpdate(World&) {}
    // An object is about to be destroyed (its subtree follows separately).
    virtual void objectDestroyed(SceneObject&) {}
};

struct WorldOptions {
    Log* log = nullptr;                   // required
    const TypeRegistry* types = nullptr;  // required for scene files and scripts
    Assets* assets = nullptr;             // null: no scene files or templates
    PreferenceStore* prefs = nullptr;     // null: an in-memory store
    uint64_t seed = Random::kDefaultSeed;
};

// The result of instantiating a template: the object, or why there is none.
struct TemplateResult {
    SceneObject* object = nullptr;
    std::string error;
    explicit operator bool() const { return object != nullptr; }
};

class World {
public:
    explicit World(const WorldOptions& options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- 1. Services and systems ------------------------------------------------
    Log& log() const { return *m_log; }
    PreferenceStore& prefs() const { return *m_prefs; }
    const TypeRegistry& types() const;
    Assets* assets() const { return m_assets; }
    Time& time() { return m_time; }
    const Time& time() const { return m_time; }
    Input& input() { return m_input; }
    Screen& screen() { return m_screen; }
    Application& application() { return m_application; }
    Random& random() { return m_random; }
    RoutineScheduler& routines() { return m_routines; }

    // Optional services by interface type: whoever runs the game provides
    // them; without one a behaviour gets the type's own do-nothing default
    // (T must be default-constructible for that).
    template <class T>
    void provide(std::shared_ptr<T> service) {
        m_services[typeid(T)] = std::move(service);
    }
    template <class T>
    T& service() {
        auto it = m_services.find(typeid(T));
        if (it == m_services.end()) it = m_services.emplace(typeid(T), std::make_shared<T>()).first;
        return *static_cast<T*>(it->second.get());
    }
    template <class T>
    T* findService() const {
        auto it = m_services.find(typeid(T));
        return it == m_services.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    template <class S>
    S& addSystem(std::unique_ptr<S> system) {
        S& ref = *system;
        m_systems.push_back(std::move(system));
        return ref;
    }
    template <class S>
    S* system() const {
        for (auto& s : m_systems)
            if (auto* p = dynamic_cast<S*>(s.get())) return p;
        return nullptr;
    }

    // The enabled components of type T and of the types derived from it, kept
    // up to date by the lifecycle (engine/scene/component_registry.h). Made
    // on first use; a system asks for its registries when it is installed.
    template <class T>
    ComponentRegistryOf<T>& registry() {
        const ComponentType& type = componentType<T>();
        for (auto& r : m_registries)
            if (&r->type() == &type) return static_cast<ComponentRegistryOf<T>&>(*r);
        auto made = std::make_unique<ComponentRegistryOf<T>>(type, registryBit());
        auto& ref = *made;
        addRegistry(std::move(made));
        return ref;
    }

    // --- 2. Objects ----------------------------------------------------------------
    // A new active object, live at once (awake and onEnable of components
    // added later run as they are added).
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // An object outside the world: adding components to it runs nothing.
    // attach() makes it live. Scene loading builds whole trees this way.
    std::unique_ptr<SceneObject> createDetached(std::string name);
    SceneObject& attach(std::unique_ptr<SceneObject> object, SceneObject* parent = nullptr);

    // Destruction happens at the end of the frame: the object (or component)
    // is disabled, onDestroy runs, and handles to it read as missing.
    void destroy(SceneObject& object);
    void destroy(Component& component);
    // A copy of the object's subtree with every registered field copied;
    // references into the copied subtree point at the copies.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);

    // Keeps a root object (and its subtree) across scene loads.
    void markPersistent(SceneObject& object);

    // --- 3. Queries (tree order: roots in order, each depth first) ----------------
    // The first active object with this name (or a "/"-separated path from a
    // root), or nullptr.
    SceneObject* find(std::string_view name) const;
    // The first active object with this tag.
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachObject(
            [&](SceneObject& o) {
                if (!found) found = o.getComponent<T>();
                return found == nullptr;
            },
            includeInactive);
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachObject(
            [&](SceneObject& o) {
                for (T* c : o.getComponents<T>())
                    if (includeInactive || c->isActiveAndEnabled()) out.push_back(c);
                return true;
            },
            includeInactive);
        return out;
    }
    // Visits objects in tree order; the visitor returns false to stop. Inactive
    // subtrees are skipped unless asked for.
    void forEachObject(const std::function<bool(SceneObject&)>& visit, bool includeInactive = true) const;
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return m_roots; }
    // The watched transforms (Transform::watch) that changed, or whose
    // ancestors did, since the last call; each once, in the order they
    // first changed. Leaves the list empty.
    void takeMovedTransforms(std::vector<Transform*>& out);

    // --- 4. Scenes and templates -----------------------------------------------------
    // Asks for a scene by name; it loads at the end of this frame. Objects
    // not marked persistent are destroyed first. A scene that fails to load
    // is logged and the current one stays.
    void loadScene(std::string name);
    void loadSceneFile(std::filesystem::path file);
    // Performs a requested load now (automation scripts use this between
    // commands). Returns false when the load failed; true also when none was
    // pending.
    bool applyPendingLoad();
    bool loadPending() const { return m_pendingLoad.has_value(); }
    const std::string& activeSceneName() const { return m_sceneName; }
    // Called after each scene load with the scene's name.
    int addSceneLoadedListener(std::function<void(const std::string&)> listener);
    void removeSceneLoadedListener(int id);

    // A live copy of the template `name` (a file of the scene format in the
    // resources folder) as a new root, or the reason it could not be made.
    TemplateResult instantiateTemplate(std::string_view name, SceneObject* parent = nullptr);

    // --- 5. The frame --------------------------------------------------------------------
    // One frame of `dt` seconds of unscaled time (see the lifecycle list in
    // engine/scene/component.h).
    void step(float dt);
    // Runs the end-of-frame work now: pending destruction, then a pending load.
    void endOfFrame();

    // Internal, for SceneObject and Component: lifecycle bookkeeping.
    void componentAdded(Component& component);
    void componentEnabledChanged(Component& component);
    void objectActivationChanged(SceneObject& object);
    std::string describe(HandleId owner) const;
    // Logs the exception being handled, which escaped `what` of `c`.
    static void logException(Log& log, Component& c, const char* what);

private:
    friend class SceneObject;
    friend class Transform;
    struct PendingLoad {
        std::string name;
        std::filesystem::path file;
    };
    class DispatchList {
    public:
        void add(Component* c, int& index);
        void remove(int& index);
        // Calls `call` on every entry. New entries appended during the pass
        // are run too; removed ones are null until compact(). An exception
        // escaping a call is logged and the pass goes on with the next
        // entry; the try block encloses the loop rather than each call, so
        // the loop itself is nothing but the calls.
        template <class F>
        void run(Log& log, const char* what, F&& call) {
            size_t i = 0;
            Component* current = nullptr;
            while (i < m_items.size()) {
                try {
                    for (; i < m_items.size(); ++i)
                        if ((current = m_items[i])) call(*current);
                } catch (...) {
                    logException(log, *current, what);
                    ++i;
                }
            }
        }
        void compact(int Component::*indexMember);
        size_t size() const { return m_items.size(); }

    private:
        std::vector<Component*> m_items;
        size_t m_holes = 0;
    };

    void activate(SceneObject& object, bool parentActive);
    void runLifecycleOnActivate(SceneObject& object);
    void deactivateComponents(SceneObject& object);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void runPendingStarts();
    uint32_t registryBit() const;
    void addRegistry(std::unique_ptr<ComponentRegistry> registry);
    void joinRegistries(Component& c);
    void leaveRegistries(Component& c);
    void destroyNow(SceneObject& object);
    void destroyComponentNow(Component& component);
    void unloadScene();
    bool performLoad(const PendingLoad& load);

    Log* m_log;
    const TypeRegistry* m_types;
    Assets* m_assets;
    PreferenceStore* m_prefs;
    std::unique_ptr<PreferenceStore> m_ownedPrefs;
    Time m_time;
    Input m_input;
    Screen m_screen;
    Application m_application;
    Random m_random;
    RoutineScheduler m_routines;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_services;
    std::vector<std::unique_ptr<WorldSystem>> m_systems;
    std::vector<std::unique_ptr<ComponentRegistry>> m_registries;
    std::vector<Transform*> m_movedTransforms;

    std::vector<std::unique_ptr<SceneObject>> m_roots;
    std::vector<Ref<Component>> m_startQueue;
    DispatchList m_update, m_fixed, m_late;
    std::vector<Ref<SceneObject>> m_destroyQueue;
    std::vector<Ref<Component>> m_componentDestroyQueue;
    std::optional<PendingLoad> m_pendingLoad;
    std::string m_sceneName;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> m_sceneLoadedListeners;
    int m_nextListenerId = 1;
};

}  // namespace engine
