/*
 * Changes an on/off state, notifying only on a real change, while reflected writes to isOn stay
 * silent.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"

namespace engine {

void Toggle::setIsOn(bool on) {
    if (m_isOn == on) return;
    // Stored before notifying, so a listener setting the same value again returns at once.
    m_isOn = on;
    onValueChanged.invoke();
    valueChanged.notify(on);
}

void Toggle::flip() {
    if (isInteractable()) setIsOn(!m_isOn);
}

void Toggle::reflect(TypeBuilder<Toggle>& t) {
    t.name("Toggle")
        .base<Selectable>()
        .field("graphic", &Toggle::graphic)
        .property("isOn", &Toggle::isOn, &Toggle::setIsOnWithoutNotify)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("setIsOn", &Toggle::setIsOn);
}

}  // namespace engine
