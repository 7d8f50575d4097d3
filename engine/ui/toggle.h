// Toggle: an on/off switch. A click flips isOn; the `graphic` (the check
// mark) is drawn only while it is on.
#pragma once

#include "engine/scene/scene_event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/value_listeners.h"

namespace engine {

class Toggle : public Selectable {
public:
    Ref<Graphic> graphic;
    // Runs after each change of isOn through setIsOn (bound calls, then the
    // SceneEvent's listeners, then the value listeners).
    SceneEvent onValueChanged;
    ValueListeners<bool> valueChanged;

    bool isOn() const { return m_isOn; }
    // Notifies when the value changes, whether or not the toggle is active.
    void setIsOn(bool on);
    // Scene files, copies and scripts write isOn this way: no notification.
    void setIsOnWithoutNotify(bool on) { m_isOn = on; }
    // What a click does: flips isOn when interactable.
    void flip();

    static void reflect(TypeBuilder<Toggle>& t);

private:
    bool m_isOn = true;
};

}  // namespace engine
