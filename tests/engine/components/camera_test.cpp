/*
 * The tests place cameras in a world with a fixed screen size and check how points travel between
 * world, viewport and screen, and which camera counts as main. Expected pixels are worked out by
 * hand from the view angle and aspect ratio. The inverse calls are checked by round trips, and the
 * matrices against the point functions, so the ways of projecting cannot drift apart unnoticed.
 */
#include "engine/components/camera.h"

#include <cmath>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace {

using engine::Camera;
using engine::CameraRect;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Half of a 60 degree vertical view: at depth 10 the top edge lies 10 * kTan30 = 5.77 above the
// axis. The cases never set fieldOfView, so they depend on that default.
const float kTan30 = std::tan(glm::radians(30.0f));
// Must match the screen size set in the fixture.
const float kAspect = 1280.0f / 720.0f;

// Left at its defaults this is a perspective camera at the origin looking along +z over the whole
// screen.
struct Pose {
    Vec3 position{0};
    Vec3 euler{0};
    CameraRect rect;
    bool orthographic = false;
};

class CameraTest : public covert_test::WorldFixture {
protected:
    CameraTest() {
        makeWorld();
        // Every expected pixel below rests on this size.
        world->screen().setSize(1280, 720);
    }

    Camera& make(const Pose& s) {
        auto& c = world->createObject("Cam").addComponent<Camera>();
        c.transform().setPosition(s.position);
        c.transform().setEulerAngles(s.euler);
        c.rect = s.rect;
        c.orthographic = s.orthographic;
        return c;
    }
};

::testing::AssertionResult near(const Vec3& a, const Vec3& b, float tolerance) {
    // A NaN coordinate makes the comparison false, so it is reported as a failure and does not
    // slip through.
    if (glm::distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

TEST_F(CameraTest, WorldToScreenPointMapsTheViewOntoItsPixels) {
    struct Case {
        std::string what;
        Pose setup;
        Vec3 point;
        Vec3 screen;
    };
    const Pose plain;
    // The view covers pixels 640 to 1280, so its centre is 960 and its aspect 640 / 720, not that
    // of the screen.
    const Pose rightHalf{Vec3(0), Vec3(0), {0.5f, 0, 0.5f, 1}, false};
    // With the camera turned to +x its right is -z, which is why the point left of view has the
    // larger z.
    const Pose turned{Vec3(0, 0, -10), Vec3(0, 90, 0), {}, false};  // looks along +x
    const Pose ortho{Vec3(0), Vec3(0), {}, true};                   // half height 5
    // Screen y grows upwards and z is the distance along the view axis in world units, negative
    // behind the camera. Dividing by a negative depth mirrors the point: for (1, 1, -5), x is 640
    // + 640 / (-5 * kTan30 * kAspect) = 515.292.
    const Case cases[] = {
        {"centre of view", plain, {0, 0, 10}, {640, 360, 10}},
        {"top edge", plain, {0, 10 * kTan30, 10}, {640, 720, 10}},
        {"right edge", plain, {10 * kTan30 * kAspect, 0, 10}, {1280, 360, 10}},
        {"behind, on the axis", plain, {0, 0, -5}, {640, 360, -5}},
        {"behind, mirrored", plain, {1, 1, -5}, {515.292f, 235.292f, -5}},
        {"viewport offset centre", rightHalf, {0, 0, 10}, {960, 360, 10}},
        {"viewport offset right edge", rightHalf, {10 * kTan30 * (640.0f / 720.0f), 0, 10}, {1280, 360, 10}},
        {"moved and turned", turned, {10, 0, -10}, {640, 360, 10}},
        {"moved and turned, left of view", turned, {10, 0, -10 + 10 * kTan30 * kAspect}, {0, 360, 10}},
        {"orthographic top", ortho, {0, 5, 3}, {640, 720, 3}},
        {"orthographic right", ortho, {5 * kAspect, 0, 1}, {1280, 360, 1}},
    };
    for (const Case& c : cases) {
        Camera& camera = make(c.setup);
        EXPECT_TRUE(near(camera.worldToScreenPoint(c.point), c.screen, 0.01f)) << c.what;
    }
}

TEST_F(CameraTest, ScreenPointsAndRaysLeadBackToTheWorldPoint) {
    // One perspective camera with roll and a partial viewport, one orthographic over the full
    // screen, so both kinds of projection go through the same round trip.
    const Pose poses[] = {
        {Vec3(3, 2, -4), Vec3(20, -35, 5), {0.1f, 0.2f, 0.6f, 0.5f}, false},
        {Vec3(-1, 6, 2), Vec3(60, 10, 0), {}, true},
    };
    const Vec3 points[] = {{0, 0, 0}, {2, 1, 5}, {-3, 0.5f, 8}};
    for (const Pose& s : poses) {
        Camera& camera = make(s);
        for (const Vec3& p : points) {
            const Vec3 screen = camera.worldToScreenPoint(p);
            EXPECT_TRUE(near(camera.screenToWorldPoint(screen), p, 1e-3f)) << "ortho " << s.orthographic;
            const Camera::Ray ray = camera.screenPointToRay({screen.x, screen.y});
            // The distance along the ray to the spot closest to p; that spot must be p itself.
            // This needs a unit direction, checked below, but not a particular origin, so it suits
            // both projections.
            const float along = glm::dot(p - ray.origin, ray.direction);
            EXPECT_TRUE(near(ray.origin + ray.direction * along, p, 1e-3f)) << "ortho " << s.orthographic;
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        }
    }
}

TEST_F(CameraTest, MatricesAgreeWithTheProjectedPoints) {
    for (bool orthographic : {false, true}) {
        // Half the screen width gives an aspect of 640 / 720, so a projection matrix built from
        // the screen's aspect would fail here.
        Camera& camera = make({Vec3(1, 2, 3), Vec3(10, 200, 0), {0, 0, 0.5f, 1}, orthographic});
        camera.nearClipPlane = 0.5f;
        camera.farClipPlane = 50;
        // Applied right to left: world to view, then view to clip space.
        const engine::Mat4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
        const auto ndc = [&](const Vec3& p) {
            Vec4 clip = viewProjection * Vec4(p, 1);
            // The divide matters for perspective; an orthographic projection leaves w at 1.
            return Vec3(clip) / clip.w;
        };
        const Vec3 p = camera.viewportToWorldPoint({0.3f, 0.8f, 7});
        const Vec3 v = camera.worldToViewportPoint(p);
        // Maps -1..1 onto the viewport's 0..1: x = 0.3 corresponds to -0.4 before the shift.
        EXPECT_NEAR((ndc(p).x + 1) * 0.5f, v.x, 1e-4f) << orthographic;
        EXPECT_NEAR((ndc(p).y + 1) * 0.5f, v.y, 1e-4f) << orthographic;
        // Depth runs from -1 at the near plane to 1 at the far plane.
        EXPECT_NEAR(ndc(camera.viewportToWorldPoint({0.5f, 0.5f, 0.5f})).z, -1.0f, 1e-4f) << orthographic;
        EXPECT_NEAR(ndc(camera.viewportToWorldPoint({0.5f, 0.5f, 50})).z, 1.0f, 1e-4f) << orthographic;
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
    EXPECT_EQ(Camera::main(*world), nullptr);
    auto addCamera = [&](const std::string& name, const std::string& tag) -> Camera& {
        engine::SceneObject& o = world->createObject(name);
        o.setTag(tag);
        return o.addComponent<Camera>();
    };
    // The first three cameras each miss one condition and all come before the wanted one, so
    // dropping any of the checks would pick the wrong camera.
    Camera& untagged = addCamera("Radar", "Untagged");
    Camera& disabled = addCamera("Off", "MainCamera");
    disabled.setEnabled(false);
    Camera& inactive = addCamera("Hidden", "MainCamera");
    inactive.object().setActive(false);
    Camera& wanted = addCamera("Player", "MainCamera");
    Camera& later = addCamera("Spare", "MainCamera");
    EXPECT_EQ(Camera::main(*world), &wanted);

    wanted.setEnabled(false);
    EXPECT_EQ(Camera::main(*world), &later);

    // Drawing order: by depth, ties in tree order; disabled and inactive left out.
    untagged.depth = 1;
    // The camera created last has the lowest depth and so comes first. Tags play no part in this
    // list.
    later.depth = -1;
    EXPECT_EQ(Camera::allCameras(*world), (std::vector<Camera*>{&later, &untagged}));
}

}  // namespace
