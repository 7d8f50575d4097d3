// Slider: a value between minValue and maxValue, set by code or by pressing
// and dragging along it. It keeps its fill and handle rects in step with the
// value (their anchors along the slider's axis), so a client draws a slider
// by drawing those images and needs no slider logic of its own.
#pragma once

#include "engine/scene/scene_event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/value_listeners.h"

namespace engine {

class RectTransform;
struct PointerEvent;

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    // Runs after each change of value through setValue or a drag.
    SceneEvent onValueChanged;
    ValueListeners<float> valueChanged;

    float minValue() const { return m_minValue; }
    float maxValue() const { return m_maxValue; }
    bool wholeNumbers() const { return m_wholeNumbers; }
    float value() const { return m_value; }
    // Each re-applies the value (clamped, rounded), without notification.
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool whole);
    // Clamped to the range (either order of min and max), rounded to a whole
    // number when wholeNumbers; notifies when the stored value changes.
    void setValue(float v);
    // Scene files, copies and scripts write value this way.
    void setValueWithoutNotify(float v);

    // 0..1 along the range; 0 when the range is empty.
    float normalizedValue() const;
    void setNormalizedValue(float n);

    // Sets the value from a screen position on the slider's track (the
    // handle's parent rect, else the fill's parent, else the slider's own),
    // when interactable. The event system calls it on press and drag.
    void setFromScreenPosition(Vec2 position);

    void awake() override;
    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;

    static void reflect(TypeBuilder<Slider>& t);

private:
    bool set(float v, bool notify);
    void updateVisuals();

    float m_minValue = 0;
    float m_maxValue = 1;
    bool m_wholeNumbers = false;
    float m_value = 0;
};

template <>
struct EnumNames<Slider::Direction> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}};
    }
};

}  // namespace engine
