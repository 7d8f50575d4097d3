// SceneRenderer: draws the 3D part of a frame from the engine's data: every
// enabled MeshRenderer on an active object (and the particles of every
// active ParticleSystem) from each enabled camera, in the cameras' depth
// order, into the camera's viewport rectangle, with its clear flags and its
// projection (so a far clip plane of 1 hides the world behind it).
//
// Lighting is ambient plus the first four directional and eight point or
// spot Lights on active objects; the first directional light casts shadows
// (a depth map fitted round what the first camera sees near it). A scene
// with no Light at all gets a soft light from above, so that shapes keep
// their form before a level lights them. Each camera's view fades into its
// background colour towards its far clip; a Skybox camera draws a sky.
//
// What never moves (see static_world.cpp) is merged into world space and
// lit from a light map baked when it first shows or changes: the lamps that
// never change, the ambient and the sun with its static shadow; its pixels
// tap a shadow map of what moves alone. Everything else takes the full path.
//
// Textured renderers are batched by mesh and material; every batch is culled
// against each camera's view, so what is behind or beyond the far clip is
// never sent.
//
// Skinned characters are drawn one by one, each posed from its Animator or
// Animation at the moment of drawing (the only place a pose is computed).
//
// Renderers of one shape (or mesh asset) are drawn as one instanced batch
// per camera; see-through colours (alpha below 1) are drawn after the solid
// ones, farthest first, with blending and without writing depth; then the
// particles, also without writing depth: those of Alpha systems blended over
// the picture, then those of Additive ones adding their light to it.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "client/gl.h"
#include "client/meshes.h"
#include "engine/components/mesh_renderer.h"
#include "engine/components/pose.h"
#include "engine/core/math.h"
#include "engine/io/model_file.h"

namespace engine {
class Assets;
class Log;
class World;
class Camera;
class Light;
class SceneObject;
}  // namespace engine

namespace covert::client {

// One drawn copy of a mesh.
struct MeshInstance {
    float model[16];
    float normalMatrix[9];
    float color[4];

    static MeshInstance make(const engine::Mat4& model, engine::Color color);
};

// The lights of a frame, ready for the shader.
struct SceneLights {
    engine::Vec3 ambient{0.3f};
    std::vector<std::pair<engine::Vec3, engine::Vec3>> directional;  // direction of travel, colour
    struct Point {
        engine::Vec4 positionRange;
        engine::Vec3 color;
        engine::Vec4 direction{0, 0, 1, -2};  // spot: where it shines and its cone's cosine; w -2: all round
        engine::HandleId light{};             // the Light it comes from
    };
    std::vector<Point> point;
};

// As many point and spot lights as the shader takes (its uPointColor array).
constexpr size_t kMaxPointLights = 8;

// What a camera carries is drawn under at least this ambient light, and a
// fill light of this strength from over the viewer's shoulder.
constexpr float kCarriedAmbient = 0.45f;
constexpr float kCarriedFill = 0.8f;

// A point or spot light as the shader takes it, at this moment of unscaled
// time (a flashing light pulses); nothing for a directional light or one of
// no range.
std::optional<SceneLights::Point> pointLightOf(const engine::Light& light, double unscaledTime);

// The world's lights for a frame seen from `viewer`: up to four directional
// ones in scene order, and the kMaxPointLights point and spot lights that
// reach nearest the viewer.
SceneLights gatherLights(engine::World& world, const engine::Vec3& viewer);

// How much the renderer spends on a frame (the settings' graphics quality).
struct RenderQuality {
    bool shadows = true;
    int shadowMapSize = 1024;
};

// A view to draw into: the viewport in target pixels and the matrices.
struct SceneView {
    int x = 0, y = 0, width = 0, height = 0;
    engine::Mat4 viewProjection{1};
    engine::Vec3 cameraRight{1, 0, 0};
    engine::Vec3 cameraUp{0, 1, 0};
    engine::Vec3 eye{0};
    float fogStart = 1e9f, fogEnd = 2e9f;  // no fog unless a camera asks
    engine::Vec3 fogColor{0};
};

class SceneRenderer {
public:
    // Compiles the shaders and uploads the shapes; on failure (a reason in
    // `error`) the renderer is not usable.
    static std::unique_ptr<SceneRenderer> create(GlApi api, std::string& error);
    ~SceneRenderer();

    // Draws the world's cameras into the bound framebuffer, `scale` target
    // pixels per screen pixel (more than 1 for a supersized capture). With
    // `clear`, the bound viewport is cleared to black first, once the passes
    // into other targets (shadow maps, kept views) are done: a software
    // rasteriser carries out a target's clear before another is drawn into.
    void draw(engine::World& world, float scale, bool clear = false);

    // The raw path under draw(): one instanced draw of a shape. The bench's
    // baseline uses it with instances it made itself.
    void drawInstances(engine::MeshShape shape, std::span<const MeshInstance> instances, const SceneView& view,
                       const SceneLights& lights);

    // The bench's truer baseline: what the last draw() showed through its
    // first perspective camera (its renderers' meshes at their world
    // transforms, the figures as posed), kept by keepPlainFrame() and drawn
    // by drawPlainFrame() one instanced call per distinct mesh (a figure is
    // a call of its own), in `lights` alone: no textures, lamps, shadows,
    // fog, sky or second camera. Returns false when that draw() had no such
    // camera.
    bool keepPlainFrame();
    void drawPlainFrame(const SceneLights& lights);
    // Triangles and draw calls of the frame keepPlainFrame() kept.
    size_t plainTriangles() const { return m_plainTriangles; }
    size_t plainDrawCalls() const { return m_plainGroups.size() + m_plainFigures.size(); }

    // Renderers drawn by the last draw(), summed over cameras (culled ones
    // not counted), and the draw calls it made, the depth pass's and the shadow map's included.
    size_t lastDrawnRenderers() const { return m_lastDrawn; }
    size_t lastDrawCalls() const { return m_drawCalls; }
    // Triangles the cameras drew in the last draw() (the shadow map's not counted).
    size_t lastTriangles() const { return m_triangles; }

    // Whether a small view that clears its picture (the radar's) may be
    // drawn every other frame and shown from a copy drawn a frame or two
    // before (three frames late at most);
    // on by default, off for a capture, which draws every view afresh.
    void setReuseSmallViews(bool reuse) { m_reuseSmallViews = reuse; }

    void setQuality(const RenderQuality& quality) { m_quality = quality; }
    const RenderQuality& quality() const { return m_quality; }

    // The model a SkinnedMeshRenderer names, read once (a failure is logged
    // once, naming the renderer and the file); nullptr when it cannot be used.
    const engine::ModelData* modelFor(const engine::SkinnedMeshRenderer& renderer, engine::Assets* assets,
                                      engine::Log& log);

    // The static world's light map as last baked (at a level's load, or
    // when what it holds changed): what never moves is drawn from it.
    struct LightMapStats {
        int width = 0, height = 0;  // texels; 0: nothing is baked
        float texel = 0;            // metres
        size_t charts = 0;
        size_t renderers = 0;  // drawn from the map
        size_t lamps = 0;      // baked into it
        double bakeMilliseconds = 0;
        size_t bakes = 0;  // since the renderer was made
    };
    const LightMapStats& lightMapStats() const { return m_static.stats; }

private:
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
        float radius = 0;                      // of a sphere round the origin holding every vertex
        std::shared_ptr<const MeshData> data;  // what was uploaded, for the light map
    };
    struct Material {
        GLuint albedo = 0;  // 0: the plain colour
        GLuint normal = 0;
        float scale = 1;
        bool objectSpace = false;
        bool emissive = false;  // unlit
        auto operator<=>(const Material&) const = default;
    };
    struct Batch {
        const GpuMesh* mesh = nullptr;
        bool mirrored = false;  // a negative scale turns the triangles round
        Material material;
        bool castsShadows = true;  // false for what a camera carries (the gun in hand)
        std::vector<MeshInstance> instances;
        std::vector<engine::Vec4> bounds;  // world centre and radius of each instance
    };
    struct GpuModel {
        GpuMesh mesh;
        std::unique_ptr<engine::ModelData> data;  // null: could not be read
    };
    struct Figure {
        const GpuModel* model = nullptr;
        engine::Mat4 world{1};
        engine::Color tint;
        size_t firstBone = 0;  // into m_figureBones
        size_t boneCount = 0;
        engine::Vec4 bounds{0};
    };
    struct Translucent {
        const GpuMesh* mesh = nullptr;
        bool mirrored = false;
        Material material;
        engine::Vec3 position{0};
        engine::Vec4 bounds{0};
        MeshInstance instance;
        int staticChunk = -1;  // 0 or more: this chunk of the static world instead
    };

    SceneRenderer() = default;
    GpuMesh upload(const MeshData& mesh);
    const GpuMesh* meshFor(const engine::MeshRenderer& renderer, engine::Assets* assets, engine::Log& log);
    struct LightUniforms {
        GLint unlit, ambient;
        GLint directionalCount, directionalDirection, directionalColor;
        GLint pointCount, pointPositionRange, pointColor, pointDirection;
        GLint textured, albedo, normalMap, textureScale, textureSpace;
        GLint shadowed, shadowMap, shadowMatrix, shadowRows, movingShadowRows;
        GLint eye, fogStart, fogEnd, fogColor;
    };
    static LightUniforms lightUniforms(GLuint program);
    void setLights(const LightUniforms& u, const SceneView& view, const SceneLights& lights, int unlit);
    void useProgram(const SceneView& view, const SceneLights& lights, bool billboard, int unlit);
    void useParticleProgram(const SceneView& view);
    // The point lights whose range reaches a world sphere, one bit each.
    static uint8_t lightsReaching(const SceneLights& lights, const engine::Vec4& sphere);
    // Gives the program the chosen point lights, unless they are what it has.
    void setPointLights(const LightUniforms& u, const SceneLights& lights, uint8_t chosen);
    // The world's directional lights, and `fill` after them; how many were set.
    size_t setDirectionalLights(const LightUniforms& u, const SceneLights& lights, const engine::Vec3* fill);
    void setCarriedFill(const SceneView& view, const SceneLights& lights, bool on);
    void setMaterial(const LightUniforms& u, const Material& material);
    Material materialFor(const engine::MeshRenderer& renderer, engine::Assets* assets, engine::Log& log);
    GLuint textureFor(const std::string& name, const engine::MeshRenderer& renderer, engine::Assets* assets,
                      engine::Log& log);
    // Gives the program `points` (up to kMaxPointLights), whatever it had.
    static void uploadPointLights(const LightUniforms& u, std::span<const SceneLights::Point> points);
    // Renders the depth map of the first directional light for `camera`.
    bool renderShadowMap(const engine::Camera& camera, const SceneLights& lights, const std::vector<Batch>& solid,
                         GLint viewport[4]);
    void drawSky(const SceneView& view, const engine::Camera& camera, const SceneLights& lights);
    GpuModel uploadModel(std::unique_ptr<engine::ModelData> data);
    // Poses the renderer's figure into m_figureBones; false when it draws as a plain shape.
    bool poseFigure(const engine::SkinnedMeshRenderer& renderer, engine::World& world, Figure& out);
    void drawFigures(const SceneView& view, const SceneLights& lights, bool depthOnly);
    // Into the instance buffer, from its start, for drawUploaded().
    void uploadInstances(std::span<const MeshInstance> instances);
    // `count` uploaded instances from `first` as one instanced draw.
    // `countTriangles`: what a camera shows (not the shadow map's or the depth pass's draws).
    void drawUploaded(const GpuMesh& mesh, size_t first, size_t count, bool mirrored, bool countTriangles = true);
    // Uploads `instances`, then draws them.
    void drawBatch(const GpuMesh& mesh, std::span<const MeshInstance> instances, bool mirrored,
                   bool countTriangles = true);
    // The batch's instances inside the view's frustum, into m_visible.
    std::span<const MeshInstance> visible(const Batch& batch, const engine::Mat4& viewProjection);
    // What of the solid batches a view shows, into m_shown, nearest first;
    // `splitByLights`: a batch in parts that share the lamps reaching them.
    void gatherShown(const std::vector<Batch>& solid, const SceneLights& lights, const engine::Mat4& viewProjection,
                     engine::Vec3 eye, bool splitByLights);

    // --- The static world (static_world.cpp) --------------------------------
    // What may be drawn from the light map: an opaque, lit renderer on an
    // object that nothing moves (see isStaticObject), as this frame has it.
    struct StaticCandidate {
        engine::HandleId object;
        const GpuMesh* mesh = nullptr;
        bool mirrored = false;
        Material material;
        engine::Mat4 model{1};
        engine::Color color;
        engine::Vec4 bounds{0};
        bool baked = false;  // drawn from the light map this frame
        bool sameAs(const StaticCandidate& o) const;
    };
    struct StaticLamp {
        engine::HandleId light;
        SceneLights::Point point;
    };
    struct StaticChunk {
        Material material;
        uint32_t firstIndex = 0, indexCount = 0;  // triangles, into the static index buffer
        uint32_t firstEdge = 0, edgeCount = 0;    // lines, for the bake
        engine::Vec4 bounds{0};
        size_t renderers = 0;
        bool translucent = false;  // one see-through renderer: drawn after the solid world, casting no shadow
    };
    struct StaticWorld {
        std::vector<StaticCandidate> entries;  // as baked, in the tree's order
        std::vector<bool> placed;              // per entry: in the map (too large for it: drawn as moving)
        std::vector<StaticLamp> lamps;
        std::vector<std::pair<engine::Vec3, engine::Vec3>> directional;
        engine::Vec3 ambient{0};
        bool shadows = false;
        bool valid = false;  // something was baked
        GLuint vao = 0, vertices = 0, indices = 0, lightMap = 0;
        std::vector<StaticChunk> chunks;
        LightMapStats stats;
        uint64_t generation = 0;
    };
    static bool isStaticObject(const engine::SceneObject& object);
    static bool isStaticLight(const engine::Light& light);
    // Compares this frame's candidates and static lamps with what was baked;
    // what changed since is never baked again, and the map is baked anew
    // whenever what it holds changed. Marks the candidates drawn from it.
    void refreshStaticWorld(engine::World& world, const SceneLights& lights);
    void bakeStaticWorld(const std::vector<size_t>& chosen, std::vector<StaticLamp> lamps, const SceneLights& lights);
    void releaseStaticWorld();
    void drawStaticDepth(const engine::Mat4& viewProjection);
    // The static world's solid chunks lit from its map; the renderers drawn.
    size_t drawStaticLit(const SceneView& view, const SceneLights& lights);
    // One chunk of it (a see-through one, in its place among the others).
    size_t drawStaticChunk(const SceneView& view, const SceneLights& lights, size_t chunk);
    // The lamps of the frame not baked into the map, one bit each.
    uint8_t unbakedLights(const SceneLights& lights) const;
    bool staticDrawn() const { return m_static.valid && m_static.stats.renderers > 0; }
    StaticWorld m_static;
    std::vector<StaticCandidate> m_candidates;
    std::set<std::pair<uint32_t, uint32_t>> m_movers;  // objects and lights seen to change: never baked
    std::set<std::pair<uint32_t, uint32_t>> m_gone;    // baked once, then gone
    bool m_lightMapUnsupported = false;                // no float colour buffer: everything is drawn as moving
    GLuint m_staticProgram = 0, m_staticDepthProgram = 0, m_bakeProgram = 0, m_dilateProgram = 0;
    struct StaticUniforms {
        GLint viewProjection, bake, lightMap, shadowTexel;
        GLint lampCount, lampPositionRange, lampColor, lampDirection;
        LightUniforms light;
    } m_stu{}, m_bku{};
    static StaticUniforms staticUniforms(GLuint program);
    // The static surface's program for one kind of surface: its texturing,
    // whether it taps the shadow map and whether it has lamps to loop over
    // (made when first needed; the generic program m_staticProgram if the
    // driver will not build it).
    struct StaticVariant {
        GLuint program = 0;
        StaticUniforms u{};
    };
    std::map<int, StaticVariant> m_staticVariants;
    const StaticVariant& staticVariant(const Material& material, bool shadowed, bool lamps);
    // Binds the variant with the view, the lights, the moving casters' shadow map and the light map.
    void useStaticVariant(const StaticVariant& variant, const SceneView& view, const SceneLights& lights);
    GLint m_staticDepthViewProjection = -1, m_staticDepthBake = -1, m_dilateSource = -1;
    GLuint m_copyProgram = 0;
    GLint m_copySource = -1, m_copyOrigin = -1;

    GlApi m_api = GlApi::Desktop;
    GLuint m_program = 0;
    GLuint m_instanceBuffer = 0;
    size_t m_instanceCapacity = 0;
    std::map<engine::MeshShape, GpuMesh> m_shapes;
    std::map<std::string, GpuMesh> m_meshAssets;  // an empty GpuMesh: could not be loaded (logged once)
    struct Uniforms {
        GLint viewProjection, billboard, cameraRight, cameraUp;
        LightUniforms light;
    } m_u{};
    GLuint m_skinnedProgram = 0;
    struct SkinnedUniforms {
        GLint viewProjection, model, normalMatrix, tint, bones;
        LightUniforms light;
    } m_su{};
    // The same two without shadows, for the frame baseline.
    GLuint m_plainProgram = 0, m_plainSkinnedProgram = 0;
    Uniforms m_plainU{};
    SkinnedUniforms m_plainSu{};
    std::map<std::string, GpuModel> m_models;
    std::set<std::string> m_reportedClips;  // "model#clip" already logged as missing
    std::vector<Figure> m_figures;          // this frame's, rebuilt by draw()
    std::vector<engine::Mat4> m_figureBones;
    engine::Pose m_pose;
    std::vector<engine::Mat4> m_boneScratch;
    size_t m_lastDrawn = 0;
    size_t m_drawCalls = 0;
    size_t m_triangles = 0;
    RenderQuality m_quality;
    std::map<std::string, GLuint> m_materialTextures;  // 0: could not be loaded (logged once)
    std::vector<MeshInstance> m_visible;
    struct Shown {
        size_t batch = 0;
        size_t first = 0, count = 0;  // into m_shownInstances
        float nearest = 0;            // from the eye to the nearest instance's bounds
        uint8_t lights = 0;           // the point lights reaching them
    };
    std::vector<Shown> m_shown;
    std::vector<MeshInstance> m_shownInstances;
    // What the bound scene program was last given, to skip repeating it.
    Material m_lastMaterial;
    bool m_materialSet = false;
    uint8_t m_pointsChosen = 0;
    bool m_pointsSet = false;
    GLuint m_particleProgram = 0;
    struct ParticleUniforms {
        GLint viewProjection, billboard, cameraRight, cameraUp, eye, fogStart, fogEnd, fogColor;
    } m_pu{};
    GLuint m_depthProgram = 0, m_skinnedDepthProgram = 0;
    GLint m_depthViewProjection = -1, m_depthBillboard = -1;
    GLint m_skinnedDepthViewProjection = -1, m_skinnedDepthModel = -1, m_skinnedDepthBones = -1;
    // The shadow map's texture holds two maps of the same fit, one over the
    // other, drawn in one pass (on a software rasteriser each render target
    // drawn is a pass its threads carry out while the drawing thread
    // waits): rows 0 to size the solid casters' (the static world's
    // included), drawn only when they or the fit change, and the rows above
    // what moves (the posed figures, and with a static world baked the
    // solid casters that are not in it). The static world's pixels tap the
    // second alone, as their static shadow is baked; the rest tap both.
    GLuint m_shadowTexture = 0, m_shadowFramebuffer = 0;
    engine::Vec4 m_shadowRows{1, 0, 0, 1}, m_movingShadowRows{1, 0, 0, 1};
    bool m_shadowHasFigures = false;                      // the map of what moves holds figures
    uint64_t m_shadowFiguresKey = 0;                      // their models, places and bones, hashed
    std::array<int, 4> m_shadowFigureTexels{0, 0, 0, 0};  // where: x0, y0, x1, y1
    int m_shadowSize = 0;
    bool m_shadowReady = false;
    uint64_t m_shadowKey = 0;  // what the solid casters' map last drew, while m_shadowKeyValid
    bool m_shadowKeyValid = false;
    engine::Mat4 m_shadowMatrix{1};
    static constexpr size_t kKeptViewCopies = 2;
    // A small view is drawn every other frame into the oldest of its copies
    // while the oldest of the rest is shown: a software rasteriser finishes
    // the frame so far wherever a draw samples a picture one of its recent
    // passes drew, so the one shown was drawn an update earlier (two or
    // three frames ago), never in this frame or the one before; only the
    // first, with nothing older, shows what it drew.
    struct KeptView {
        static constexpr uint64_t kNone = ~uint64_t(0) - 1;
        struct Copy {
            RenderTarget target;     // sampled: shown by drawing it
            uint64_t drawn = kNone;  // the frame it was drawn in
            size_t renderers = 0;    // what it showed then
            bool holds() const { return drawn != kNone; }
        };
        std::array<Copy, kKeptViewCopies> copies;
        size_t shown = 0;        // the copy the frame shows
        uint64_t drawn = kNone;  // the frame one was last drawn in
        uint64_t seen = 0;
    };
    std::map<const engine::Camera*, KeptView> m_keptViews;
    // Draws a kept view's copy into the bound target at the view's place.
    void showCopy(const RenderTarget& copy, const SceneView& view);
    bool m_reuseSmallViews = true;
    uint64_t m_frame = 0;  // draw() calls so far
    // The last draw()'s gathered world, kept for keepPlainFrame().
    std::vector<Batch> m_solid;
    std::vector<Translucent> m_translucent;
    SceneView m_firstView;
    bool m_firstViewValid = false;
    struct PlainGroup {
        const GpuMesh* mesh = nullptr;
        bool mirrored = false;
        std::vector<MeshInstance> instances;
    };
    SceneView m_plainView;
    std::vector<PlainGroup> m_plainGroups;
    std::vector<Figure> m_plainFigures;
    std::vector<engine::Mat4> m_plainBones;
    size_t m_plainTriangles = 0;
    GLuint m_skyProgram = 0, m_skyVao = 0, m_skyBuffer = 0;
    GLint m_skyInverse = -1, m_skyHorizon = -1, m_skyZenith = -1, m_skyGround = -1, m_skySun = -1, m_skySunColor = -1;
};

}  // namespace covert::client
