/*
 * Owns the tree of objects and drives it frame by frame. step() advances the clocks, runs pending
 * starts, fixed steps, updates, routines and late updates, then endOfFrame() frees what was asked
 * to go, compacts the lists and applies a pending scene load. Enabling a component puts it into
 * the matching registries and, once start() has run, into the dispatch lists; disabling takes it
 * out of both. Callbacks may change the scene while it is being walked, so the lifecycle loops go
 * by index, flags are set before the callback they belong to, and state is read again afterwards.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "engine/io/assets.h"
#include "engine/io/scene_loader.h"
#include "engine/prefs/preference_store.h"
#include "engine/reflect/registry.h"

namespace engine {
namespace {

// A frame that took very long (a debugger break, a huge --dt) would
// otherwise run hundreds of fixed steps at once.
constexpr double kMaxFixedCatchUp = 1.0;

const TypeRegistry& emptyRegistry() {
    static TypeRegistry registry;
    return registry;
}

}  // namespace

// --- DispatchList --------------------------------------------------------------

void World::DispatchList::add(Component* c, int& index) {
    // The component stores its own slot, so a non-negative index means it is listed already and a
    // second add changes nothing.
    if (index >= 0) return;
    index = int(m_items.size());
    m_items.push_back(c);
}

void World::DispatchList::remove(int& index) {
    if (index < 0) return;
    // Nulled rather than erased, so the slots stored in the other components stay right until
    // compact().
    m_items[size_t(index)] = nullptr;
    index = -1;
    ++m_holes;
}

// Moves the live entries forward in order and rewrites their stored slots: [A, null, C] becomes
// [A, C], with C's index going from 2 to 1. indexMember must be the member this list was filled
// with, or another list's slots are overwritten.
void World::DispatchList::compact(int Component::*indexMember) {
    if (m_holes == 0) return;
    size_t out = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (Component* c = m_items[i]) {
            c->*indexMember = int(out);
            m_items[out++] = c;
        }
    }
    m_items.resize(out);
    m_holes = 0;
}

// --- Construction ---------------------------------------------------------------

World::World(const WorldOptions& options)
    : m_log(options.log),
      m_types(options.types),
      m_assets(options.assets),
      m_prefs(options.prefs),
      m_random(options.seed) {
    COVERT_ASSERT(m_log != nullptr, "a world needs a log");
    if (!m_prefs) {
        m_ownedPrefs = std::make_unique<MemoryPreferenceStore>();
        m_prefs = m_ownedPrefs.get();
    }
    m_routines.setErrorSink([this](const std::string& message) { m_log->error(message); });
    m_routines.setDescriber([this](HandleId owner) { return describe(owner); });
}

World::~World() {
    // Tear down in reverse tree order without running lifecycle callbacks:
    // the world is going away, not the scene.
    m_startQueue.clear();
    while (!m_roots.empty()) m_roots.pop_back();
    // Systems are dropped after the objects, so they still exist while component destructors run.
    m_systems.clear();
}

const TypeRegistry& World::types() const { return m_types ? *m_types : emptyRegistry(); }

std::string World::describe(HandleId owner) const {
    Object* o = Object::lookup(owner);
    if (auto* c = dynamic_cast<Component*>(o)) return c->type().name + " on " + c->object().path();
    if (auto* s = dynamic_cast<SceneObject*>(o)) return s->path();
    return "a destroyed object";
}

// --- Objects ------------------------------------------------------------------------

std::unique_ptr<SceneObject> World::createDetached(std::string name) {
    return std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    return attach(createDetached(std::move(name)), parent);
}

SceneObject& World::attach(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    SceneObject& o = *object;
    COVERT_ASSERT(!o.m_attached, "attach() takes a detached object");
    o.m_parent = parent;
    if (parent)
        parent->m_children.push_back(std::move(object));
    else
        m_roots.push_back(std::move(object));
    // Mark the whole subtree attached, then run the lifecycle.
    std::function<void(SceneObject&)> mark = [&](SceneObject& s) {
        s.m_attached = true;
        // Starting from false lets activate() see a change; it returns at once when the state is
        // the same already.
        s.m_activeInHierarchy = false;
        s.m_transform.markDirty();
        for (auto& c : s.m_children) mark(*c);
    };
    mark(o);
    activate(o, parent ? parent->m_activeInHierarchy : true);
    return o;
}

void SceneObject::setParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == m_parent) return;
    COVERT_ASSERT(newParent != this && (!newParent || !newParent->isDescendantOf(*this)),
                  "an object cannot become its own descendant");
    // World values are read before the relinking, since afterwards they would be computed from the
    // new parent.
    Vec3 p = m_transform.position();
    Quat r = m_transform.rotation();
    Vec3 s = m_transform.lossyScale();
    auto& from = m_parent ? m_parent->m_children : m_world->m_roots;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& u) { return u.get() == this; });
    COVERT_ASSERT(it != from.end(), "setParent on a detached root: hand the object to World::attach with its parent");
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    m_parent = newParent;
    (newParent ? newParent->m_children : m_world->m_roots).push_back(std::move(self));
    if (worldPositionStays) {
        m_transform.setPositionAndRotation(p, r);
        Vec3 ps = newParent ? newParent->m_transform.lossyScale() : Vec3(1);
        // Undoes the new parent's scale per axis: world scale 6 under 3 gives local 2. An axis on
        // which the parent's scale is 0 cannot be divided and takes the world value.
        m_transform.setLocalScale(
            Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z));
    } else {
        m_transform.markDirty();
    }
    if (m_attached) m_world->activate(*this, newParent ? newParent->m_activeInHierarchy : true);
}

void World::markPersistent(SceneObject& object) {
    SceneObject* root = &object;
    while (root->m_parent) root = root->m_parent;
    // unloadScene() looks at the flag on roots only, hence the climb to the top.
    root->m_persistent = true;
}

// --- Lifecycle -----------------------------------------------------------------------

namespace {

// Runs one callback and turns whatever it throws into a log entry, so a failing component does not
// stop the frame for the others.
template <class F>
void guarded(Log& log, Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (...) {
        World::logException(log, c, what);
    }
}

}  // namespace

// The bare throw raises the current exception again to sort it by type, so this must be called
// while a catch block is handling one; otherwise the program would terminate.
void World::logException(Log& log, Component& c, const char* what) {
    try {
        throw;
    } catch (const std::exception& e) {
        log.error(std::string("Exception in ") + c.type().name + "." + what + " on " + c.object().path() + ": " +
                  e.what());
    } catch (...) {
        log.error(std::string("Exception in ") + c.type().name + "." + what + " on " + c.object().path());
    }
}

void World::activate(SceneObject& object, bool parentActive) {
    bool now = parentActive && object.m_activeSelf;
    // No change here means the children, which follow this state, need no visit either.
    if (now == object.m_activeInHierarchy) return;
    object.m_activeInHierarchy = now;
    if (now) {
        runLifecycleOnActivate(object);
    } else {
        deactivateComponents(object);
    }
    // Children follow what this object is now, which a callback may have
    // changed again.
    for (size_t i = 0; i < object.m_children.size(); ++i) activate(*object.m_children[i], object.m_activeInHierarchy);
}

void World::runLifecycleOnActivate(SceneObject& object) {
    for (size_t i = 0; i < object.m_components.size(); ++i) {
        // A callback may have switched the object off; the nested deactivation has then dealt with
        // the components enabled so far.
        if (!object.m_activeInHierarchy) return;
        Component& c = *object.m_components[i];
        if (c.m_destroyed) continue;
        // A component added by an earlier awake() has been through componentAdded() already; its
        // flags keep this loop from running awake() or onEnable() a second time.
        if (!c.m_awoken) {
            c.m_awoken = true;
            guarded(*m_log, c, "awake", [&] { c.awake(); });
        }
        if (c.m_enabled && object.m_activeInHierarchy && !c.m_enableCalled) enableComponent(c);
    }
}

void World::deactivateComponents(SceneObject& object) {
    for (size_t i = 0; i < object.m_components.size(); ++i) {
        Component& c = *object.m_components[i];
        if (c.m_enableCalled) disableComponent(c);
        // disableComponent() leaves routines alone, so they are ended here, for behaviours that
        // were disabled before as well.
        if (auto* b = dynamic_cast<Behaviour*>(&c)) b->stopAllRoutines();
    }
}

void World::enableComponent(Component& c) {
    // Set before the callback, so that onEnable() finds the component enabled and in its
    // registries, and a nested call does not enable it twice.
    c.m_enableCalled = true;
    if (!m_registries.empty()) joinRegistries(c);
    guarded(*m_log, c, "onEnable", [&] { c.onEnable(); });
    if (!c.m_enableCalled) return;  // onEnable turned it off again
    // The first time, the dispatch lists have to wait for start(). The queued flag prevents a
    // second entry when the component is switched off and on before then.
    if (!c.m_started) {
        if (!c.m_startQueued) {
            c.m_startQueued = true;
            m_startQueue.emplace_back(&c);
        }
        return;
    }
    // Enabled again after start(): it joins at the end of the lists, so its place in the update
    // order may change.
    const LifecycleFlags& f = c.m_type->lifecycle;
    if (f.update) m_update.add(&c, c.m_updateIndex);
    if (f.fixedUpdate) m_fixed.add(&c, c.m_fixedIndex);
    if (f.lateUpdate) m_late.add(&c, c.m_lateIndex);
}

void World::disableComponent(Component& c) {
    // The component leaves its registries and lists before onDisable() runs, so a pass under way
    // no longer finds it. remove() does nothing for a list it was not in.
    c.m_enableCalled = false;
    if (c.m_registries != 0) leaveRegistries(c);
    m_update.remove(c.m_updateIndex);
    m_fixed.remove(c.m_fixedIndex);
    m_late.remove(c.m_lateIndex);
    guarded(*m_log, c, "onDisable", [&] { c.onDisable(); });
}

void World::componentAdded(Component& c) {
    SceneObject& o = c.object();
    if (!o.m_activeInHierarchy) return;
    c.m_awoken = true;
    guarded(*m_log, c, "awake", [&] { c.awake(); });
    if (c.m_enabled && o.m_activeInHierarchy && !c.m_enableCalled && !c.m_destroyed) enableComponent(c);
}

void World::componentEnabledChanged(Component& c) {
    if (c.m_destroyed || !c.object().m_activeInHierarchy) return;
    if (c.m_enabled && !c.m_enableCalled) {
        // This can be so when another component's callback enables this one before activate() has
        // come to it.
        if (!c.m_awoken) {
            c.m_awoken = true;
            guarded(*m_log, c, "awake", [&] { c.awake(); });
        }
        enableComponent(c);
    } else if (!c.m_enabled && c.m_enableCalled) {
        disableComponent(c);
    }
}

void World::objectActivationChanged(SceneObject& object) {
    activate(object, object.m_parent ? object.m_parent->m_activeInHierarchy : true);
}

void World::runPendingStarts() {
    // Starts queued by a start() run in the same pass.
    for (size_t i = 0; i < m_startQueue.size(); ++i) {
        Component* c = m_startQueue[i].get();
        if (!c) continue;
        // Cleared even when start() is skipped below, so a component disabled meanwhile is queued
        // afresh by its next enabling.
        c->m_startQueued = false;
        // An object already asked to be destroyed never starts.
        if (c->m_started || !c->m_enableCalled || c->object().m_destroyRequested) continue;
        c->m_started = true;
        guarded(*m_log, *c, "start", [&] { c->start(); });
        // Re-read: start() may have disabled or destroyed it, or grown the queue.
        c = m_startQueue[i].get();
        if (!c || !c->m_enableCalled) continue;
        const LifecycleFlags& f = c->m_type->lifecycle;
        // start() may have switched the component off and on, which lists it already; add() then
        // changes nothing.
        if (f.update) m_update.add(c, c->m_updateIndex);
        if (f.fixedUpdate) m_fixed.add(c, c->m_fixedIndex);
        if (f.lateUpdate) m_late.add(c, c->m_lateIndex);
    }
    m_startQueue.clear();
}

// --- Registries ---------------------------------------------------------------------

uint32_t World::registryBit() const {
    COVERT_ASSERT(m_registries.size() < 32, "a world keeps at most 32 component registries");
    // Each registry has one bit of a component's 32-bit mask; with three registries present the
    // next gets 1 << 3 = 8. The bit has to be taken before addRegistry() extends the list.
    return 1u << m_registries.size();
}

void World::addRegistry(std::unique_ptr<ComponentRegistry> registry) {
    ComponentRegistry& r = *registry;
    m_registries.push_back(std::move(registry));
    // Components enabled before the registry existed have missed joinRegistries(), so the active
    // tree is walked once to collect them. The bit is set with the entry, or leaveRegistries()
    // would pass over it later.
    forEachObject(
        [&](SceneObject& o) {
            for (auto& c : o.m_components)
                if (c->m_enableCalled && !c->m_destroyed && r.type().isInstance(*c)) {
                    r.add(*c);
                    c->m_registries |= r.m_bit;
                }
            return true;
        },
        false);
}

void World::joinRegistries(Component& c) {
    for (auto& r : m_registries)
        if (!(c.m_registries & r->m_bit) && r->type().isInstance(c)) {
            r->add(c);
            c.m_registries |= r->m_bit;
        }
}

void World::leaveRegistries(Component& c) {
    for (auto& r : m_registries)
        if (c.m_registries & r->m_bit) r->remove(c);
    c.m_registries = 0;
}

// --- Destruction -----------------------------------------------------------------------

void World::destroy(SceneObject& object) {
    if (object.m_destroyRequested) return;
    // The flag also tells callbacks that the object is going; the object itself lives on until its
    // queue entry is handled in endOfFrame().
    object.m_destroyRequested = true;
    m_destroyQueue.emplace_back(&object);
}

void World::destroy(Component& component) {
    if (component.m_destroyed) return;
    // m_destroyed stays false while it waits, so the component keeps running and getComponent()
    // still finds it until the end of the frame.
    m_componentDestroyQueue.emplace_back(&component);
}

namespace {

// Marks a subtree as on its way out before any of it is disabled, so
// callbacks that run meanwhile (a collider's exits) can tell.
void markDoomed(SceneObject& object, const std::function<void(SceneObject&, bool)>& set) {
    set(object, true);
    for (auto& child : object.children()) markDoomed(*child, set);
}

}  // namespace

void World::destroyNow(SceneObject& object) {
    markDoomed(object, [](SceneObject& o, bool v) { o.m_destroyRequested = v; });
    // Disable the subtree, then onDestroy parent first, then free it.
    if (object.m_attached && object.m_activeInHierarchy) {
        // With its own switch off, an activation coming down from the parent meanwhile leaves this
        // object off. The old value is back before onDestroy() runs.
        bool self = object.m_activeSelf;
        object.m_activeSelf = false;
        activate(object, false);
        object.m_activeSelf = self;
    }
    std::function<void(SceneObject&)> destroyTree = [&](SceneObject& o) {
        // Systems hear of the object before its components go through onDestroy().
        for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->objectDestroyed(o);
        for (size_t i = 0; i < o.m_components.size(); ++i) {
            Component& c = *o.m_components[i];
            if (c.m_destroyed) continue;
            // Set first, so getComponent() no longer returns it during onDestroy(), which is
            // paired with awake() and left out for a component that never awoke.
            c.m_destroyed = true;
            if (c.m_awoken) guarded(*m_log, c, "onDestroy", [&] { c.onDestroy(); });
        }
        for (size_t i = 0; i < o.m_children.size(); ++i) destroyTree(*o.m_children[i]);
    };
    destroyTree(object);
    auto& list = object.m_parent ? object.m_parent->m_children : m_roots;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == &object; });
    if (it != list.end()) {
        std::unique_ptr<SceneObject> doomed = std::move(*it);
        // Out of the list before it is freed, so destructors see a tree without it.
        list.erase(it);
        doomed.reset();
    }
}

void World::destroyComponentNow(Component& c) {
    if (c.m_destroyed) return;
    if (c.m_enableCalled) disableComponent(c);
    if (auto* b = dynamic_cast<Behaviour*>(&c)) b->stopAllRoutines();
    c.m_destroyed = true;
    if (c.m_awoken) guarded(*m_log, c, "onDestroy", [&] { c.onDestroy(); });
    auto& list = c.object().m_components;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == &c; });
    if (it != list.end()) {
        std::unique_ptr<Component> doomed = std::move(*it);
        list.erase(it);
    }
}

// --- Instantiate ---------------------------------------------------------------------------

SceneObject* World::instantiate(const SceneObject& original, SceneObject* parent) {
    std::unordered_map<uint32_t, std::pair<HandleId, Object*>> remap;  // original handle index -> copy
    std::vector<std::pair<const Component*, Component*>> copiedComponents;

    // Two passes: the whole tree is cloned first and fields are copied after, because a field may
    // refer to a part that is cloned later. The copy stays detached meanwhile, so awake() runs
    // only in attach(), with the fields in place.
    std::function<std::unique_ptr<SceneObject>(const SceneObject&)> clone = [&](const SceneObject& from) {
        auto to = createDetached(from.m_name);
        to->m_tag = from.m_tag;
        to->m_layer = from.m_layer;
        to->m_activeSelf = from.m_activeSelf;
        // Local values are copied, so under another parent the copy can stand elsewhere in the
        // world.
        to->m_transform.m_localPosition = from.m_transform.m_localPosition;
        to->m_transform.m_localRotation = from.m_transform.m_localRotation;
        to->m_transform.m_localScale = from.m_transform.m_localScale;
        remap[from.handle().index] = {from.handle(), to.get()};
        for (auto& c : from.m_components) {
            if (c->m_destroyed) continue;
            const ComponentType& type = *c->m_type;
            if (!type.create) {
                m_log->error("Instantiate: " + type.name + " on " + from.path() + " cannot be copied");
                continue;
            }
            Component& copy = to->addComponent(type, type.create());
            remap[c->handle().index] = {c->handle(), &copy};
            copiedComponents.emplace_back(c.get(), &copy);
        }
        for (auto& child : from.m_children) {
            auto childCopy = clone(*child);
            childCopy->m_parent = to.get();
            to->m_children.push_back(std::move(childCopy));
        }
        return to;
    };
    std::unique_ptr<SceneObject> root = clone(original);
    root->m_name += "(Clone)";

    for (auto [from, to] : copiedComponents) {
        const ComponentType& type = *from->m_type;
        void* toSelf = type.self(*to);
        const void* fromSelf = type.self(const_cast<Component&>(*from));
        for (const FieldDesc& f : type.fields) {
            copyField(f, toSelf, fromSelf);
            if (!f.isProperty()) {
                forEachRef(*f.type, f.addressIn(toSelf), [&](RefBase& ref) {
                    // A ref into the original is turned to its counterpart in the copy; one to an
                    // object outside is not in the map and is left alone. The full id is compared
                    // because the map is keyed by the index alone.
                    auto it = remap.find(ref.id().index);
                    if (it != remap.end() && it->second.first == ref.id()) ref.resetTo(it->second.second);
                });
            }
        }
    }
    return &attach(std::move(root), parent);
}

// --- Queries -----------------------------------------------------------------------------

void World::forEachObject(const std::function<bool(SceneObject&)>& visit, bool includeInactive) const {
    std::function<bool(SceneObject&)> walk = [&](SceneObject& o) {
        // True here means go on with the siblings: an inactive object is passed over with its
        // whole subtree, while false ends the walk.
        if (!includeInactive && !o.m_activeInHierarchy) return true;
        if (!visit(o)) return false;
        for (size_t i = 0; i < o.m_children.size(); ++i)
            if (!walk(*o.m_children[i])) return false;
        return true;
    };
    for (size_t i = 0; i < m_roots.size(); ++i)
        if (!walk(*m_roots[i])) return;
}

void World::takeMovedTransforms(std::vector<Transform*>& out) {
    // Cleared so the next change can queue the transform again; out is appended to, not replaced.
    for (Transform* t : m_movedTransforms) t->m_moveQueued = false;
    out.insert(out.end(), m_movedTransforms.begin(), m_movedTransforms.end());
    m_movedTransforms.clear();
}

SceneObject* World::find(std::string_view name) const {
    if (name.empty()) return nullptr;
    std::string_view first = name;
    std::string_view rest;
    bool absolute = name.front() == '/';
    if (absolute) first.remove_prefix(1);
    // "/Level/Door/Knob" splits into first "Level", compared with the roots only, and rest
    // "Door/Knob", followed from there; without the leading slash an object at any depth may match
    // first.
    if (size_t slash = first.find('/'); slash != std::string_view::npos) {
        rest = first.substr(slash + 1);
        first = first.substr(0, slash);
    }
    SceneObject* found = nullptr;
    auto consider = [&](SceneObject& o) {
        if (o.m_name != first) return true;
        // A name match without the path below it, or with an inactive target, is no result; the
        // search goes on with the next object of that name.
        SceneObject* target = rest.empty() ? &o : o.findPath(rest);
        if (target && target->m_activeInHierarchy) {
            found = target;
            return false;
        }
        return true;
    };
    if (absolute) {
        for (auto& r : m_roots)
            if (!consider(*r)) break;
    } else {
        forEachObject(consider, rest.empty() ? false : true);
    }
    return found;
}

SceneObject* World::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    forEachObject(
        [&](SceneObject& o) {
            if (o.m_tag == tag && !o.m_destroyRequested) found = &o;
            return found == nullptr;
        },
        false);
    return found;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    forEachObject(
        [&](SceneObject& o) {
            if (o.m_tag == tag && !o.m_destroyRequested) out.push_back(&o);
            return true;
        },
        false);
    return out;
}

// --- Scenes ----------------------------------------------------------------------------

void World::loadScene(std::string name) { m_pendingLoad = PendingLoad{std::move(name), {}}; }

void World::loadSceneFile(std::filesystem::path file) {
    // The scene takes the file name without folder and extension: "levels/intro.json" is named
    // "intro". A newer request replaces one still pending.
    std::string name = file.stem().string();
    m_pendingLoad = PendingLoad{std::move(name), std::move(file)};
}

int World::addSceneLoadedListener(std::function<void(const std::string&)> listener) {
    int id = m_nextListenerId++;
    m_sceneLoadedListeners.emplace_back(id, std::move(listener));
    return id;
}

void World::removeSceneLoadedListener(int id) {
    std::erase_if(m_sceneLoadedListeners, [id](const auto& p) { return p.first == id; });
}

bool World::applyPendingLoad() {
    if (!m_pendingLoad) return true;
    PendingLoad load = std::move(*m_pendingLoad);
    // Emptied before loading, so a load asked for by a callback or listener meanwhile stays
    // pending instead of being wiped.
    m_pendingLoad.reset();
    return performLoad(load);
}

void World::unloadScene() {
    // Every root that is not persistent goes, last first; all of them are
    // marked first, so no part of the old scene reacts to another part going.
    for (auto& root : m_roots)
        if (!root->m_persistent) markDoomed(*root, [](SceneObject& o, bool v) { o.m_destroyRequested = v; });
    for (size_t i = m_roots.size(); i-- > 0;) {
        // destroyNow() runs callbacks that may shorten the list, which can leave i past its end.
        if (i >= m_roots.size()) continue;
        SceneObject& root = *m_roots[i];
        if (!root.m_persistent) destroyNow(root);
    }
}

bool World::performLoad(const PendingLoad& load) {
    std::filesystem::path file = load.file;
    if (file.empty()) {
        if (!m_assets) {
            m_log->error("Scene \"" + load.name + "\" cannot load: there is no asset folder");
            return false;
        }
        file = m_assets->scenePath(load.name);
        if (file.empty()) {
            m_log->error("Scene \"" + load.name + "\" cannot load: not a scene name");
            return false;
        }
    }
    Json document;
    std::string error;
    if (!Assets::readJson(file, document, error)) {
        m_log->error("Scene \"" + load.name + "\" not loaded: " + error);
        return false;
    }
    if (m_assets && load.file.empty()) m_assets->applySceneFields(load.name, document);
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<std::string> errors;
    SceneLoader loader(*this, types(), m_assets);
    if (!loader.build(document, file.string(), roots, errors)) {
        for (const std::string& e : errors) m_log->error(e);
        m_log->error("Scene \"" + load.name + "\" not loaded: " + std::to_string(errors.size()) + " error(s)");
        return false;
    }
    // The failures above have returned by now, so a scene that cannot be read or built leaves the
    // old one in place.
    unloadScene();
    m_sceneName = load.name;
    // Each root wakes as it is attached, so an awake() does not yet find the roots after it;
    // start() waits for runPendingStarts(), when all are in.
    for (auto& root : roots) attach(std::move(root), nullptr);
    auto listeners = m_sceneLoadedListeners;
    for (auto& [id, listener] : listeners) listener(m_sceneName);
    return true;
}

TemplateResult World::instantiateTemplate(std::string_view name, SceneObject* parent) {
    TemplateResult result;
    if (!m_assets) {
        result.error = "template \"" + std::string(name) + "\": there is no asset folder";
        return result;
    }
    const Json* doc = m_assets->templateDocument(name, result.error);
    if (!doc) return result;
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<std::string> errors;
    SceneLoader loader(*this, types(), m_assets);
    if (!loader.build(*doc, m_assets->templatePath(name).string(), roots, errors)) {
        for (const std::string& e : errors) m_log->error(e);
        result.error = "template \"" + std::string(name) + "\" has " + std::to_string(errors.size()) + " error(s)";
        return result;
    }
    if (roots.size() != 1) {
        result.error = "template \"" + std::string(name) + "\" must hold exactly one root object";
        return result;
    }
    result.object = &attach(std::move(roots.front()), parent);
    return result;
}

// --- The frame ---------------------------------------------------------------------------

void World::step(float dt) {
    if (!(dt >= 0)) dt = 0;  // also NaN
    Time& t = m_time;
    ++t.m_frameCount;
    t.m_unscaledDeltaTime = dt;
    t.m_unscaledTime += dt;
    // A time scale of 0 stops scaled time and adds nothing to the fixed accumulator, while
    // unscaled time and update() go on.
    t.m_deltaTime = dt * t.m_timeScale;
    t.m_time += t.m_deltaTime;
    m_log->setClock(t.m_frameCount, t.m_time);
    m_routines.setClock(t.m_time, t.m_unscaledTime, t.m_frameCount);

    // Before the fixed steps, so a newly enabled component gets start() ahead of its first
    // fixedUpdate() or update().
    runPendingStarts();

    t.m_fixedAccumulator = std::min(t.m_fixedAccumulator + double(t.m_deltaTime), kMaxFixedCatchUp);
    const double step = t.m_fixedDeltaTime;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over; a frame of 5 is
    // capped at 1.0 and runs fifty. The 1e-9 lets a sum that rounding left just below a full step
    // still count.
    while (t.m_fixedAccumulator + 1e-9 >= step) {
        t.m_fixedAccumulator -= step;
        t.m_fixedTime += step;
        t.m_inFixedStep = true;
        m_fixed.run(*m_log, "fixedUpdate", [](Component& c) { c.fixedUpdate(); });
        for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->fixedStep(*this);
        t.m_inFixedStep = false;
        // Objects made live during the step start before the next one.
        runPendingStarts();
    }

    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->beforeUpdate(*this);
    m_update.run(*m_log, "update", [](Component& c) { c.update(); });
    // Between the two passes, so routines see this frame's update() and lateUpdate() sees what
    // they did.
    m_routines.resumeDue();
    m_late.run(*m_log, "lateUpdate", [](Component& c) { c.lateUpdate(); });
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->afterLateUpdate(*this);

    endOfFrame();
}

void World::endOfFrame() {
    // Destruction may ask for more destruction (onDestroy of one destroying
    // another); run until none is left.
    while (!m_destroyQueue.empty() || !m_componentDestroyQueue.empty()) {
        // Taken out as a batch: requests made by the callbacks go into the emptied queue and are
        // handled on the next turn.
        auto components = std::move(m_componentDestroyQueue);
        m_componentDestroyQueue.clear();
        for (auto& ref : components)
            if (Component* c = ref.get()) destroyComponentNow(*c);
        auto objects = std::move(m_destroyQueue);
        m_destroyQueue.clear();
        for (auto& ref : objects)
            if (SceneObject* o = ref.get()) destroyNow(*o);
    }
    // The frame's dispatch passes are over at this point, so entries can move without one being
    // skipped or visited twice.
    m_update.compact(&Component::m_updateIndex);
    m_fixed.compact(&Component::m_fixedIndex);
    m_late.compact(&Component::m_lateIndex);
    for (auto& r : m_registries) r->compact();
    // Comes after the passes and the queued destruction, so the old scene is not replaced under a
    // running update.
    applyPendingLoad();
    m_input.endFrame();
}

}  // namespace engine
