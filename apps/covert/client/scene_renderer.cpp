/*
 * Draws the 3D world for every camera, mostly in instanced batches. draw() walks the scene once
 * into lists of solid batches, see-through items, particles and posed figures, offers what stands
 * still to the static world, draws one shadow map and then takes each view through the same
 * passes: depth, lit solids, figures, sky, see-through items, particles. Meshes, models and
 * textures are loaded on first use and cached by name, failures included. Batches share one
 * instance buffer that each upload overwrites, and the cached material and point lights hold for
 * the lit program in use, so switching it goes through setLights.
 */
#include "client/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "client/frustum.h"
#include "client/shaders.h"
#include "engine/components/camera.h"
#include "engine/components/light.h"
#include "engine/components/particle_system.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/platform/picture.h"
#include "engine/scene/world.h"

namespace covert::client {

using engine::Mat4;
using engine::Vec3;

// Normals take the inverse transpose of the model's upper 3x3, which keeps them at right angles to
// their surface when the scale is uneven. A scale of (2, 1, 1) gives a normal matrix with the
// diagonal (0.5, 1, 1). The result is not normalised, so its length still carries the scale. Both
// matrices are copied column by column, the order in which drawUploaded points the attributes at
// them.
MeshInstance MeshInstance::make(const Mat4& model, engine::Color color) {
    MeshInstance i;
    std::memcpy(i.model, glm::value_ptr(model), sizeof i.model);
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    std::memcpy(i.normalMatrix, glm::value_ptr(normal), sizeof i.normalMatrix);
    i.color[0] = color.r;
    i.color[1] = color.g;
    i.color[2] = color.b;
    i.color[3] = color.a;
    return i;
}

namespace {

// A matrix attribute takes one slot per column, so the model and the normal matrix fill seven
// slots and the colour the eighth. Slots 0 and 1 are the mesh's position and normal, which puts
// the vertex colour after the instance data. The vertex shaders must use the same numbers.
constexpr GLuint kInstanceAttribute = 2;  // model 2-5, normal matrix 6-8, colour 9
constexpr GLuint kVertexColorAttribute = 10;

}  // namespace

namespace {

// A 64-bit FNV-1a hash of bytes fed to it: what a kept picture was drawn
// from, to tell whether it can be kept.
struct DrawnFrom {
    uint64_t key = 1469598103934665603ull;
    // Bytes are hashed as they lie in memory, pointers included, so a key means something only
    // within one run. The order of the calls counts: the same casters mixed in another order give
    // another key, which costs a redraw but never shows an outdated picture.
    void mix(const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) key = (key ^ p[i]) * 1099511628211ull;
    }
};

// The light's colour times its intensity, pulsing if it flashes.
Vec3 shiningColor(const engine::Light& light, double unscaledTime) {
    float intensity = light.intensity;
    if (light.flashRate > 0) {
        // One pulse per whole phase, dark at its start and full in its middle. At a rate of 2 and
        // a time of 10.25 the phase is 20.5, its fraction 0.5, the cosine -1 and the factor 1; at
        // 10.5 the factor is 0. The whole part is cut off in double before the cast to float, so
        // the pulse stays smooth after a long run.
        const double phase = unscaledTime * double(light.flashRate);
        intensity *= float(0.5 - 0.5 * std::cos((phase - std::floor(phase)) * 6.283185307179586));
    }
    return Vec3(light.color.r, light.color.g, light.color.b) * intensity;
}

}  // namespace

// Gives nothing for a directional light or one without a range, since neither has a sphere of
// influence to test against. For a spot light, direction.w holds the cosine of half the cone's
// angle: 60 degrees gives cos 30, about 0.866. The clamp to 1..179 keeps the half angle below 90
// degrees and so the cosine above 0.
std::optional<SceneLights::Point> pointLightOf(const engine::Light& light, double unscaledTime) {
    if (light.lightType == engine::LightType::Directional || light.range <= 0) return std::nullopt;
    const engine::Transform& t = light.transform();
    SceneLights::Point p{engine::Vec4(t.position(), light.range), shiningColor(light, unscaledTime)};
    if (light.lightType == engine::LightType::Spot)
        p.direction =
            engine::Vec4(t.forward(), std::cos(glm::radians(std::clamp(light.spotAngle, 1.0f, 179.0f) * 0.5f)));
    p.light = light.handle();
    return p;
}

SceneLights gatherLights(engine::World& world, const Vec3& viewer) {
    SceneLights lights;
    struct Candidate {
        float reach;  // how far the viewer stands outside the light's range (below 0: inside it)
        float distance;
        SceneLights::Point point;
    };
    std::vector<Candidate> candidates;
    const double time = world.time().unscaledTimePrecise();
    for (engine::Light* light : world.findObjectsOfType<engine::Light>()) {
        if (light->lightType == engine::LightType::Directional) {
            // Four is the size of the arrays in setDirectionalLights; further ones are dropped in
            // the order the world lists them. The first one taken matters most, as renderShadowMap
            // fits the shadow map to directional[0].
            if (lights.directional.size() < 4)
                lights.directional.emplace_back(light->transform().forward(), shiningColor(*light, time));
        } else if (auto p = pointLightOf(*light, time)) {
            // The reach decides which lamps are kept. A lamp 12 away with a range of 10 has a
            // reach of 2 and goes before one 5 away with a range of 1, whose reach is 4: the
            // nearer lamp's light ends further from the viewer. Among equal reaches the smaller
            // distance wins, and the stable sort leaves full ties in the order found.
            const float distance = glm::length(Vec3(p->positionRange) - viewer);
            candidates.push_back({distance - p->positionRange.w, distance, *p});
        }
    }
    // The shader takes kMaxPointLights: a level lit by more lamps than that
    // keeps those whose reach is nearest the viewer, so the room the player
    // stands in is lit by its own lamps, not by the first ones in the scene.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.reach != b.reach ? a.reach < b.reach : a.distance < b.distance;
    });
    for (const Candidate& c : candidates) {
        if (lights.point.size() == kMaxPointLights) break;
        lights.point.push_back(c.point);
    }
    // A scene with no usable light gets one slanting from above, or it would be lit by the ambient
    // alone. Lamps without a range do not count, as pointLightOf left them out. Being
    // directional[0], this light also throws the shadows.
    if (lights.directional.empty() && lights.point.empty())
        lights.directional.emplace_back(glm::normalize(Vec3(-0.3f, -1.0f, 0.45f)), Vec3(0.75f));
    return lights;
}

namespace {

// The world sphere holding a mesh of `radius` under `model`.
engine::Vec4 worldBounds(const Mat4& model, float radius) {
    // The lengths of the model's first three columns are its scales along each axis; the largest
    // one stretches the radius. With scales of 1, 3 and 2 a radius of 0.5 becomes 1.5. The centre
    // is the model's origin, which fits because upload measures the radius from the mesh's own
    // origin and not from its middle.
    const float stretch =
        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    return engine::Vec4(Vec3(model[3]), radius * stretch);
}

}  // namespace

// Builds every program and the shared buffers, and stops at the first program that fails, with the
// reason in error. The unique_ptr then runs the destructor over a half-built renderer, which is
// why the destructor tests ids for 0 before it deletes them.
std::unique_ptr<SceneRenderer> SceneRenderer::create(GlApi api, std::string& error) {
    std::unique_ptr<SceneRenderer> r(new SceneRenderer());
    r->m_api = api;
    // The frame baseline's programs have no shadow code at all: a software
    // rasteriser runs the taps under a uniform branch either way.
    auto surfacePrograms = [&](const std::string& surface, GLuint& program, Uniforms& u, GLuint& skinned,
                               SkinnedUniforms& su) {
        program = buildProgram(api, shaders::kSceneVertex, surface.c_str(), error);
        if (!program) return false;
        const GLuint p = program;
        // Filled by position, so the order here must match the fields of Uniforms, and the same
        // goes for the other tables in this function. A uniform that the compiler dropped gets
        // location -1, which glUniform ignores. That lets the programs without shadow code go
        // through the same setLights as the full ones.
        u = {glGetUniformLocation(p, "uViewProjection"), glGetUniformLocation(p, "uBillboard"),
             glGetUniformLocation(p, "uCameraRight"), glGetUniformLocation(p, "uCameraUp"), lightUniforms(p)};
        skinned = buildProgram(api, shaders::kSkinnedVertex, surface.c_str(), error);
        if (!skinned) return false;
        const GLuint sp = skinned;
        su = {glGetUniformLocation(sp, "uViewProjection"), glGetUniformLocation(sp, "uModel"),
              glGetUniformLocation(sp, "uNormalMatrix"),   glGetUniformLocation(sp, "uTint"),
              glGetUniformLocation(sp, "uBones"),          lightUniforms(sp)};
        return true;
    };
    const std::string surface = std::string(shaders::kSurfaceCommon) + shaders::kSceneFragmentMain;
    if (!surfacePrograms(surface, r->m_program, r->m_u, r->m_skinnedProgram, r->m_su)) return nullptr;
    // The define stands before the surface source so that the source can test it. These four
    // programs come in two pairs with matching uniform tables, which is what allows drawPlainFrame
    // to swap a pair in.
    if (!surfacePrograms("#define SHADOWED 0\n" + surface, r->m_plainProgram, r->m_plainU, r->m_plainSkinnedProgram,
                         r->m_plainSu))
        return nullptr;
    r->m_depthProgram = buildProgram(api, shaders::kSceneVertex, shaders::kDepthFragment, error);
    if (!r->m_depthProgram) return nullptr;
    r->m_depthViewProjection = glGetUniformLocation(r->m_depthProgram, "uViewProjection");
    r->m_depthBillboard = glGetUniformLocation(r->m_depthProgram, "uBillboard");
    r->m_skinnedDepthProgram = buildProgram(api, shaders::kSkinnedVertex, shaders::kDepthFragment, error);
    if (!r->m_skinnedDepthProgram) return nullptr;
    r->m_skinnedDepthViewProjection = glGetUniformLocation(r->m_skinnedDepthProgram, "uViewProjection");
    r->m_skinnedDepthModel = glGetUniformLocation(r->m_skinnedDepthProgram, "uModel");
    r->m_skinnedDepthBones = glGetUniformLocation(r->m_skinnedDepthProgram, "uBones");
    r->m_particleProgram = buildProgram(api, shaders::kSceneVertex, shaders::kParticleFragment, error);
    if (!r->m_particleProgram) return nullptr;
    const GLuint pp = r->m_particleProgram;
    r->m_pu = {glGetUniformLocation(pp, "uViewProjection"),
               glGetUniformLocation(pp, "uBillboard"),
               glGetUniformLocation(pp, "uCameraRight"),
               glGetUniformLocation(pp, "uCameraUp"),
               glGetUniformLocation(pp, "uEye"),
               glGetUniformLocation(pp, "uFogStart"),
               glGetUniformLocation(pp, "uFogEnd"),
               glGetUniformLocation(pp, "uFogColor")};
    const std::string staticSurface = std::string(shaders::kSurfaceCommon) + shaders::kStaticFragmentMain;
    const std::string bake = std::string(shaders::kBakePrelude) + shaders::kSurfaceCommon + shaders::kBakeFragmentMain;
    r->m_staticProgram = buildProgram(api, shaders::kStaticVertex, staticSurface.c_str(), error);
    if (!r->m_staticProgram) return nullptr;
    r->m_bakeProgram = buildProgram(api, shaders::kStaticVertex, bake.c_str(), error);
    if (!r->m_bakeProgram) return nullptr;
    r->m_stu = staticUniforms(r->m_staticProgram);
    r->m_bku = staticUniforms(r->m_bakeProgram);
    r->m_staticDepthProgram = buildProgram(api, shaders::kStaticVertex, shaders::kDepthFragment, error);
    if (!r->m_staticDepthProgram) return nullptr;
    r->m_staticDepthViewProjection = glGetUniformLocation(r->m_staticDepthProgram, "uViewProjection");
    r->m_staticDepthBake = glGetUniformLocation(r->m_staticDepthProgram, "uBake");
    r->m_dilateProgram = buildProgram(api, shaders::kFullScreenVertex, shaders::kDilateFragment, error);
    if (!r->m_dilateProgram) return nullptr;
    r->m_dilateSource = glGetUniformLocation(r->m_dilateProgram, "uSource");
    r->m_copyProgram = buildProgram(api, shaders::kFullScreenVertex, shaders::kCopyFragment, error);
    if (!r->m_copyProgram) return nullptr;
    r->m_copySource = glGetUniformLocation(r->m_copyProgram, "uSource");
    r->m_copyOrigin = glGetUniformLocation(r->m_copyProgram, "uOrigin");
    r->m_skyProgram = buildProgram(api, shaders::kSkyVertex, shaders::kSkyFragment, error);
    if (!r->m_skyProgram) return nullptr;
    const GLuint sky = r->m_skyProgram;
    r->m_skyInverse = glGetUniformLocation(sky, "uInverseViewProjection");
    r->m_skyHorizon = glGetUniformLocation(sky, "uHorizon");
    r->m_skyZenith = glGetUniformLocation(sky, "uZenith");
    r->m_skyGround = glGetUniformLocation(sky, "uGround");
    r->m_skySun = glGetUniformLocation(sky, "uSunDirection");
    r->m_skySunColor = glGetUniformLocation(sky, "uSunColor");
    // One triangle that overshoots the screen: its corners at (-1,-1), (3,-1) and (-1,3) enclose
    // the whole clip square from -1 to 1, so a full-screen pass needs no second triangle and has
    // no seam. The sky and showCopy both draw from this vertex array.
    const float triangle[] = {-1, -1, 3, -1, -1, 3};
    glGenVertexArrays(1, &r->m_skyVao);
    glBindVertexArray(r->m_skyVao);
    glGenBuffers(1, &r->m_skyBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, r->m_skyBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    // One buffer for the instances of all batches; uploadInstances gives it storage when first
    // used.
    glGenBuffers(1, &r->m_instanceBuffer);
    using engine::MeshShape;
    for (MeshShape s : {MeshShape::Cube, MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder, MeshShape::Plane,
                        MeshShape::Quad})
        r->m_shapes[s] = r->upload(primitiveMesh(s));
    return r;
}

// Needs the context still current, as everything here is a GL delete. A variant may share
// m_staticProgram, which the loop over the single programs deletes, so the variants skip it to
// avoid deleting the same program twice.
SceneRenderer::~SceneRenderer() {
    auto release = [](GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vertices) glDeleteBuffers(1, &m.vertices);
        if (m.indices) glDeleteBuffers(1, &m.indices);
    };
    for (auto& [shape, mesh] : m_shapes) release(mesh);
    for (auto& [name, mesh] : m_meshAssets) release(mesh);
    for (auto& [name, model] : m_models) release(model.mesh);
    if (m_instanceBuffer) glDeleteBuffers(1, &m_instanceBuffer);
    if (m_program) glDeleteProgram(m_program);
    if (m_skinnedProgram) glDeleteProgram(m_skinnedProgram);
    if (m_plainProgram) glDeleteProgram(m_plainProgram);
    if (m_plainSkinnedProgram) glDeleteProgram(m_plainSkinnedProgram);
    releaseStaticWorld();
    for (auto& [key, variant] : m_staticVariants)
        if (variant.program != m_staticProgram) glDeleteProgram(variant.program);
    for (GLuint p : {m_depthProgram, m_skinnedDepthProgram, m_skyProgram, m_particleProgram, m_staticProgram,
                     m_staticDepthProgram, m_bakeProgram, m_dilateProgram, m_copyProgram})
        if (p) glDeleteProgram(p);
    for (auto& [name, texture] : m_materialTextures)
        if (texture) glDeleteTextures(1, &texture);
    if (m_shadowTexture) glDeleteTextures(1, &m_shadowTexture);
    if (m_shadowFramebuffer) glDeleteFramebuffers(1, &m_shadowFramebuffer);
    if (m_skyVao) glDeleteVertexArrays(1, &m_skyVao);
    if (m_skyBuffer) glDeleteBuffers(1, &m_skyBuffer);
}

// A mesh without indices comes back with vao 0, which meshFor takes as nothing to draw. Otherwise
// the vertex array remembers the index buffer and the per-vertex pointers, so a draw has to bind
// only the vertex array and set the instance attributes.
SceneRenderer::GpuMesh SceneRenderer::upload(const MeshData& mesh) {
    GpuMesh m;
    if (mesh.indices.empty()) return m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(kVertexColorAttribute);
    glVertexAttribPointer(kVertexColorAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    glGenBuffers(1, &m.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    m.indexCount = GLsizei(mesh.indices.size());
    // Measured from the mesh's origin, as worldBounds expects. A mesh modelled far from its origin
    // gets a large sphere, which costs culling but does not make it vanish early.
    for (const MeshVertex& v : mesh.vertices) m.radius = std::max(m.radius, glm::length(v.position));
    m.data = std::make_shared<const MeshData>(mesh);
    // Enabled here with a divisor of 1, so they step once per instance and not per vertex. Their
    // pointers are left to drawUploaded, since the offset into the instance buffer differs from
    // draw to draw.
    for (GLuint a = kInstanceAttribute; a < kInstanceAttribute + 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return m;
}

// Built-in shapes come from m_shapes, files from the cache by name. A file that fails is cached as
// an empty GpuMesh, so it is warned about once and not opened again every frame; nullptr tells the
// caller to skip the renderer. The returned address goes into batches and serves as a key for
// grouping, so cache entries must not move while those lists are in use.
const SceneRenderer::GpuMesh* SceneRenderer::meshFor(const engine::MeshRenderer& renderer, engine::Assets* assets,
                                                     engine::Log& log) {
    if (renderer.shape != engine::MeshShape::Mesh) {
        auto it = m_shapes.find(renderer.shape);
        return it == m_shapes.end() ? nullptr : &it->second;
    }
    auto it = m_meshAssets.find(renderer.mesh);
    if (it == m_meshAssets.end()) {
        MeshData data;
        std::string error;
        const std::filesystem::path file = assets ? assets->resolve(renderer.mesh) : std::filesystem::path();
        if (renderer.mesh.empty())
            error = "no mesh is named";
        else if (file.empty())
            error = "the mesh " + renderer.mesh + " is outside the asset folder";
        else if (loadMeshFile(file, data, error) && data.indices.empty())
            error = file.string() + ": no triangles";
        if (!error.empty()) log.warning("MeshRenderer on " + renderer.object().path() + ": " + error);
        it = m_meshAssets.emplace(renderer.mesh, error.empty() ? upload(data) : GpuMesh{}).first;
    }
    return it->second.vao ? &it->second : nullptr;
}

SceneRenderer::LightUniforms SceneRenderer::lightUniforms(GLuint p) {
    // Filled by position in the order of LightUniforms' fields. The scene and the skinned programs
    // use the same table type, so setLights and the functions under it work for either, given the
    // table of the program in use.
    return {glGetUniformLocation(p, "uUnlit"),
            glGetUniformLocation(p, "uAmbient"),
            glGetUniformLocation(p, "uDirectionalCount"),
            glGetUniformLocation(p, "uDirectionalDirection"),
            glGetUniformLocation(p, "uDirectionalColor"),
            glGetUniformLocation(p, "uPointCount"),
            glGetUniformLocation(p, "uPointPositionRange"),
            glGetUniformLocation(p, "uPointColor"),
            glGetUniformLocation(p, "uPointDirection"),
            glGetUniformLocation(p, "uTextured"),
            glGetUniformLocation(p, "uAlbedo"),
            glGetUniformLocation(p, "uNormalMap"),
            glGetUniformLocation(p, "uTextureScale"),
            glGetUniformLocation(p, "uTextureSpace"),
            glGetUniformLocation(p, "uShadowed"),
            glGetUniformLocation(p, "uShadowMap"),
            glGetUniformLocation(p, "uShadowMatrix"),
            glGetUniformLocation(p, "uShadowRows"),
            glGetUniformLocation(p, "uMovingShadowRows"),
            glGetUniformLocation(p, "uEye"),
            glGetUniformLocation(p, "uFogStart"),
            glGetUniformLocation(p, "uFogEnd"),
            glGetUniformLocation(p, "uFogColor")};
}

// Texture units: 0 albedo, 1 normal map, 2 the shadow map.
void SceneRenderer::setMaterial(const LightUniforms& u, const Material& material) {
    // Batches of one material follow each other often; a change of uniforms
    // or textures costs a software driver a new state for the draw.
    if (m_materialSet && material == m_lastMaterial) return;
    // The remembered material is valid for one program's uniforms alone; setLights clears
    // m_materialSet when a program is taken up, which forces the next call through.
    m_materialSet = true;
    m_lastMaterial = material;
    glUniform1i(u.unlit, material.emissive ? 1 : 0);
    // 0 is plain colour, 1 an albedo texture, 2 an albedo with a normal map. Without an albedo the
    // function ends after this, and textures left bound by an earlier material are not sampled
    // under mode 0.
    glUniform1i(u.textured, !material.albedo ? 0 : material.normal ? 2 : 1);
    if (!material.albedo) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, material.albedo);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, material.normal);
    // Back to unit 0, which other code here counts on: textureFor binds without choosing a unit
    // first.
    glActiveTexture(GL_TEXTURE0);
    glUniform1f(u.textureScale, material.scale);
    glUniform1i(u.textureSpace, material.objectSpace ? 1 : 0);
}

// Returns 0 for no texture, whether none was named or it could not be loaded. The 0 of a failure
// is cached too, so the warning comes once, naming the renderer that first asked. The textures
// belong to m_materialTextures until the destructor deletes them.
GLuint SceneRenderer::textureFor(const std::string& name, const engine::MeshRenderer& renderer, engine::Assets* assets,
                                 engine::Log& log) {
    if (name.empty()) return 0;
    if (auto it = m_materialTextures.find(name); it != m_materialTextures.end()) return it->second;
    const std::filesystem::path file = assets ? assets->resolve(name) : std::filesystem::path();
    engine::PictureResult loaded;
    if (file.empty())
        loaded.error = "the texture " + name + " is outside the asset folder";
    else
        loaded = engine::loadPictureFile(file);
    GLuint id = 0;
    if (!loaded) {
        log.warning("MeshRenderer on " + renderer.object().path() + ": cannot use the texture " + name + ": " +
                    loaded.error);
    } else {
        const engine::Texture& t = *loaded.texture;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
        // The mipmaps must exist because the minifying filter reads them; without them the texture
        // would be incomplete and sample as black. Repeat lets a texture tile over a surface
        // larger than one copy of it.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    m_materialTextures.emplace(name, id);
    return id;
}

SceneRenderer::Material SceneRenderer::materialFor(const engine::MeshRenderer& renderer, engine::Assets* assets,
                                                   engine::Log& log) {
    Material m;
    m.emissive = renderer.emissive;
    m.albedo = textureFor(renderer.texture, renderer, assets, log);
    // Without an albedo the normal map, scale and space keep their defaults even if the renderer
    // sets them. Plain renderers then compare equal as materials and share a batch.
    if (!m.albedo) return m;
    m.normal = textureFor(renderer.normalMap, renderer, assets, log);
    m.scale = renderer.textureScale > 0 ? renderer.textureScale : 1.0f;
    m.objectSpace = renderer.textureSpace == engine::TextureSpace::Object;
    return m;
}

// Uniforms belong to a program, so this must follow glUseProgram with the table of that same
// program. It sends all that is common to a view and forgets the cached material and point lights,
// which described the program used before. Afterwards the surface is untextured and all point
// lights are on, until setMaterial and setPointLights narrow that down.
void SceneRenderer::setLights(const LightUniforms& u, const SceneView& view, const SceneLights& lights, int unlit) {
    glUniform1i(u.unlit, unlit);
    glUniform3fv(u.ambient, 1, glm::value_ptr(lights.ambient));
    const size_t nd = setDirectionalLights(u, lights, nullptr);
    m_pointsSet = false;
    setPointLights(u, lights, 0xff);
    m_materialSet = false;
    glUniform1i(u.textured, 0);
    glUniform1i(u.albedo, 0);
    glUniform1i(u.normalMap, 1);
    glUniform1i(u.shadowMap, 2);
    // The map is that of the first directional light, so without one there is nothing it could
    // darken, even when m_shadowReady is set.
    const bool shadowed = m_shadowReady && nd > 0;
    glUniform1i(u.shadowed, shadowed ? 1 : 0);
    if (shadowed) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
        glActiveTexture(GL_TEXTURE0);
        glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(m_shadowMatrix));
        glUniform4fv(u.shadowRows, 1, glm::value_ptr(m_shadowRows));
        glUniform4fv(u.movingShadowRows, 1, glm::value_ptr(m_movingShadowRows));
    }
    glUniform3fv(u.eye, 1, glm::value_ptr(view.eye));
    glUniform1f(u.fogStart, view.fogStart);
    glUniform1f(u.fogEnd, view.fogEnd);
    glUniform3fv(u.fogColor, 1, glm::value_ptr(view.fogColor));
}

// Bit i stands for lights.point[i]. A lamp counts when its range and the sphere overlap: at a
// distance of 7 with a range of 5, a sphere of radius 1 is left out (7 is not below 6) and one of
// radius 3 is lit (7 is below 8). A spot light is tested by its range alone, whichever way its
// cone points.
uint8_t SceneRenderer::lightsReaching(const SceneLights& lights, const engine::Vec4& sphere) {
    // A light fades to nothing at its range: those out of reach add nothing
    // there, and each one left out is a loop the shader does not run for
    // every pixel.
    uint8_t chosen = 0;
    const size_t all = std::min<size_t>(lights.point.size(), kMaxPointLights);
    for (size_t i = 0; i < all; ++i) {
        const engine::Vec4& p = lights.point[i].positionRange;
        if (glm::length(Vec3(p) - Vec3(sphere)) < p.w + sphere.w) chosen |= uint8_t(1u << i);
    }
    return chosen;
}

static_assert(kMaxPointLights <= 8, "a part's chosen lights are a byte of flags");

// Returns how many lights were sent, the fill included. With four world lights there is no slot
// left and the fill is dropped. A count of 0 sends no arrays, as the local ones hold nothing then.
size_t SceneRenderer::setDirectionalLights(const LightUniforms& u, const SceneLights& lights, const Vec3* fill) {
    Vec3 dirs[4], colours[4];
    size_t count = std::min<size_t>(lights.directional.size(), 4);
    for (size_t i = 0; i < count; ++i) std::tie(dirs[i], colours[i]) = lights.directional[i];
    // After the world's own, so the first (the shadow's) stays first.
    if (fill && count < 4) {
        dirs[count] = *fill;
        colours[count] = Vec3(kCarriedFill);
        ++count;
    }
    glUniform1i(u.directionalCount, GLint(count));
    if (count) {
        glUniform3fv(u.directionalDirection, GLsizei(count), glm::value_ptr(dirs[0]));
        glUniform3fv(u.directionalColor, GLsizei(count), glm::value_ptr(colours[0]));
    }
    return count;
}

// Writes into m_u.light, so the scene program must be the one in use. Turning it off sends the
// plain ambient and the world's own lights again, which undoes both changes; the point lights and
// the material are not touched.
void SceneRenderer::setCarriedFill(const SceneView& view, const SceneLights& lights, bool on) {
    // What the camera carries (the gun in hand, the hands on it) takes a
    // light of its own, as a film lights its actor's face: from over the
    // viewer's left shoulder, besides a lifted ambient. Under a corridor's
    // ambient light alone a dark gun reads as a hole in the picture.
    const LightUniforms& u = m_u.light;
    const Vec3 ambient = on ? glm::max(lights.ambient, Vec3(kCarriedAmbient)) : lights.ambient;
    glUniform3fv(u.ambient, 1, glm::value_ptr(ambient));
    // The world's axes turn as a left hand's: right x up is the view.
    const Vec3 forward = glm::cross(view.cameraRight, view.cameraUp);
    // The direction in which the light travels: away from the viewer, to the right and down, hence
    // from behind the left shoulder. With right (1,0,0) and up (0,1,0), forward is (0,0,1) and the
    // result about (0.38, -0.53, 0.76).
    const Vec3 fill = glm::normalize(forward + view.cameraRight * 0.5f - view.cameraUp * 0.7f);
    setDirectionalLights(u, lights, on ? &fill : nullptr);
}

void SceneRenderer::setPointLights(const LightUniforms& u, const SceneLights& lights, uint8_t chosen) {
    const size_t all = std::min<size_t>(lights.point.size(), kMaxPointLights);
    // Skips the upload when the same lamps are already set. This relies on the program and the
    // lights being those of the last setLights; either one changing without that call would leave
    // the old lamps in place.
    if (m_pointsSet && chosen == m_pointsChosen) return;
    m_pointsSet = true;
    m_pointsChosen = chosen;
    SceneLights::Point points[kMaxPointLights];
    size_t np = 0;
    // Packs the chosen lamps together, since the shader is given a count and not the flags: chosen
    // 5 (bits 0 and 2) puts lamps 0 and 2 into slots 0 and 1 with a count of 2.
    for (size_t i = 0; i < all; ++i)
        if (chosen & (1u << i)) points[np++] = lights.point[i];
    uploadPointLights(u, std::span(points, np));
}

void SceneRenderer::uploadPointLights(const LightUniforms& u, std::span<const SceneLights::Point> given) {
    // Each property of a lamp is a uniform array of its own, so the structs are split into three
    // plain arrays. Lamps beyond kMaxPointLights are cut off, and a count of 0 is sent without the
    // arrays.
    engine::Vec4 points[kMaxPointLights], directions[kMaxPointLights];
    Vec3 pointColours[kMaxPointLights];
    const GLsizei np = GLsizei(std::min(given.size(), kMaxPointLights));
    for (GLsizei i = 0; i < np; ++i) {
        points[i] = given[size_t(i)].positionRange;
        pointColours[i] = given[size_t(i)].color;
        directions[i] = given[size_t(i)].direction;
    }
    glUniform1i(u.pointCount, np);
    if (np) {
        glUniform4fv(u.pointPositionRange, np, glm::value_ptr(points[0]));
        glUniform3fv(u.pointColor, np, glm::value_ptr(pointColours[0]));
        glUniform4fv(u.pointDirection, np, glm::value_ptr(directions[0]));
    }
}

// Particles take fog but no lights, so this program has a small table of its own and leaves the
// material and light caches alone. Blending, culling and the depth mask are up to the caller.
void SceneRenderer::useParticleProgram(const SceneView& view) {
    glUseProgram(m_particleProgram);
    glUniformMatrix4fv(m_pu.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform1i(m_pu.billboard, 1);
    glUniform3fv(m_pu.cameraRight, 1, glm::value_ptr(view.cameraRight));
    glUniform3fv(m_pu.cameraUp, 1, glm::value_ptr(view.cameraUp));
    glUniform3fv(m_pu.eye, 1, glm::value_ptr(view.eye));
    glUniform1f(m_pu.fogStart, view.fogStart);
    glUniform1f(m_pu.fogEnd, view.fogEnd);
    glUniform3fv(m_pu.fogColor, 1, glm::value_ptr(view.fogColor));
}

// The way back to the scene program after any other one. It ends in setLights, so the material and
// the chosen point lights must be set again after it.
void SceneRenderer::useProgram(const SceneView& view, const SceneLights& lights, bool billboard, int unlit) {
    glUseProgram(m_program);
    glUniformMatrix4fv(m_u.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform1i(m_u.billboard, billboard ? 1 : 0);
    glUniform3fv(m_u.cameraRight, 1, glm::value_ptr(view.cameraRight));
    glUniform3fv(m_u.cameraUp, 1, glm::value_ptr(view.cameraUp));
    setLights(m_u.light, view, lights, unlit);
}

// --- Skinned characters ------------------------------------------------------------

static_assert(engine::kMaxModelBones == 48, "the skinning shader's uBones holds kMaxModelBones matrices");

// Takes over the model's data and keeps it beside the buffers, because poseFigure works out the
// skeleton from it each frame. A data pointer that is not null is also what marks a model as
// usable. The mesh's radius is not filled in: figures are culled by the fixed sphere that
// poseFigure gives them.
SceneRenderer::GpuModel SceneRenderer::uploadModel(std::unique_ptr<engine::ModelData> data) {
    GpuModel m;
    const std::vector<engine::ModelVertex>& v = data->vertices;
    glGenVertexArrays(1, &m.mesh.vao);
    glBindVertexArray(m.mesh.vao);
    glGenBuffers(1, &m.mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(engine::ModelVertex)), v.data(), GL_STATIC_DRAW);
    setVertexAttributes({{3, offsetof(engine::ModelVertex, position)},
                         {3, offsetof(engine::ModelVertex, normal)},
                         {4, offsetof(engine::ModelVertex, color)},
                         {4, offsetof(engine::ModelVertex, joints)},
                         {4, offsetof(engine::ModelVertex, weights)}},
                        sizeof(engine::ModelVertex));
    glGenBuffers(1, &m.mesh.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data->indices.size() * sizeof(uint32_t)), data->indices.data(),
                 GL_STATIC_DRAW);
    m.mesh.indexCount = GLsizei(data->indices.size());
    glBindVertexArray(0);
    m.data = std::move(data);
    return m;
}

// A model that fails is stored as an empty GpuModel, so later calls return nullptr without a
// second warning or another try at the file. Whether loading failed is read from the error text,
// not from a return value.
const engine::ModelData* SceneRenderer::modelFor(const engine::SkinnedMeshRenderer& renderer, engine::Assets* assets,
                                                 engine::Log& log) {
    auto it = m_models.find(renderer.model);
    if (it == m_models.end()) {
        auto data = std::make_unique<engine::ModelData>();
        std::string error;
        const std::filesystem::path file = assets ? assets->resolve(renderer.model) : std::filesystem::path();
        if (file.empty())
            error = "the model " + renderer.model + " is outside the asset folder";
        else
            engine::loadModelFile(file, *data, error);
        if (!error.empty()) {
            log.warning("SkinnedMeshRenderer on " + renderer.object().path() + ": " + error);
            it = m_models.emplace(renderer.model, GpuModel{}).first;
        } else {
            it = m_models.emplace(renderer.model, uploadModel(std::move(data))).first;
        }
    }
    return it->second.data.get();
}

// Poses one character and appends its bones to m_figureBones. False means there is no usable
// model, and draw() then treats the renderer as an ordinary mesh. The bounds are not taken from
// the mesh: a figure scaled by 2 gets a sphere of radius 2.4 centred 1.8 above its feet.
bool SceneRenderer::poseFigure(const engine::SkinnedMeshRenderer& renderer, engine::World& world, Figure& out) {
    if (renderer.model.empty()) return false;
    const engine::ModelData* data = modelFor(renderer, world.assets(), world.log());
    if (!data) return false;
    std::string missing;
    engine::evaluatePose(*data, renderer.clipBlend(), m_pose, &missing);
    // The set holds model and clip together, so each missing clip is reported once per model and
    // not once a frame for each figure.
    if (!missing.empty() && m_reportedClips.insert(renderer.model + "#" + missing).second)
        world.log().warning("SkinnedMeshRenderer on " + renderer.object().path() + ": " + renderer.model +
                            " has no clip \"" + missing + "\"; the figure stands in its rest pose");
    std::vector<engine::Mat4>& bones = m_boneScratch;
    engine::boneMatrices(*data, m_pose, bones);
    out.model = &m_models.at(renderer.model);
    out.world = renderer.object().transform().localToWorld();
    out.tint = renderer.color;
    // An index and not a pointer, because m_figureBones grows with every further figure and may
    // move its storage.
    out.firstBone = m_figureBones.size();
    out.boneCount = bones.size();
    // A standing figure: about 1 m round its middle, scaled with it.
    out.bounds = worldBounds(out.world, 1.2f) + engine::Vec4(Vec3(out.world * engine::Vec4(0, 0.9f, 0, 0)), 0);
    m_figureBones.insert(m_figureBones.end(), bones.begin(), bones.end());
    return true;
}

// Draws all visible figures, each with a draw of its own since the bones are uniforms. With
// depthOnly the view is the light's and the target the shadow map, so lights and tint are left out
// and the lights argument goes unread. It changes the program, so the caller has to take up its
// own again afterwards.
void SceneRenderer::drawFigures(const SceneView& view, const SceneLights& lights, bool depthOnly) {
    if (m_figures.empty()) return;
    const auto planes = frustumPlanes(view.viewProjection);
    if (depthOnly) {
        glUseProgram(m_skinnedDepthProgram);
        glUniformMatrix4fv(m_skinnedDepthViewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    } else {
        glUseProgram(m_skinnedProgram);
        glUniformMatrix4fv(m_su.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
        setLights(m_su.light, view, lights, 0);
    }
    for (const Figure& f : m_figures) {
        if (!sphereVisible(planes, f.bounds)) continue;
        if (depthOnly) {
            glUniformMatrix4fv(m_skinnedDepthModel, 1, GL_FALSE, glm::value_ptr(f.world));
            glUniformMatrix4fv(m_skinnedDepthBones, GLsizei(f.boneCount), GL_FALSE,
                               glm::value_ptr(m_figureBones[f.firstBone]));
        } else {
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(f.world)));
            glUniformMatrix4fv(m_su.model, 1, GL_FALSE, glm::value_ptr(f.world));
            glUniformMatrix3fv(m_su.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
            glUniform4f(m_su.tint, f.tint.r, f.tint.g, f.tint.b, f.tint.a);
            glUniformMatrix4fv(m_su.bones, GLsizei(f.boneCount), GL_FALSE, glm::value_ptr(m_figureBones[f.firstBone]));
            setPointLights(m_su.light, lights, lightsReaching(lights, f.bounds));
        }
        // A mirrored figure, for example one scaled by (-1, 1, 1) with a determinant of -1, has
        // its triangles wound the other way; without the switch culling would remove its front and
        // show its inside.
        glFrontFace(glm::determinant(glm::mat3(f.world)) < 0 ? GL_CW : GL_CCW);
        glBindVertexArray(f.model->mesh.vao);
        glDrawElements(GL_TRIANGLES, f.model->mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        ++m_drawCalls;
        if (!depthOnly) m_triangles += size_t(f.model->mesh.indexCount / 3);
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
}

// Replaces what the shared buffer holds, so ranges handed to drawUploaded are good only until the
// next upload. An empty span leaves the old contents in place, and the draws after it then have a
// count of 0.
void SceneRenderer::uploadInstances(std::span<const MeshInstance> instances) {
    if (instances.empty()) return;
    const size_t bytes = instances.size_bytes();
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    if (bytes > m_instanceCapacity) {
        // Grows at least twofold, so a slowly growing scene does not need new room every frame:
        // with 1000 bytes, a need of 1200 makes 2000 and a need of 3000 makes 3000.
        m_instanceCapacity = std::max(bytes, m_instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    // Orphaning first lets the driver keep drawing from the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_instanceCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances.data());
}

void SceneRenderer::drawUploaded(const GpuMesh& mesh, size_t first, size_t count, bool mirrored, bool countTriangles) {
    if (count == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    glBindVertexArray(mesh.vao);
    const GLsizei stride = sizeof(MeshInstance);
    const size_t base = first * sizeof(MeshInstance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(
            kInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(base + offsetof(MeshInstance, model) + c * 4 * sizeof(float)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(
            kInstanceAttribute + 4 + c, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(base + offsetof(MeshInstance, normalMatrix) + c * 3 * sizeof(float)));
    glVertexAttribPointer(kInstanceAttribute + 7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(MeshInstance, color)));
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
    ++m_drawCalls;
    if (countTriangles) m_triangles += size_t(mesh.indexCount / 3) * count;
    glBindVertexArray(0);
}

// For instances used once. It overwrites the shared buffer, so it must not come between
// uploadInstances and the drawUploaded calls that depend on it.
void SceneRenderer::drawBatch(const GpuMesh& mesh, std::span<const MeshInstance> instances, bool mirrored,
                              bool countTriangles) {
    uploadInstances(instances);
    drawUploaded(mesh, 0, instances.size(), mirrored, countTriangles);
}

// The span looks into m_visible and lasts until the next call. Its one use is the shadow pass,
// where the frustum is the light's box and not a camera's.
std::span<const MeshInstance> SceneRenderer::visible(const Batch& batch, const Mat4& viewProjection) {
    const auto planes = frustumPlanes(viewProjection);
    m_visible.clear();
    for (size_t i = 0; i < batch.instances.size(); ++i)
        if (sphereVisible(planes, batch.bounds[i])) m_visible.push_back(batch.instances[i]);
    return m_visible;
}

// Turns the solid batches into the parts one view draws: culled, split by the lamps that reach
// them and ordered from near to far. The instances of all parts go one after another into
// m_shownInstances, and each Shown names its range there, so a single upload serves both the depth
// and the colour pass.
void SceneRenderer::gatherShown(const std::vector<Batch>& solid, const SceneLights& lights, const Mat4& viewProjection,
                                Vec3 eye, bool splitByLights) {
    const auto planes = frustumPlanes(viewProjection);
    m_shown.clear();
    m_shownInstances.clear();
    struct Entry {
        uint8_t lights;
        float distance;
        size_t instance;
    };
    std::vector<Entry> order;
    for (size_t b = 0; b < solid.size(); ++b) {
        const Batch& batch = solid[b];
        order.clear();
        for (size_t i = 0; i < batch.instances.size(); ++i) {
            const engine::Vec4& s = batch.bounds[i];
            // The distance is to the near side of the sphere, and below 0 when the eye is inside
            // it, so a large floor underfoot sorts before a small box a step away.
            if (sphereVisible(planes, s))
                order.push_back({lightsReaching(lights, s), glm::length(Vec3(s) - eye) - s.w, i});
        }
        // Whole, the batch's pixels loop over every lamp reaching any part
        // of it; those out of a pixel's reach add exactly nothing there.
        if (!splitByLights) {
            // With all flags made equal the batch stays in one part and costs one draw. Flags 1
            // and 4 become 5 for both.
            uint8_t all = 0;
            for (const Entry& e : order) all |= e.lights;
            for (Entry& e : order) e.lights = all;
        }
        // A batch spread over a level (its floor, its walls) is drawn in
        // parts that share their lights, so that each part's pixels loop
        // only over the lamps near it; nearest first within a part.
        std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& c) {
            return a.lights != c.lights ? a.lights < c.lights : a.distance < c.distance;
        });
        // A part ends where the flags change. Flags 1, 1, 4 make two parts, one with first 0 and
        // count 2 and one with first 2 and count 1. The part's distance is that of its first
        // entry, the nearest by the sort above. Sorting the parts later moves the Shown entries
        // alone, so first still points at the right instances.
        for (size_t k = 0; k < order.size(); ++k) {
            if (k == 0 || order[k].lights != order[k - 1].lights)
                m_shown.push_back({b, m_shownInstances.size(), 0, order[k].distance, order[k].lights});
            m_shownInstances.push_back(batch.instances[order[k].instance]);
            ++m_shown.back().count;
        }
    }
    // Nearest first, so that the depth pass hides what lies behind early.
    std::stable_sort(m_shown.begin(), m_shown.end(),
                     [](const Shown& a, const Shown& c) { return a.nearest < c.nearest; });
}

// Draws one built-in shape outside draw(), into the bound target and lit by the given lights. It
// does not clear, draws plain colours and leaves the depth test and culling on. An unknown shape
// draws nothing.
void SceneRenderer::drawInstances(engine::MeshShape shape, std::span<const MeshInstance> instances,
                                  const SceneView& view, const SceneLights& lights) {
    auto it = m_shapes.find(shape);
    if (it == m_shapes.end()) return;
    glViewport(view.x, view.y, view.width, view.height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    useProgram(view, lights, false, 0);
    drawBatch(it->second, instances, false);
}

// Copies what the first perspective view showed, so that drawPlainFrame can repeat it later. It
// reads the lists left by the last draw(), so it has to run before the next one refills them.
// False, with all the lists emptied, means that draw() had no such view.
bool SceneRenderer::keepPlainFrame() {
    m_plainGroups.clear();
    m_plainFigures.clear();
    m_plainBones.clear();
    m_plainTriangles = 0;
    if (!m_firstViewValid) return false;
    m_plainView = m_firstView;
    const auto planes = frustumPlanes(m_plainView.viewProjection);
    // Grouped by mesh and winding in the order first met, so that the
    // baseline draws the same way every run.
    std::map<std::pair<const GpuMesh*, bool>, size_t> groupOf;
    // Grouping by mesh and winding alone drops the material, so textures, glow and transparency
    // play no part in the plain frame, though each instance keeps its colour.
    auto add = [&](const GpuMesh* mesh, bool mirrored, const engine::Vec4& bounds, const MeshInstance& instance) {
        if (!sphereVisible(planes, bounds)) return;
        auto [it, added] = groupOf.try_emplace({mesh, mirrored}, m_plainGroups.size());
        if (added) m_plainGroups.push_back({mesh, mirrored, {}});
        m_plainGroups[it->second].instances.push_back(instance);
        m_plainTriangles += size_t(mesh->indexCount / 3);
    };
    for (const Batch& b : m_solid)
        for (size_t i = 0; i < b.instances.size(); ++i) add(b.mesh, b.mirrored, b.bounds[i], b.instances[i]);
    // Just the baked ones: draw() already put the others into the solid or see-through lists, and
    // adding them here would draw them twice. For the same reason the static chunks among the
    // see-through items are skipped below, as what they hold comes in through this loop.
    for (const StaticCandidate& c : m_candidates)
        if (c.baked) add(c.mesh, c.mirrored, c.bounds, MeshInstance::make(c.model, c.color));
    for (const Translucent& t : m_translucent)
        if (t.staticChunk < 0) add(t.mesh, t.mirrored, t.bounds, t.instance);
    for (const Figure& f : m_figures) {
        if (!sphereVisible(planes, f.bounds)) continue;
        Figure kept = f;
        // The kept bones are packed anew without those of hidden figures, so the start has to be
        // set again: if a first figure of 40 bones is out of view, the second one moves from 40 to
        // 0.
        kept.firstBone = m_plainBones.size();
        m_plainBones.insert(m_plainBones.end(), m_figureBones.begin() + std::ptrdiff_t(f.firstBone),
                            m_figureBones.begin() + std::ptrdiff_t(f.firstBone + f.boneCount));
        m_plainFigures.push_back(kept);
        m_plainTriangles += size_t(f.model->mesh.indexCount / 3);
    }
    return true;
}

// Draws the kept frame into the bound target without clearing it: no depth pass, no shadows, no
// textures, no haze. It needs a successful keepPlainFrame first. The programs, lists, counters and
// shadow flag it changes for this are put back before it returns.
void SceneRenderer::drawPlainFrame(const SceneLights& lights) {
    const SceneView& view = m_plainView;
    // The counters say what draw() did; this is not a frame of the scene.
    const size_t drawCalls = m_drawCalls, triangles = m_triangles;
    glViewport(view.x, view.y, view.width, view.height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    const bool shadowReady = m_shadowReady;
    m_shadowReady = false;
    // Exchanges the programs together with their uniform tables, so that useProgram and
    // drawFigures work unchanged on the plain ones. Calling it a second time undoes it; an early
    // return in between would leave the renderer on the wrong programs.
    auto swapPrograms = [this] {
        std::swap(m_program, m_plainProgram);
        std::swap(m_u, m_plainU);
        std::swap(m_skinnedProgram, m_plainSkinnedProgram);
        std::swap(m_su, m_plainSu);
    };
    swapPrograms();
    SceneView plain = view;
    // The haze begins far beyond any distance a level is likely to have, which switches it off
    // without another shader.
    plain.fogStart = 1e9f;
    plain.fogEnd = 2e9f;
    useProgram(plain, lights, false, 0);
    for (const PlainGroup& g : m_plainGroups) drawBatch(*g.mesh, g.instances, g.mirrored);
    // drawFigures reads the members, so the kept figures and their bones are lent to it and taken
    // back afterwards. Both must be swapped together, as firstBone counts within its own bone
    // list.
    std::swap(m_figures, m_plainFigures);
    std::swap(m_figureBones, m_plainBones);
    drawFigures(plain, lights, false);
    std::swap(m_figures, m_plainFigures);
    std::swap(m_figureBones, m_plainBones);
    swapPrograms();
    m_shadowReady = shadowReady;
    m_drawCalls = drawCalls;
    m_triangles = triangles;
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

// Makes the shadow map ready and returns whether it can be used; a map kept from before counts as
// well. When it redraws, it leaves its own framebuffer bound and its own viewport set, so the
// caller has to restore both. The caller's viewport is put into the argument only when the result
// is true.
bool SceneRenderer::renderShadowMap(const engine::Camera& camera, const SceneLights& lights,
                                    const std::vector<Batch>& solid, GLint viewport[4]) {
    if (!m_quality.shadows || lights.directional.empty() || camera.orthographic) return false;
    const int size = std::clamp(m_quality.shadowMapSize, 256, 4096);
    if (size != m_shadowSize) {
        // Two maps of one fit, one over the other: the solid casters' (rows
        // 0 to size) and what moves' (above), drawn in one pass.
        if (m_shadowTexture) glDeleteTextures(1, &m_shadowTexture);
        if (!m_shadowFramebuffer) glGenFramebuffers(1, &m_shadowFramebuffer);
        makeShadowTarget(m_shadowTexture, m_shadowFramebuffer, size, size * 2);
        // The two maps share a texture twice as high as it is wide. Each set of rows holds the
        // map's share of the height, where it starts, and limits half a texel in from the edges:
        // 0.00049 at a size of 1024, so that filtering at the border does not mix in the other
        // map.
        const float first = 0.5f / float(size);
        m_shadowRows = {0.5f, 0.0f, first, 1 - first};
        m_movingShadowRows = {0.5f, 0.5f, first, 1 - first};
        m_shadowSize = size;
        // The new texture holds nothing yet, so a key that still matches must not pass for a
        // finished map.
        m_shadowKeyValid = false;
        m_shadowHasFigures = false;
    }
    // The map covers a sphere round the part of the view nearest the eye
    // (where shadows show). Its centre moves in steps of an eighth of the
    // radius (the radius grows by a step to make up for the lag), each a
    // whole number of texels: shadow edges stay put while the camera moves,
    // and between steps a map of unchanged casters is kept, not redrawn.
    const float reach = std::min(camera.farClipPlane, 30.0f);
    const engine::Transform& t = camera.transform();
    const Vec3 centre = t.position() + t.forward() * (reach * 0.5f);
    // With a far clip of 30 or more and a size of 1024, a texel is 22.5 * 2 * 1.125 / 1024, about
    // 0.049. An eighth of 22.5 is 2.81, or 56.9 texels, rounded to 57, which makes a step of about
    // 2.82 and a radius of about 25.3. The factor 1.125 allows for the radius being larger by
    // about that one step.
    const float texel = reach * 0.75f * 2 * 1.125f / float(size);
    const float step = std::max(1.0f, std::round(reach * 0.75f / 8 / texel)) * texel;
    const float radius = reach * 0.75f + step;
    const Vec3 direction = glm::normalize(lights.directional[0].first);
    // A light shining almost straight down or up would be parallel to the usual up vector, and the
    // view matrix could not be built from the two.
    const Vec3 up = std::abs(direction.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 lightView = glm::lookAtLH(Vec3(0), direction, up);
    Vec3 c = Vec3(lightView * engine::Vec4(centre, 1));
    // Snapping works in the light's own space, where the map's texels lie along the axes; the
    // light's view has no position of its own, so it stays the same as the camera moves. With a
    // step of 2.82, a centre at 10 goes to 8.46. Along the light the box reaches 80 both ways, far
    // beyond the radius, so that tall or distant casters still throw shadows into it.
    c = glm::floor(c / step) * step;
    const Mat4 projection =
        glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - 80.0f, c.z + 80.0f);
    SceneView view;
    view.viewProjection = projection * lightView;

    // What the map shows: the fit and every solid caster's mesh and place.
    DrawnFrom casters;
    casters.mix(glm::value_ptr(view.viewProjection), sizeof(Mat4));
    // Stands for everything baked, whose meshes are not in the solid batches: a change of
    // generation forces the map to be redrawn. For the batches the mesh and the model matrix are
    // enough, as a colour does not alter a shadow.
    casters.mix(&m_static.generation, sizeof m_static.generation);
    for (const Batch& b : solid) {
        if (!b.castsShadows) continue;
        casters.mix(&b.mesh, sizeof b.mesh);
        for (const MeshInstance& i : b.instances) casters.mix(i.model, sizeof i.model);
    }
    const uint64_t key = casters.key;
    const auto planes = frustumPlanes(view.viewProjection);
    bool figuresInReach = false;
    // The texels the figures in reach cover (x0, y0, x1, y1), with a margin.
    std::array<int, 4> figureTexels{size, size, 0, 0};
    // The figures in reach as posed: a guard standing still in one pose
    // throws the shadow it threw the frame before.
    DrawnFrom figures;
    for (const Figure& f : m_figures) {
        if (!sphereVisible(planes, f.bounds)) continue;
        figuresInReach = true;
        figures.mix(&f.model, sizeof f.model);
        figures.mix(glm::value_ptr(f.world), sizeof f.world);
        figures.mix(m_figureBones.data() + f.firstBone, f.boneCount * sizeof(Mat4));
        // The projection is orthographic, so w stays 1 and no division is needed. A figure of
        // radius 1.2 in a map of radius 25.3 and size 1024 covers about 24 texels to each side of
        // its centre, and 2 more are added for filtering and rounding.
        const engine::Vec4 c = view.viewProjection * engine::Vec4(Vec3(f.bounds), 1);
        const float texels = f.bounds.w / radius * float(size) * 0.5f + 2;
        const float x = (c.x * 0.5f + 0.5f) * float(size), y = (c.y * 0.5f + 0.5f) * float(size);
        figureTexels = {std::min(figureTexels[0], int(std::floor(x - texels))),
                        std::min(figureTexels[1], int(std::floor(y - texels))),
                        std::max(figureTexels[2], int(std::ceil(x + texels))),
                        std::max(figureTexels[3], int(std::ceil(y + texels)))};
    }
    for (int& v : figureTexels) v = std::clamp(v, 0, size);
    // Moves clip coordinates from -1..1 to the 0..1 of texture and depth values: -1 becomes 0 and
    // 1 becomes 1. The matrix and the saved viewport are set before the early returns, as a kept
    // map needs them too.
    const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    m_shadowMatrix = bias * view.viewProjection;
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The map is kept whole when the solid casters are unchanged and either no figure was or is in
    // reach, or the same figures stand in the same pose. A figure that has just left falls under
    // neither case: its old shadow still has to be cleared away.
    const bool solidKept = m_shadowKeyValid && key == m_shadowKey;
    if (solidKept && !figuresInReach && !m_shadowHasFigures) return true;
    if (solidKept && figuresInReach && m_shadowHasFigures && figures.key == m_shadowFiguresKey) return true;

    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both faces: the thin walls and floors of a level are single boxes.
    glDisable(GL_CULL_FACE);
    // Pushes the stored depth slightly away from the light, so that a lit surface does not shade
    // itself through rounding. It is switched off again at the end, as it would shift the depth of
    // the camera views as well.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
    // A clear ignores the viewport and obeys the scissor. Both maps lie in one texture, so without
    // the scissor clearing one would wipe out the other.
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(m_depthProgram);
    glUniformMatrix4fv(m_depthViewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform1i(m_depthBillboard, 0);
    if (!solidKept) {
        // The solid casters cover the whole map (a level's floor alone
        // does): drawn only when they or the fit change.
        glViewport(0, 0, size, size);
        glScissor(0, 0, size, size);
        glClear(GL_DEPTH_BUFFER_BIT);
        for (const Batch& b : solid)
            if (b.castsShadows) drawBatch(*b.mesh, visible(b, view.viewProjection), b.mirrored, false);
        drawStaticDepth(view.viewProjection);
        m_shadowKey = key;
        m_shadowKeyValid = true;
    }
    // What moves: the figures, and with a static world baked the solid
    // casters too (its pixels tap this map alone). Only where the figures
    // are now or were last frame does it change (all of it after the solid
    // casters did).
    std::array<int, 4> region = solidKept ? m_shadowFigureTexels : std::array<int, 4>{0, 0, size, size};
    // Joins where the figures were with where they are: columns 100 to 150 last frame and 110 to
    // 160 now give 100 to 160. Clearing just the new place would leave a strip of the old shadow
    // behind.
    if (figuresInReach)
        region = {std::min(region[0], figureTexels[0]), std::min(region[1], figureTexels[1]),
                  std::max(region[2], figureTexels[2]), std::max(region[3], figureTexels[3])};
    if (region[0] < region[2] && region[1] < region[3]) {
        // The viewport spans the whole upper map, so the projection is that of the lower one, and
        // the scissor alone confines the work to the region.
        glViewport(0, size, size, size);
        glScissor(region[0], size + region[1], region[2] - region[0], region[3] - region[1]);
        glClear(GL_DEPTH_BUFFER_BIT);
        // The static depth pass may have changed the program. The matrix and the billboard flag
        // set earlier are still in this one, as uniforms stay with their program.
        glUseProgram(m_depthProgram);
        if (staticDrawn())
            for (const Batch& b : solid)
                if (b.castsShadows) drawBatch(*b.mesh, visible(b, view.viewProjection), b.mirrored, false);
        if (figuresInReach) drawFigures(view, lights, true);
    }
    glDisable(GL_SCISSOR_TEST);
    // What the next frame compares against. The texels are emptied when no figure is in reach, so
    // that the region to clean up does not outlive its figure.
    m_shadowHasFigures = figuresInReach;
    m_shadowFiguresKey = figures.key;
    m_shadowFigureTexels = figuresInReach ? figureTexels : std::array<int, 4>{0, 0, 0, 0};
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

// Fills what the solid world left open; drawView sets GL_LEQUAL first, so that a depth equal to
// the cleared one passes. The inverse matrix lets the shader turn a screen position back into a
// direction. Depth is not written, and culling is left off for the caller to switch on again.
void SceneRenderer::drawSky(const SceneView& view, const engine::Camera& camera, const SceneLights& lights) {
    const engine::Color bg = camera.backgroundColor;
    const Vec3 horizon = view.fogColor;
    // Overhead an open level's sky deepens to blue; a short far clip's haze
    // only darkens, as a night or an interior would.
    const Vec3 zenith = camera.farClipPlane < 100 ? Vec3(bg.r, bg.g, bg.b) * 0.7f
                                                  : glm::mix(Vec3(bg.r, bg.g, bg.b), Vec3(0.16f, 0.32f, 0.62f), 0.5f);
    Vec3 sun(0, 1, 0), sunColour(0);
    if (!lights.directional.empty()) {
        // A light's direction is the way it shines, so the sun stands the opposite way. Without a
        // directional light the sun's colour stays black and adds nothing to the sky.
        sun = -glm::normalize(lights.directional[0].first);
        sunColour = lights.directional[0].second;
    }
    glUseProgram(m_skyProgram);
    glUniformMatrix4fv(m_skyInverse, 1, GL_FALSE, glm::value_ptr(glm::inverse(view.viewProjection)));
    glUniform3fv(m_skyHorizon, 1, glm::value_ptr(horizon));
    glUniform3fv(m_skyZenith, 1, glm::value_ptr(zenith));
    glUniform3fv(m_skyGround, 1, glm::value_ptr(horizon * 0.8f));
    glUniform3fv(m_skySun, 1, glm::value_ptr(sun));
    glUniform3fv(m_skySunColor, 1, glm::value_ptr(sunColour));
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Shows a kept picture pixel for pixel in its view's place. The full-screen triangle is clipped to
// the viewport, and the origin lets the shader count pixels from the view's corner and not the
// target's, as the copy starts at 0,0. The depth test and blending are off, so the copy replaces
// what lies under it.
void SceneRenderer::showCopy(const RenderTarget& copy, const SceneView& view) {
    glViewport(view.x, view.y, view.width, view.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(m_copyProgram);
    glUniform1i(m_copySource, 0);
    glUniform2i(m_copyOrigin, view.x, view.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, copy.colorTexture());
    glBindVertexArray(m_skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_drawCalls;
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Expects the target framebuffer bound and its viewport set, since both are read back from GL
// here. The steps build on each other: gather, bake, shadow map, due copies of small views, clear,
// then the views in camera order. Afterwards the framebuffer is the caller's again, front faces
// are counter-clockwise and the depth test and culling are off; the viewport is left wherever the
// last view put it.
void SceneRenderer::draw(engine::World& world, float scale, bool clear) {
    m_lastDrawn = 0;
    m_drawCalls = 0;
    m_triangles = 0;
    m_shadowReady = false;
    // Everything a camera can show, gathered once for all cameras.
    // Batches in the order their first renderer comes in the tree, so that
    // a frame draws the same way every run.
    std::vector<Batch>& solid = m_solid;
    solid.clear();
    // Renderers that can share a draw call have the same mesh, winding, material and shadow
    // casting. The map holds positions in the vector and not pointers, as the vector moves when it
    // grows. The map's own order depends on addresses and is never used for drawing.
    std::map<std::tuple<const GpuMesh*, bool, Material, bool>, size_t> batchOf;
    std::vector<Translucent>& translucent = m_translucent;
    translucent.clear();
    m_firstViewValid = false;
    std::vector<MeshInstance> particles, glowing;  // alpha-blended, additive
    m_figures.clear();
    m_figureBones.clear();
    m_candidates.clear();
    auto addSolid = [&](const GpuMesh* mesh, bool mirrored, const Material& material, bool casts, const Mat4& model,
                        engine::Color color, const engine::Vec4& bounds) {
        auto [it, added] = batchOf.try_emplace({mesh, mirrored, material, casts}, solid.size());
        if (added) solid.push_back({mesh, mirrored, material, casts, {}, {}});
        solid[it->second].instances.push_back(MeshInstance::make(model, color));
        solid[it->second].bounds.push_back(bounds);
    };
    world.forEachObject(
        [&](engine::SceneObject& object) {
            for (engine::MeshRenderer* r : object.getComponents<engine::MeshRenderer>()) {
                if (!r->enabled()) continue;
                if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(r)) {
                    Figure figure;
                    // A renderer whose model cannot be used falls through and is treated like any
                    // other MeshRenderer below.
                    if (poseFigure(*skinned, world, figure)) {
                        m_figures.push_back(figure);
                        continue;
                    }
                }
                const GpuMesh* mesh = meshFor(*r, world.assets(), world.log());
                if (!mesh) continue;
                const Mat4& model = object.transform().localToWorld();
                const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
                const Material material = materialFor(*r, world.assets(), world.log());
                const engine::Vec4 bounds = worldBounds(model, mesh->radius);
                // A camera's own things (the gun in hand) would throw a
                // shadow of the view over the world and redraw the map with
                // every sway.
                bool carried = false;
                // The search starts at the parent, so a mesh on the camera object itself is not
                // counted as carried. The result ends up as castsShadows in the batch, where
                // drawView also reads it as the sign to light the batch with setCarriedFill.
                for (const engine::SceneObject* o = object.parent(); o && !carried; o = o->parent())
                    carried = o->getComponent<engine::Camera>() != nullptr;
                const engine::HandleId id = object.handle();
                // Only renderers that look fit for the light map are put aside here; whether each
                // one was really baked is known after refreshStaticWorld. Until then they belong
                // to no draw list, and the loop after it collects those that were turned down.
                if (!carried && !material.emissive && !m_lightMapUnsupported &&
                    !m_movers.count({id.index, id.generation}) && isStaticObject(object)) {
                    m_candidates.push_back({id, mesh, mirrored, material, model, r->color, bounds});
                    continue;
                }
                if (r->color.a < 1.0f) {
                    // See-through renderers are kept one by one, because they must be drawn from
                    // far to near and a batch would tie them together. They are sorted by the
                    // model's origin.
                    translucent.push_back(
                        {mesh, mirrored, material, Vec3(model[3]), bounds, MeshInstance::make(model, r->color)});
                } else {
                    addSolid(mesh, mirrored, material, !carried, model, r->color, bounds);
                }
            }
            for (engine::ParticleSystem* ps : object.getComponents<engine::ParticleSystem>()) {
                if (!ps->enabled()) continue;
                const Mat4 size = glm::scale(Mat4(1), Vec3(ps->startSize));
                std::vector<MeshInstance>& into =
                    ps->blendMode == engine::ParticleBlendMode::Additive ? glowing : particles;
                for (const engine::Particle& p : ps->particles) {
                    // Particles fade as they age, so a burst thins out instead of vanishing.
                    engine::Color c = ps->startColor;
                    // At an age of 1.5 out of 2 a quarter of the opacity is left. A particle
                    // without a lifetime keeps its full colour, which also avoids dividing by 0.
                    if (p.lifetime > 0) c.a *= std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f);
                    into.push_back(MeshInstance::make(glm::translate(Mat4(1), p.position) * size, c));
                }
            }
            return true;
        },
        false);
    // The lamps are chosen once for all views, around the main camera, or around the world's
    // origin if there is none. Another camera far from it is lit by the same set.
    const engine::Camera* viewer = engine::Camera::main(world);
    const SceneLights lights = gatherLights(world, viewer ? viewer->transform().position() : Vec3(0));
    // Must follow the walk that fills m_candidates and come before their baked marks and the
    // static chunks are read below.
    refreshStaticWorld(world, lights);
    // What the light map does not hold is drawn as what moves is.
    for (const StaticCandidate& c : m_candidates) {
        if (c.baked) continue;
        if (c.color.a < 1.0f)
            translucent.push_back(
                {c.mesh, c.mirrored, c.material, Vec3(c.model[3]), c.bounds, MeshInstance::make(c.model, c.color)});
        else
            addSolid(c.mesh, c.mirrored, c.material, true, c.model, c.color, c.bounds);
    }
    // The static world's see-through chunks are sorted with the others.
    for (size_t i = 0; i < m_static.chunks.size() && staticDrawn(); ++i)
        if (m_static.chunks[i].translucent) {
            // A stand-alone entry with no mesh: staticChunk is what tells drawView to hand it to
            // drawStaticChunk. It is sorted by the middle of the chunk's bounds.
            Translucent t;
            t.position = Vec3(m_static.chunks[i].bounds);
            t.bounds = m_static.chunks[i].bounds;
            t.staticChunk = int(i);
            translucent.push_back(t);
        }

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    GLint framebuffer = 0;
    // Remembered because the shadow map and the copies of small views bind framebuffers of their
    // own; the caller's is put back after each.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    GLint target[4];
    glGetIntegerv(GL_VIEWPORT, target);
    // Each camera's viewport in target pixels.
    auto viewportOf = [scale](const engine::Camera& camera) {
        const engine::CameraRect r = camera.pixelRect();
        // Rounds the edges and takes the width from their difference, so that neighbouring views
        // meet without a gap or an overlap. At scale 0.5 a view from 0 to 101 ends at 51, and the
        // one starting at 101 begins at 51.
        const int x = int(std::lround(r.x * scale)), y = int(std::lround(r.y * scale));
        return std::array<int, 4>{x, y, int(std::lround((r.x + r.width) * scale)) - x,
                                  int(std::lround((r.y + r.height) * scale)) - y};
    };
    std::vector<engine::Camera*> cameras;
    {
        // A camera whose whole view a later one clears (the race's camera
        // over the player's) would be drawn for nothing.
        const std::vector<engine::Camera*> all = engine::Camera::allCameras(world);
        for (size_t i = 0; i < all.size(); ++i) {
            const std::array<int, 4> a = viewportOf(*all[i]);
            bool hidden = false;
            for (size_t j = i + 1; j < all.size() && !hidden; ++j) {
                // A camera that clears depth alone, or nothing, leaves the earlier picture
                // visible, so it hides no one. A camera that clears colour hides an earlier one
                // whose rectangle lies wholly within its own; a partial overlap does not count.
                if (all[j]->clearFlags != engine::CameraClearFlags::Skybox &&
                    all[j]->clearFlags != engine::CameraClearFlags::SolidColor)
                    continue;
                const std::array<int, 4> b = viewportOf(*all[j]);
                hidden = b[2] > 0 && b[3] > 0 && b[0] <= a[0] && b[1] <= a[1] && b[0] + b[2] >= a[0] + a[2] &&
                         b[1] + b[3] >= a[1] + a[3];
            }
            if (!hidden) cameras.push_back(all[i]);
        }
    }
    // One shadow map a frame, fitted to the first camera shown that looks at the world in perspective.
    for (engine::Camera* camera : cameras) {
        GLint viewport[4];
        // Orthographic cameras are passed over, and the loop ends at the first perspective one
        // whether or not it got a map. All views then share that map, which covers the part of the
        // world near that camera.
        if (camera->orthographic) continue;
        m_shadowReady = renderShadowMap(*camera, lights, solid, viewport);
        if (m_shadowReady) {
            glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
            glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        }
        break;
    }
    struct CameraView {
        engine::Camera* camera;
        SceneView view;
        bool small;
        KeptView* kept;  // its copy, for a small view drawn every other frame
    };
    std::vector<CameraView> views;
    for (engine::Camera* camera : cameras) {
        SceneView view;
        const std::array<int, 4> viewport = viewportOf(*camera);
        view.x = viewport[0];
        view.y = viewport[1];
        view.width = viewport[2];
        view.height = viewport[3];
        if (view.width <= 0 || view.height <= 0) continue;
        view.viewProjection = camera->projectionMatrix() * camera->viewMatrix();
        view.cameraRight = camera->transform().right();
        view.cameraUp = camera->transform().up();
        view.eye = camera->transform().position();
        const engine::Color bg = camera->backgroundColor;
        // Haze takes the background's colour, so that distant things fade into what the view is
        // cleared with. A far clip of 50 puts the haze between 20 and 50, one of 200 between 120
        // and 200.
        view.fogColor = Vec3(bg.r, bg.g, bg.b);
        // A short far clip (an indoor level's) is mostly haze; a long one
        // (an open level's) only thickens near its end.
        view.fogEnd = camera->farClipPlane;
        view.fogStart = camera->farClipPlane < 100 ? camera->farClipPlane * 0.4f : camera->farClipPlane * 0.6f;
        // Remembered for keepPlainFrame, which repeats this view.
        if (!m_firstViewValid && !camera->orthographic) {
            m_firstView = view;
            m_firstViewValid = true;
        }
        // A small view (the radar's) has few pixels to shade twice but as
        // many draws to make as a full one, and on a software rasteriser
        // the draws are work on one thread: it is drawn without the depth
        // pass, a batch in one draw with every lamp reaching it, and one
        // that clears its picture is drawn every other frame, into a copy
        // the frame shows.
        const bool small = int64_t(view.width) * view.height * 8 < int64_t(target[2]) * target[3];
        KeptView* kept = nullptr;
        // A view that does not clear its colour shows the picture beneath it and so cannot come
        // from a copy of its own. For the size test, a target of 1280 by 720 makes a view of 300
        // by 300 small (720000 is below 921600) and one of 400 by 300 not (960000). The pointer
        // stays in use until the views are drawn, so entries are removed only after that.
        if (small && m_reuseSmallViews && camera->clearFlags != engine::CameraClearFlags::Depth &&
            camera->clearFlags != engine::CameraClearFlags::Nothing) {
            kept = &m_keptViews[camera];
            kept->seen = m_frame;
        }
        views.push_back({camera, view, small, kept});
    }
    // What one camera shows, drawn into the bound target at the view's place in it; the renderers drawn.
    auto drawView = [&](const engine::Camera& camera, const SceneView& view, bool small) {
        const engine::Color bg = camera.backgroundColor;
        glViewport(view.x, view.y, view.width, view.height);
        // The clear must stay inside this view, and it is the scissor that confines it, not the
        // viewport. The depth mask has to be on as well, or the depth would not be cleared.
        glEnable(GL_SCISSOR_TEST);
        glScissor(view.x, view.y, view.width, view.height);
        glDepthMask(GL_TRUE);
        switch (camera.clearFlags) {
            case engine::CameraClearFlags::Skybox:
            case engine::CameraClearFlags::SolidColor:
                glClearColor(bg.r, bg.g, bg.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case engine::CameraClearFlags::Depth:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case engine::CameraClearFlags::Nothing:
                break;
        }
        glDisable(GL_SCISSOR_TEST);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        size_t drawn = 0;
        gatherShown(solid, lights, view.viewProjection, view.eye, !small);
        // Sent once for both passes: a fresh buffer for every draw costs the
        // driver an allocation each.
        uploadInstances(m_shownInstances);
        if (!small) {
            // Depth first, then colour where the depth is the nearest: each
            // pixel of the solid world is lit once, however many walls, floors
            // and ceilings lie behind it. Laying depth costs a fraction of
            // shading it.
            glUseProgram(m_depthProgram);
            glUniformMatrix4fv(m_depthViewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
            glUniform1i(m_depthBillboard, 0);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            drawStaticDepth(view.viewProjection);
            // The static pass may have taken its own program. No instances may be uploaded between
            // here and the end of the solid colour pass, as both passes draw ranges of
            // m_shownInstances.
            glUseProgram(m_depthProgram);
            for (const Shown& shown : m_shown)
                drawUploaded(*solid[shown.batch].mesh, shown.first, shown.count, solid[shown.batch].mirrored, false);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // The colour pass meets its own depth again, which GL_LESS would reject. Depth and
            // scene programs are built from the same vertex source and get the same matrix, so
            // that both passes arrive at the same depth. A small view has no depth pass and stays
            // with GL_LESS.
            glDepthFunc(GL_LEQUAL);
        }
        drawn += drawStaticLit(view, lights);
        useProgram(view, lights, false, 0);
        bool fillSet = false;
        for (const Shown& shown : m_shown) {
            const Batch& b = solid[shown.batch];
            // Switches at a change between carried and other batches, and not for each one, as
            // parts are ordered by distance and the two kinds may alternate.
            if (!b.castsShadows != fillSet) {
                fillSet = !b.castsShadows;
                setCarriedFill(view, lights, fillSet);
            }
            setMaterial(m_u.light, b.material);
            setPointLights(m_u.light, lights, shown.lights);
            drawUploaded(*b.mesh, shown.first, shown.count, b.mirrored);
            drawn += shown.count;
        }
        if (fillSet) setCarriedFill(view, lights, false);
        glDepthFunc(GL_LESS);
        // Has to come before drawFigures, which takes up another program: m_u's locations are
        // meant for the scene program.
        setMaterial(m_u.light, {});
        drawFigures(view, lights, false);
        const auto planes = frustumPlanes(view.viewProjection);
        for (const Figure& f : m_figures) drawn += sphereVisible(planes, f.bounds) ? 1 : 0;
        if (camera.clearFlags == engine::CameraClearFlags::Skybox && !camera.orthographic) {
            glDepthFunc(GL_LEQUAL);
            drawSky(view, camera, lights);
            glDepthFunc(GL_LESS);
            glEnable(GL_CULL_FACE);
        }

        const bool anyTranslucent = !particles.empty() || !glowing.empty() || !translucent.empty();
        if (anyTranslucent) {
            glEnable(GL_BLEND);
            // Colour is mixed by the source's alpha, while alpha itself adds up as coverage. Over
            // an opaque pixel an alpha of 0.5 gives 0.5 + 1 * 0.5 = 1, so the target stays opaque;
            // with the colour's factors it would drop to 0.75. Depth is still tested but not
            // written, so that see-through things do not cut each other off.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        if (!translucent.empty()) {
            const Vec3 eye = view.eye;
            // Farthest first, so that nearer ones blend over them. Squared distances give the same
            // order without a root. The list is shared by all views and sorted anew for each eye,
            // which works because an entry names its static chunk by number and not by its own
            // place in the list.
            std::stable_sort(translucent.begin(), translucent.end(), [&](const Translucent& a, const Translucent& b) {
                return glm::dot(a.position - eye, a.position - eye) > glm::dot(b.position - eye, b.position - eye);
            });
            useProgram(view, lights, false, 0);
            bool scene = true;  // the scene program is in use
            for (const Translucent& t : translucent) {
                if (!sphereVisible(planes, t.bounds)) continue;
                if (t.staticChunk >= 0) {
                    drawn += drawStaticChunk(view, lights, size_t(t.staticChunk));
                    scene = false;
                    continue;
                }
                // A static chunk brought in its own program, so the scene's is taken up again, but
                // only when an ordinary item follows; a run of chunks costs no switching back.
                if (!scene) {
                    useProgram(view, lights, false, 0);
                    scene = true;
                }
                setMaterial(m_u.light, t.material);
                setPointLights(m_u.light, lights, lightsReaching(lights, t.bounds));
                drawBatch(*t.mesh, std::span(&t.instance, 1), t.mirrored);
                ++drawn;
            }
            // The material's uniforms are the scene program's.
            if (!scene) useProgram(view, lights, false, 0);
            setMaterial(m_u.light, {});
        }
        if (!particles.empty() || !glowing.empty()) {
            glDisable(GL_CULL_FACE);
            useParticleProgram(view);
            if (!particles.empty()) drawBatch(m_shapes.at(engine::MeshShape::Quad), particles, false);
            // Last, as adding light does not depend on order; the target's
            // alpha is left as the see-through pass made it.
            if (!glowing.empty()) {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                drawBatch(m_shapes.at(engine::MeshShape::Quad), glowing, false);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            glEnable(GL_CULL_FACE);
        }
        if (anyTranslucent) {
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        return drawn;
    };
    // The copies due are drawn first, while the frame's target holds only
    // its clear: a software rasteriser finishes all that a target was given
    // before another is drawn into or read, and its threads wait meanwhile,
    // so the frame is given its target once, and a copy is shown by drawing
    // it, not by copying into the target (which waits the same).
    bool switched = false;
    for (CameraView& v : views) {
        if (!v.kept) continue;
        KeptView& kept = *v.kept;
        std::string error;
        // The copies must match the view's size exactly, as showCopy does not stretch them. If any
        // one differs, all are made anew and marked as holding nothing.
        const bool same = std::all_of(kept.copies.begin(), kept.copies.end(), [&](const KeptView::Copy& c) {
            return c.target.width() == v.view.width && c.target.height() == v.view.height &&
                   c.target.colorTexture() != 0;
        });
        if (!same) {
            bool made = true;
            for (KeptView::Copy& c : kept.copies) {
                made = made && c.target.resize(v.view.width, v.view.height, error, true);
                c.drawn = KeptView::kNone;
            }
            if (!made) {
                v.kept = nullptr;  // drawn straight into the frame instead
                continue;
            }
        }
        // Drawn in the last frame, so this one goes without: a view drawn in frame 10 rests in 11
        // and is due in 12. A copy that holds nothing is not accepted, whatever the frame.
        if (kept.copies[kept.shown].holds() && kept.drawn + 1 == m_frame) continue;
        // Due: the oldest copy (one holding nothing first) is drawn anew, and
        // the oldest of the others is shown from now on; the first time none
        // holds a picture and the one drawn now is shown.
        auto older = [](const KeptView::Copy& a, const KeptView::Copy& b) {
            return !a.holds() ? b.holds() : b.holds() && a.drawn < b.drawn;
        };
        const size_t into =
            size_t(std::min_element(kept.copies.begin(), kept.copies.end(), older) - kept.copies.begin());
        // With two copies from frames 6 and 8, frame 10 draws over the one from 6 and shows the
        // one from 8. Showing an older copy avoids reading a picture that was only just given its
        // draws. If no other copy holds a picture, shown stays at the one drawn now.
        kept.shown = into;
        for (size_t i = 0; i < kept.copies.size(); ++i)
            if (i != into && kept.copies[i].holds() &&
                (kept.shown == into || kept.copies[i].drawn < kept.copies[kept.shown].drawn))
                kept.shown = i;
        KeptView::Copy& copy = kept.copies[into];
        glBindFramebuffer(GL_FRAMEBUFFER, copy.target.framebuffer());
        switched = true;
        SceneView local = v.view;
        // The copy is just as large as the view, so the view starts at its corner there. The
        // number of renderers is kept with the picture, so that the count for a frame is right
        // when the copy is shown again without being drawn.
        local.x = local.y = 0;
        copy.renderers = drawView(*v.camera, local, true);
        copy.drawn = m_frame;
        kept.drawn = m_frame;
    }
    if (switched) glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    if (clear) {
        // The clear waits until the copies are done and covers the whole target, also where no
        // camera draws. The masks and the scissor are set here because the passes before may have
        // left them otherwise.
        glViewport(target[0], target[1], target[2], target[3]);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Copies and freshly drawn views keep the cameras' order, so a small view shown from its copy
    // still lies over the views before it.
    for (const CameraView& v : views) {
        if (v.kept) {
            const KeptView::Copy& shown = v.kept->copies[v.kept->shown];
            showCopy(shown.target, v.view);
            m_lastDrawn += shown.renderers;
            continue;
        }
        m_lastDrawn += drawView(*v.camera, v.view, v.small);
    }
    // A camera gone (or grown) leaves its copy behind.
    std::erase_if(m_keptViews, [&](const auto& entry) { return entry.second.seen != m_frame; });
    // Counted up after the removal above, which compares each entry with the number this frame was
    // drawn under.
    ++m_frame;
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

}  // namespace covert::client
