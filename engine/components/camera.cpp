/*
 * Converts points between the world, the camera's viewport (0 to 1 across its rectangle) and
 * screen pixels, and builds the view and projection matrices. pixelRect fits the rectangle to the
 * screen, aspect comes from that, and halfExtent turns aspect and lens settings into the half size
 * of the view that the point conversions share. Results are worked out from the current fields on
 * each call, so nothing needs refreshing after a change.
 */
#include "engine/components/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

// Keeps a point in the camera's plane from dividing by zero.
constexpr float kMinDepth = 1e-6f;

}  // namespace

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.name("Camera")
        .base<Component>()
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("rect", &Camera::rect)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize);
}

Camera* Camera::main(World& world) {
    for (SceneObject* o : world.findAllWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (c->enabled()) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras(World& world) {
    std::vector<Camera*> cameras = world.findObjectsOfType<Camera>();
    // Stable, so cameras of equal depth keep the order the search gave them.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

// Edges are clamped, not the width: x -0.5 with width 1 leaves 0 to 0.5, so a screen 1000 wide
// gives 500 pixels. A rectangle wholly off the screen comes out with no area.
CameraRect Camera::pixelRect() const {
    const Screen& screen = world().screen();
    const float x0 = math::clamp01(rect.x), x1 = math::clamp01(rect.x + rect.width);
    const float y0 = math::clamp01(rect.y), y1 = math::clamp01(rect.y + rect.height);
    const float w = float(screen.width()), h = float(screen.height());
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::aspect() const {
    CameraRect r = pixelRect();
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

// In perspective this is the half size at distance 1, to be scaled by depth: a field of view of 90
// with aspect 2 gives (2, 1). Orthographic sizes hold at every depth.
Vec2 Camera::halfExtent() const {
    const float halfHeight = orthographic ? orthographicSize : std::tan(glm::radians(fieldOfView) * 0.5f);
    return {halfHeight * aspect(), halfHeight};
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Built from rotation and position alone, so the object's own scale is left out of the view.
    return glm::mat4_cast(glm::inverse(t.rotation())) * glm::translate(Mat4(1), -t.position());
}

Mat4 Camera::projectionMatrix() const {
    const Vec2 half = halfExtent();
    if (orthographic) return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, nearClipPlane, farClipPlane);
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Vec2 Camera::screenToViewport(const Vec2& screen) const {
    CameraRect r = pixelRect();
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f};
}

Vec2 Camera::viewportToScreen(const Vec2& viewport) const {
    CameraRect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height};
}

Vec3 Camera::worldToViewportPoint(const Vec3& point) const {
    const Transform& t = transform();
    const Vec3 local = glm::inverse(t.rotation()) * (point - t.position());
    const Vec2 half = halfExtent();
    Vec2 ndc = Vec2(local.x, local.y) / half;
    if (!orthographic) {
        const float depth = std::abs(local.z) < kMinDepth ? std::copysign(kMinDepth, local.z) : local.z;
        ndc /= depth;
    }
    // z is the signed distance along the view axis. In perspective a point behind the camera is
    // mirrored but can still land within 0 to 1, so callers must check that z is positive.
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, local.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& point) const {
    const Vec3 v = worldToViewportPoint(point);
    const Vec2 s = viewportToScreen({v.x, v.y});
    return {s.x, s.y, v.z};
}

// Undoes worldToViewportPoint, with z as distance along the view axis: with half size (2, 1) in
// perspective, viewport (1, 0.5) at z 10 lies 20 to the right.
Vec3 Camera::viewportToWorldPoint(const Vec3& viewport) const {
    const Vec2 half = halfExtent();
    const Vec2 ndc{viewport.x * 2 - 1, viewport.y * 2 - 1};
    Vec2 xy = ndc * half;
    if (!orthographic) xy *= viewport.z;
    const Transform& t = transform();
    return t.position() + t.rotation() * Vec3(xy.x, xy.y, viewport.z);
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    const Vec2 v = screenToViewport({screen.x, screen.y});
    return viewportToWorldPoint({v.x, v.y, screen.z});
}

Camera::Ray Camera::viewportPointToRay(const Vec2& viewport) const {
    const Transform& t = transform();
    const Vec3 origin = viewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    // Orthographic rays are parallel; only their origins differ.
    if (orthographic) return {origin, t.forward()};
    // Measured at distance 1, so a near plane at 0 still gives a direction.
    return {origin, math::normalizeSafe(viewportToWorldPoint({viewport.x, viewport.y, 1.0f}) - t.position())};
}

Camera::Ray Camera::screenPointToRay(const Vec2& screen) const { return viewportPointToRay(screenToViewport(screen)); }

}  // namespace engine
