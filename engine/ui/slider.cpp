/*
 * Keeps a number inside a range and mirrors it in the anchors of the fill and handle rects. Code,
 * range changes and pointer input all end in set(), which limits the value, stores it, updates the
 * anchors and then notifies if asked. Pointer positions are first turned into a fraction of the
 * track, the reverse of what updateVisuals does.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

bool horizontalAxis(Slider::Direction d) {
    return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft;
}
bool reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}

}  // namespace

void Slider::setMinValue(float v) {
    // Narrowing the range can change the value silently, and widening it again does not bring the
    // old value back.
    m_minValue = v;
    set(m_value, false);
}

void Slider::setMaxValue(float v) {
    m_maxValue = v;
    set(m_value, false);
}

void Slider::setWholeNumbers(bool whole) {
    m_wholeNumbers = whole;
    set(m_value, false);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

bool Slider::set(float v, bool notify) {
    float lo = std::min(m_minValue, m_maxValue), hi = std::max(m_minValue, m_maxValue);
    // std::clamp would let a NaN through, and since NaN differs from itself each later call would
    // count as a change.
    v = std::isnan(v) ? lo : std::clamp(v, lo, hi);
    if (m_wholeNumbers) v = float(math::roundToInt(v));
    bool changed = v != m_value;
    m_value = v;
    // Runs even when the value is unchanged, because a new range alone moves the handle. It
    // precedes the notifications, so listeners see matching anchors.
    updateVisuals();
    if (changed && notify) {
        onValueChanged.invoke();
        valueChanged.notify(m_value);
    }
    return changed;
}

float Slider::normalizedValue() const {
    if (m_maxValue == m_minValue) return 0;
    // Also holds for a reversed range: min 10, max 0 and value 7.5 give -2.5 / -10 = 0.25.
    return math::clamp01((m_value - m_minValue) / (m_maxValue - m_minValue));
}

void Slider::setNormalizedValue(float n) { setValue(m_minValue + math::clamp01(n) * (m_maxValue - m_minValue)); }

void Slider::updateVisuals() {
    const int axis = horizontalAxis(direction) ? 0 : 1;
    const bool rev = reversed(direction);
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        // Right to left at 0.25, the fill spans anchors 0.75 to 1 and the handle sits at 0.75. The
        // other axis is left alone.
        fill->anchorMin[axis] = rev ? 1 - n : 0;
        fill->anchorMax[axis] = rev ? 1 : n;
    }
    if (RectTransform* handle = handleRect.get()) handle->anchorMin[axis] = handle->anchorMax[axis] = rev ? 1 - n : n;
}

void Slider::setFromScreenPosition(Vec2 position) {
    if (!isInteractable()) return;
    const SceneObject* track = &object();
    // The handle's anchors are fractions of its parent, so measuring against that parent brings
    // the handle to the pointer.
    if (RectTransform* h = handleRect.get(); h && h->object().parent())
        track = h->object().parent();
    else if (RectTransform* f = fillRect.get(); f && f->object().parent())
        track = f->object().parent();
    UiRect r = uiSpaceOf(*track, world().screen()).screenRect();
    const int axis = horizontalAxis(direction) ? 0 : 1;
    if (r.size()[axis] <= 0) return;
    // On a track from 100 to 300, a pointer at 150 gives 0.25, or 0.75 when reversed; beyond the
    // ends it sticks to 0 or 1.
    float n = math::clamp01((position[axis] - r.min()[axis]) / r.size()[axis]);
    setNormalizedValue(reversed(direction) ? 1 - n : n);
}

// The rect references and direction are plain fields whose writes move no anchors, so they are
// applied here.
void Slider::awake() { updateVisuals(); }
void Slider::onBeginDrag(const PointerEvent& e) { setFromScreenPosition(e.position); }
void Slider::onDrag(const PointerEvent& e) { setFromScreenPosition(e.position); }

void Slider::reflect(TypeBuilder<Slider>& t) {
    // The range before the value, so a copy clamps its value to its own range.
    t.name("Slider")
        .base<Selectable>()
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("direction", &Slider::direction)
        .property("minValue", &Slider::minValue, &Slider::setMinValue)
        .property("maxValue", &Slider::maxValue, &Slider::setMaxValue)
        .property("wholeNumbers", &Slider::wholeNumbers, &Slider::setWholeNumbers)
        .property("value", &Slider::value, &Slider::setValueWithoutNotify)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("setValue", &Slider::setValue);
}

}  // namespace engine
