// SceneEvent: a list of calls bound in scene data (target object, component
// type, operation, fixed argument), plus listeners added at run time.
// invoke() calls the bound calls in order, then the listeners in order.
//
// A bound call whose target object is gone is skipped; one whose component
// or operation is missing on the target is logged and skipped. An operation
// that is a routine is started on its component.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/reflect/type.h"

namespace engine {

class SceneObject;
class Log;

struct BoundCall {
    Ref<SceneObject> target;
    const ComponentType* component = nullptr;
    const OpDesc* op = nullptr;
    Json argument;           // scalar arguments
    RefBase objectArgument;  // object and component arguments
};

class SceneEvent {
public:
    SceneEvent() = default;
    // Copies carry the bound calls; run-time listeners belong to the original.
    SceneEvent(const SceneEvent& other) : m_calls(other.m_calls) {}
    SceneEvent& operator=(const SceneEvent& other) {
        m_calls = other.m_calls;
        return *this;
    }

    void invoke() const;

    int addListener(std::function<void()> listener);
    void removeListener(int id);
    void removeAllListeners() { m_listeners.clear(); }
    size_t listenerCount() const { return m_listeners.size(); }

    std::vector<BoundCall>& calls() { return m_calls; }
    const std::vector<BoundCall>& calls() const { return m_calls; }

    // Calls one operation as a scene event would: a routine is started on the
    // component. False with a reason when it cannot be called.
    static bool call(Component& component, const OpDesc& op, const OpArg& arg, std::string& error);

private:
    std::vector<BoundCall> m_calls;
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
    int m_nextId = 1;
};

}  // namespace engine
