/*
 * Moves a content rectangle behind a viewport by dragging, coasting and springing back. The drag
 * callbacks place the content straight from the pointer; lateUpdate measures the drag's speed,
 * coasts or springs once the drag has ended, and reports changed positions. Both measure through
 * frame(), whose rectangles are in screen pixels, while anchoredPosition and velocity are in units
 * of the content's parent, so crossing between them multiplies or divides by pixelsPerUnit. A
 * position written from elsewhere is noticed by lateUpdate's comparison with m_previousPosition.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Below this speed (units per second) the content is taken to be at rest.
constexpr float kRestSpeed = 1.0f;
// Offsets below this (pixels) count as back in bounds, so a spring-back ends.
constexpr float kInBounds = 0.05f;

// Dragging past the edge moves the content less and less: the stretch grows
// towards one viewport size however far the pointer goes.
float rubberBand(float overStretch, float viewSize) {
    if (viewSize <= 0) return overStretch;
    // The sign of the stretch is kept. Pulling 100 past the edge of a 200 view gives (1 - 1 /
    // 1.275) * 200, about 43.
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` that takes about smoothTime
// seconds, without overshooting it.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when elasticity is 0; the spring then lands almost at once.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x), so large steps stay stable. From rest 100 away, with smoothTime and dt
    // both 0.1, x is 2, decay about 0.147, and the remaining distance about 44.
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // True when the step reached or crossed the target, and also when it began exactly there;
    // either way the motion ends.
    if ((target > current) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

}  // namespace

bool ScrollRect::frame(Frame& out) const {
    RectTransform* c = content.get();
    if (!c) return false;
    const Screen& screen = world().screen();
    const SceneObject& viewObject = viewport ? viewport->object() : object();
    out.view = uiSpaceOf(viewObject, screen).screenRect();
    out.content = uiSpaceOf(c->object(), screen).screenRect();
    out.contentPivot = c->pivot;
    // anchoredPosition is measured in the parent's units, so the content's own scale must not
    // enter here.
    out.pixelsPerUnit = c->object().parent() ? uiSpaceOf(*c->object().parent(), screen).scale : Vec2(1);
    // Callers divide by this scale, so a zero on either axis makes the whole frame unusable.
    return out.pixelsPerUnit.x != 0 && out.pixelsPerUnit.y != 0;
}

// The result is signed: negative moves the content left or down. Axes that do not scroll report 0.
Vec2 ScrollRect::boundsOffset(const Frame& f, Vec2 delta) const {
    Vec2 offset(0);
    if (movementType == MovementType::Unrestricted) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        float contentMin = f.content.min()[axis] + delta[axis];
        float contentSize = f.content.size()[axis];
        float viewMin = f.view.min()[axis];
        float viewSize = f.view.size()[axis];
        // Content smaller than the view behaves as if it were the view's
        // size, grown about its pivot, so it rests where its pivot puts it.
        if (contentSize < viewSize) {
            // With a 200 view at 0, a 100 wide content and pivot 0.5, a content min of 50 becomes
            // 0, so the centred content needs no correction.
            contentMin -= (viewSize - contentSize) * f.contentPivot[axis];
            contentSize = viewSize;
        }
        if (contentMin > viewMin)
            offset[axis] = viewMin - contentMin;
        else if (contentMin + contentSize < viewMin + viewSize)
            offset[axis] = viewMin + viewSize - (contentMin + contentSize);
    }
    return offset;
}

void ScrollRect::setContentPosition(Vec2 position) {
    if (RectTransform* c = content.get(); c && c->anchoredPosition != position) c->anchoredPosition = position;
}

Vec2 ScrollRect::normalizedPosition() const {
    Frame f;
    if (!frame(f)) return Vec2(0);
    Vec2 out(0);
    for (int axis = 0; axis < 2; ++axis) {
        float range = f.content.size()[axis] - f.view.size()[axis];
        // Not clamped: content pulled past an edge reads below 0 or above 1.
        if (range > 0) out[axis] = (f.view.min()[axis] - f.content.min()[axis]) / range;
    }
    return out;
}

void ScrollRect::setNormalizedPosition(Vec2 position) {
    Frame f;
    if (!content || !content->object().isDescendantOf(object()) || !frame(f)) return;
    Vec2 pos = content->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        float range = f.content.size()[axis] - f.view.size()[axis];
        if (range <= 0 || std::isnan(position[axis])) continue;
        float wantedMin = f.view.min()[axis] - position[axis] * range;
        // Moves by the difference from the measured place. With a view at 0, a range of 300 and
        // position 0.5, the wanted min is -150; from 0 at two pixels per unit that is -75 units.
        pos[axis] += (wantedMin - f.content.min()[axis]) / f.pixelsPerUnit[axis];
    }
    setContentPosition(pos);
}

void ScrollRect::stopMovement() { velocity = Vec2(0); }

void ScrollRect::onBeginDrag(const PointerEvent& e) {
    if (!content) return;
    m_dragging = true;
    velocity = Vec2(0);
    m_pointerStart = e.position;
    // onDrag works from this fixed start rather than step by step, so the damping past an edge
    // never accumulates and moving the pointer back retraces the path.
    m_contentStart = content->anchoredPosition;
}

void ScrollRect::onDrag(const PointerEvent& e) {
    Frame f;
    if (!m_dragging || !frame(f)) return;
    Vec2 moved = (e.position - m_pointerStart) / f.pixelsPerUnit;
    if (!horizontal) moved.x = 0;
    if (!vertical) moved.y = 0;
    Vec2 target = m_contentStart + moved;
    // The frame was measured at the content's present position, so the delta runs from there, not
    // from the drag's start.
    Vec2 offset = boundsOffset(f, (target - content->anchoredPosition) * f.pixelsPerUnit);
    target += offset / f.pixelsPerUnit;
    // The offset has just put the target on the edge; subtracting the damped stretch lets it out
    // again by that smaller amount.
    if (movementType == MovementType::Elastic) {
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0)
                target[axis] -= rubberBand(offset[axis], f.view.size()[axis]) / f.pixelsPerUnit[axis];
    }
    setContentPosition(target);
}

// Velocity is kept, so lateUpdate can coast with it.
void ScrollRect::onEndDrag(const PointerEvent&) { m_dragging = false; }

void ScrollRect::onDisable() {
    m_dragging = false;
    velocity = Vec2(0);
}

void ScrollRect::lateUpdate() {
    Frame f;
    if (!frame(f)) return;
    const float dt = time().unscaledDeltaTime();
    Vec2 pos = content->anchoredPosition;
    // The first run only records the position, so the starting place is not reported as a change.
    if (!m_hasPrevious) {
        m_previousPosition = pos;
        m_hasPrevious = true;
    }
    // With no time passed there is no motion and no division by dt, but a moved position is still
    // reported below.
    if (dt > 0) {
        Vec2 offset = boundsOffset(f, Vec2(0));
        if (!m_dragging && (offset != Vec2(0) || velocity != Vec2(0))) {
            for (int axis = 0; axis < 2; ++axis) {
                if (!(axis == 0 ? horizontal : vertical)) {
                    velocity[axis] = 0;
                } else if (movementType == MovementType::Elastic && offset[axis] != 0) {
                    float target = pos[axis] + offset[axis] / f.pixelsPerUnit[axis];
                    if (std::fabs(offset[axis]) < kInBounds) {
                        pos[axis] = target;
                        velocity[axis] = 0;
                        continue;
                    }
                    float speed = velocity[axis];
                    pos[axis] = smoothDamp(pos[axis], target, speed, elasticity, dt);
                    velocity[axis] = std::fabs(speed) < kRestSpeed ? 0 : speed;
                } else if (inertia) {
                    // Raising the rate to dt makes the slowdown independent of frame rate: 1000 at
                    // rate 0.135 is 135 after one second, however many frames that took.
                    velocity[axis] *= std::pow(decelerationRate, dt);
                    if (std::fabs(velocity[axis]) < kRestSpeed) velocity[axis] = 0;
                    pos[axis] += velocity[axis] * dt;
                } else {
                    velocity[axis] = 0;
                }
            }
            if (movementType == MovementType::Clamped)
                pos += boundsOffset(f, (pos - content->anchoredPosition) * f.pixelsPerUnit) / f.pixelsPerUnit;
            setContentPosition(pos);
        }
        if (m_dragging && inertia) {
            Vec2 measured = (pos - m_previousPosition) / dt;
            // Blends over several frames instead of taking the last step alone; at dt 0.02 a fifth
            // of the gap closes. Holding the pointer still drains the velocity, so a release after
            // a pause barely coasts.
            velocity = math::lerp(velocity, measured, dt * 10);
        } else if (m_dragging) {
            velocity = Vec2(0);
        }
    }
    if (pos != m_previousPosition) {
        m_previousPosition = pos;
        onValueChanged.invoke();
        valueChanged.notify(normalizedPosition());
    }
}

void ScrollRect::reflect(TypeBuilder<ScrollRect>& t) {
    t.name("ScrollRect")
        .base<Component>()
        .field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType)
        .field("elasticity", &ScrollRect::elasticity)
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("velocity", &ScrollRect::velocity)
        .property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::setNormalizedPosition)
        .field("onValueChanged", &ScrollRect::onValueChanged)
        .op("stopMovement", &ScrollRect::stopMovement);
}

}  // namespace engine
