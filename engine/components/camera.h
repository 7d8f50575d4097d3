// Camera: a view of the scene into a rectangle of the screen. It draws
// nothing itself; a renderer draws each enabled camera in depth order with
// viewMatrix() and projectionMatrix(), and game code projects points with it.
//
// Spaces (y up, z forward, x right, left-handed, as everywhere):
//   world    the scene
//   camera   the camera at the origin looking along +z (viewMatrix())
//   viewport 0..1 across the camera's own rectangle, from its bottom-left
//   screen   pixels from the bottom-left corner of the screen
// A projected point's z is its distance in front of the camera along the
// view direction, in world units: negative behind the camera (and then x, y
// come out mirrored through the centre, as a perspective division does).
//
// The screen size is the world's Screen; the camera's pixel rectangle is its
// rect times that size, clipped to the screen. The camera's scale is ignored.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

template <>
struct EnumNames<CameraClearFlags> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"Skybox", 0}, {"SolidColor", 1}, {"Depth", 2}, {"Nothing", 3}};
    }
};

// A rectangle from its bottom-left corner: normalized (0..1 of the screen)
// in Camera::rect, pixels in Camera::pixelRect().
struct CameraRect {
    float x = 0;
    float y = 0;
    float width = 1;
    float height = 1;

    static void reflect(RecordBuilder<CameraRect>& t) {
        t.name("CameraRect")
            .field("x", &CameraRect::x)
            .field("y", &CameraRect::y)
            .field("width", &CameraRect::width)
            .field("height", &CameraRect::height);
    }
};

class Camera : public Component {
public:
    struct Ray {
        Vec3 origin{0};
        Vec3 direction{0, 0, 1};  // unit length
    };

    float fieldOfView = 60;  // vertical, degrees (perspective)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraRect rect;  // the part of the screen drawn into, 0..1
    float depth = 0;  // draw order: lower first, higher on top
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units (orthographic)

    // The first enabled camera on an active object tagged "MainCamera", or
    // nullptr. Valid until the scene changes.
    static Camera* main(World& world);
    // Every enabled camera on an active object, by depth (ties in tree
    // order): the order a renderer draws them in.
    static std::vector<Camera*> allCameras(World& world);

    CameraRect pixelRect() const;
    // Width over height of the pixel rectangle (1 when it is empty).
    float aspect() const;

    // World to camera space: the inverse of the camera's position and
    // rotation.
    Mat4 viewMatrix() const;
    // Camera space to clip space, OpenGL style (depth -1..1 from the near to
    // the far plane), for a renderer.
    Mat4 projectionMatrix() const;

    Vec3 worldToScreenPoint(const Vec3& world) const;
    Vec3 worldToViewportPoint(const Vec3& world) const;
    // The inverses: x, y on the screen (or viewport), z the distance in front.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Vec3 viewportToWorldPoint(const Vec3& viewport) const;
    // The ray from the near plane through a screen (or viewport) point.
    Ray screenPointToRay(const Vec2& screen) const;
    Ray viewportPointToRay(const Vec2& viewport) const;

    Vec2 screenToViewport(const Vec2& screen) const;
    Vec2 viewportToScreen(const Vec2& viewport) const;

    static void reflect(TypeBuilder<Camera>& t);

private:
    // Half the view's width and height at distance 1 (perspective) or in
    // world units (orthographic).
    Vec2 halfExtent() const;
};

}  // namespace engine
