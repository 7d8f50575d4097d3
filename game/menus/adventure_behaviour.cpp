/*
 * Keeps numbered subscriber lists and runs one of them for each enable, disable or destroy step.
 * The id returned by subscribe is what unsubscribe needs later.
 */
#include "game/menus/adventure_behaviour.h"

#include <algorithm>

namespace game {

// Ids count up from 1 and are not handed out again, so a stale id cannot remove a later
// subscriber.
int AdventureAction::subscribe(Subscriber subscriber) {
    m_subscribers.emplace_back(m_nextId, std::move(subscriber));
    return m_nextId++;
}

void AdventureAction::unsubscribe(int id) {
    std::erase_if(m_subscribers, [id](const auto& s) { return s.first == id; });
}

void AdventureAction::invoke(AdventureBehaviour& source) {
    // A copy, so that subscribers can leave while the list is walked.
    const auto subscribers = m_subscribers;
    for (const auto& entry : subscribers) {
        const int id = entry.first;
        // The live list is asked before each call: an entry removed by an earlier subscriber is
        // skipped, and one added during the walk waits for the next invoke.
        const bool stillSubscribed =
            std::any_of(m_subscribers.begin(), m_subscribers.end(), [id](const auto& s) { return s.first == id; });
        if (stillSubscribed) entry.second(source);
    }
}

void AdventureBehaviour::OnEnableObject() {
    if (!OnEnableAction.empty()) OnEnableAction.invoke(*this);
}

void AdventureBehaviour::OnDisableObject() {
    if (!OnDisableAction.empty()) OnDisableAction.invoke(*this);
}

void AdventureBehaviour::OnDestroyObject() {
    if (!OnDestroyAction.empty()) OnDestroyAction.invoke(*this);
}

void AdventureBehaviour::reflect(engine::TypeBuilder<AdventureBehaviour>& t) {
    t.name("AdventureBehaviour").base<engine::Behaviour>();
}

}  // namespace game
