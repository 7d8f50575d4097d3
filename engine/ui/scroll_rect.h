// ScrollRect: a scroll view. Dragging anywhere on it (or on a child that
// does not take drags itself, such as a button) moves `content` under the
// pointer; on release the content coasts with the drag's velocity, slowing
// by decelerationRate per second, and (Elastic) springs back inside the
// viewport or (Clamped) never leaves it.
//
// Positions are the content's anchoredPosition, velocity is in the same
// units per second. Motion runs in lateUpdate on unscaled time, so a paused
// game still scrolls its menus.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/value_listeners.h"

namespace engine {

class RectTransform;
struct PointerEvent;

class ScrollRect : public Component {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    // Null: the RectTransform on this object.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the spring-back takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the velocity left after one second
    Vec2 velocity{0};
    // Runs in lateUpdate of each frame in which the content moved.
    SceneEvent onValueChanged;
    ValueListeners<Vec2> valueChanged;  // receives normalizedPosition

    // 0..1 per axis: 0 shows the content's left (bottom) edge, 1 its right
    // (top) edge. An axis on which the content is not larger than the
    // viewport reads 0 and ignores writes. Writing does nothing unless
    // `content` is inside this scroll view (so a copy being made leaves the
    // original alone).
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, normalizedPosition().y}); }
    void setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalizedPosition().x, y}); }

    bool dragging() const { return m_dragging; }
    // Zero velocity: the content stops where it is (the event system calls it
    // when a pointer goes down on the scroll view).
    void stopMovement();

    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    void lateUpdate() override;
    void onDisable() override;

    static void reflect(TypeBuilder<ScrollRect>& t);

private:
    // Screen rects of the viewport and the content, and pixels per content
    // unit (the content's parent's scale).
    struct Frame {
        UiRect view;
        UiRect content;
        Vec2 pixelsPerUnit{1};
        Vec2 contentPivot{0.5f};
    };
    bool frame(Frame& out) const;
    // How far (pixels) the content must move to be back in bounds after
    // moving by `delta` pixels; zero with Unrestricted.
    Vec2 boundsOffset(const Frame& f, Vec2 delta) const;
    void setContentPosition(Vec2 position);

    bool m_dragging = false;
    Vec2 m_pointerStart{0};
    Vec2 m_contentStart{0};
    Vec2 m_previousPosition{0};
    bool m_hasPrevious = false;
};

template <>
struct EnumNames<ScrollRect::MovementType> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}};
    }
};

}  // namespace engine
