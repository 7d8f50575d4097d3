/*
 * Links components to their object's world: service lookups and enable changes go through
 * m_object, and a behaviour's routines run in the world's scheduler, listed under m_routines.
 */
#include "engine/scene/component.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {

Component::~Component() = default;

// Needs m_object set, so this, log() and prefs() cannot be used in a component's constructor.
World& Component::world() const { return m_object->world(); }
Log& Component::log() const { return world().log(); }
PreferenceStore& Component::prefs() const { return world().prefs(); }

bool Component::isActiveAndEnabled() const {
    return m_enabled && !m_destroyed && m_object && m_object->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // The flag is already stored when the world is told; on an unattached object only the flag
    // changes.
    if (m_object && m_object->m_attached) m_object->world().componentEnabledChanged(*this);
}

void Component::reflect(TypeBuilder<Component>& t) {
    // A property rather than a direct field, so reflected writes go through setEnabled and reach
    // the world.
    t.name("Component").property("enabled", &Component::enabled, &Component::setEnabled);
}

Behaviour::~Behaviour() {
    // Zero means no routine list to stop.
    if (m_routines != 0 && m_object) m_object->world().routines().stopAll(m_routines);
}

RoutineHandle Behaviour::startRoutine(Routine routine, const char* name) {
    if (!routine.valid()) return {};
    if (!object().activeInHierarchy()) {
        log().error(std::string("Routine ") + name + " could not be started: " + object().path() + " is inactive");
        return {};
    }
    return world().routines().start(std::move(routine), m_routines, handle(), name);
}

void Behaviour::stopRoutine(const RoutineHandle& handle) { world().routines().stop(handle); }

void Behaviour::stopAllRoutines() {
    if (m_routines != 0) world().routines().stopAll(m_routines);
}

void Behaviour::reflect(TypeBuilder<Behaviour>& t) { t.name("Behaviour").base<Component>(); }

}  // namespace engine
