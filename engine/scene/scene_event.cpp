/*
 * Runs scene-bound calls and run-time listeners. invoke() resolves each bound call to a component
 * on its target and hands it to call(), which runs the operation and starts a returned routine on
 * that component.
 */
#include "engine/scene/scene_event.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {

bool SceneEvent::call(Component& component, const OpDesc& op, const OpArg& arg, std::string& error) {
    Log& log = component.world().log();
    try {
        OpResult result = op.invoke(component, arg);
        // The operation has to run first: its result is what tells whether it is a routine, and
        // only a Behaviour can carry one.
        if (result.routine.valid()) {
            auto* behaviour = dynamic_cast<Behaviour*>(&component);
            if (!behaviour) {
                error = op.name + " is a routine but " + component.type().name + " cannot run routines";
                return false;
            }
            behaviour->startRoutine(std::move(result.routine), op.name.c_str());
        }
    } catch (const std::exception& e) {
        // A std::exception is logged and the call still counts as made, so a handler failing this
        // way does not stop the calls after it.
        log.error("Exception in " + component.type().name + "." + op.name + " on " + component.object().path() + ": " +
                  e.what());
    }
    return true;
}

void SceneEvent::invoke() const {
    // Copy: a call may change this event (a handler removing listeners).
    std::vector<BoundCall> calls = m_calls;
    for (const BoundCall& c : calls) {
        SceneObject* target = c.target.get();
        if (!target || !c.component || !c.op) continue;
        Component* component = target->getComponent(*c.component);
        if (!component) {
            target->world().log().error("Event call " + c.component->name + "." + c.op->name + ": " + target->path() +
                                        " has no " + c.component->name);
            continue;
        }
        OpArg arg;
        arg.value = c.argument;
        // One reference serves both kinds of argument; the casts leave the field that does not
        // match null.
        if (Object* o = c.objectArgument.getObject()) {
            arg.object = dynamic_cast<SceneObject*>(o);
            arg.component = dynamic_cast<Component*>(o);
        }
        std::string error;
        if (!call(*component, *c.op, arg, error)) target->world().log().error("Event call: " + error);
    }
    // Copied only now, so a listener added by a bound call runs this time, while changes made by a
    // listener wait for the next invoke().
    auto listeners = m_listeners;
    for (auto& [id, listener] : listeners) listener();
}

int SceneEvent::addListener(std::function<void()> listener) {
    int id = m_nextId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void SceneEvent::removeListener(int id) {
    std::erase_if(m_listeners, [id](const auto& p) { return p.first == id; });
}

}  // namespace engine
