// AdventureBehaviour: a behaviour that tells subscribers when its object is
// enabled, disabled or destroyed; each notification hands them the component.
// Subclasses may refine the three virtual steps; the base ones notify.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/component.h"

namespace game {

class AdventureBehaviour;

// Subscribers of one notification, called in the order they subscribed. A
// subscriber may unsubscribe itself (or another) while it is being called.
class AdventureAction {
public:
    using Subscriber = std::function<void(AdventureBehaviour&)>;

    int subscribe(Subscriber subscriber);
    void unsubscribe(int id);
    bool empty() const { return m_subscribers.empty(); }
    void invoke(AdventureBehaviour& source);

private:
    std::vector<std::pair<int, Subscriber>> m_subscribers;
    int m_nextId = 1;
};

class AdventureBehaviour : public engine::Behaviour {
public:
    AdventureAction OnEnableAction;
    AdventureAction OnDisableAction;
    AdventureAction OnDestroyAction;

    void onEnable() override { OnEnableObject(); }
    void onDisable() override { OnDisableObject(); }
    void onDestroy() override { OnDestroyObject(); }

    virtual void OnEnableObject();
    virtual void OnDisableObject();
    virtual void OnDestroyObject();

    static void reflect(engine::TypeBuilder<AdventureBehaviour>& t);
};

}  // namespace game
