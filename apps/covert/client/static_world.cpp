// The static world: what never moves, merged into world space and lit from
// a light map baked when a level is put in play.
//
//   1. Which renderers and lamps are static (isStaticObject, isStaticLight),
//      and the frame's check that they still are (refreshStaticWorld).
//   2. The bake (bakeStaticWorld): layout, the static casters' own shadow
//      map, the light drawn into the atlas, its charts' edges dilated.
//   3. Drawing: depth (for the frame's depth pass and the shadow maps) and
//      the lit colour pass.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "client/frustum.h"
#include "client/light_map.h"
#include "client/scene_renderer.h"
#include "client/shaders.h"
#include "engine/components/animation.h"
#include "engine/components/animator.h"
#include "engine/components/light.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

namespace covert::client {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

namespace {

std::pair<uint32_t, uint32_t> keyOf(engine::HandleId id) { return {id.index, id.generation}; }

bool samePoint(const SceneLights::Point& a, const SceneLights::Point& b) {
    return a.positionRange == b.positionRange && a.color == b.color && a.direction == b.direction;
}

// Static lamps are few (a level has a few dozen at most); more than the bake
// takes reaching one chunk keeps those whose reach comes nearest it.
constexpr size_t kMaxBakeLamps = 32;

// Chunks of the merged world, culled as one: a cell of this many metres.
constexpr float kChunkCell = 8.0f;

}  // namespace

bool SceneRenderer::StaticCandidate::sameAs(const StaticCandidate& o) const {
    return object == o.object && mesh == o.mesh && mirrored == o.mirrored && material == o.material &&
           model == o.model && color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
           color.a == o.color.a;
}

bool SceneRenderer::isStaticObject(const engine::SceneObject& object) {
    // A body, a character's controller or an animation anywhere above moves
    // the object. A behaviour moves the object it sits on or its children (a
    // door's panel, a key card spinning over its stand); one further up is
    // taken as a container's (every level's content sits under the level's
    // controller). Whatever else moves a thing is caught by the frame's
    // check, which keeps it out of the map from then on.
    int depth = 0;
    for (const engine::SceneObject* o = &object; o; o = o->parent(), ++depth)
        for (const auto& owned : o->components()) {
            const engine::Component* c = owned.get();
            if (dynamic_cast<const engine::Rigidbody*>(c) || dynamic_cast<const engine::CharacterController*>(c) ||
                dynamic_cast<const engine::Animator*>(c) || dynamic_cast<const engine::Animation*>(c))
                return false;
            if (depth < 2 && dynamic_cast<const engine::Behaviour*>(c)) return false;
        }
    return true;
}

bool SceneRenderer::isStaticLight(const engine::Light& light) {
    return light.flashRate <= 0 && light.lightType != engine::LightType::Directional && light.range > 0 &&
           isStaticObject(light.object());
}

void SceneRenderer::refreshStaticWorld(engine::World& world, const SceneLights& lights) {
    std::vector<StaticLamp> lamps;
    if (!m_lightMapUnsupported)
        for (engine::Light* light : world.findObjectsOfType<engine::Light>())
            if (!m_movers.count(keyOf(light->handle())) && isStaticLight(*light))
                lamps.push_back({light->handle(), *pointLightOf(*light, 0)});
    std::vector<size_t> chosen;
    for (size_t i = 0; i < m_candidates.size(); ++i) chosen.push_back(i);

    auto unchanged = [&] {
        const StaticWorld& w = m_static;
        if (!w.valid || w.entries.size() != chosen.size() || w.lamps.size() != lamps.size() ||
            w.shadows != m_quality.shadows || w.ambient != lights.ambient || w.directional != lights.directional)
            return false;
        for (size_t i = 0; i < chosen.size(); ++i)
            if (!w.entries[i].sameAs(m_candidates[chosen[i]])) return false;
        for (size_t i = 0; i < lamps.size(); ++i)
            if (w.lamps[i].light != lamps[i].light || !samePoint(w.lamps[i].point, lamps[i].point)) return false;
        return true;
    };
    if (!unchanged()) {
        if (m_static.valid) {
            // What is still here but not as it was baked moves: it is never
            // baked again, so a door swinging now and then costs one bake,
            // not one each time. What was baked and is gone is remembered: if
            // it comes back (something switched on and off) it moves too.
            std::multimap<std::pair<uint32_t, uint32_t>, const StaticCandidate*> was;
            for (const StaticCandidate& e : m_static.entries) was.emplace(keyOf(e.object), &e);
            std::set<std::pair<uint32_t, uint32_t>> here;
            for (const StaticCandidate& c : m_candidates) {
                const auto key = keyOf(c.object);
                here.insert(key);
                auto [first, last] = was.equal_range(key);
                bool same = first == last;
                for (auto it = first; it != last && !same; ++it) same = it->second->sameAs(c);
                if (!same || m_gone.count(key)) m_movers.insert(key);
            }
            for (const auto& [key, entry] : was)
                if (!here.count(key)) m_gone.insert(key);
            for (const StaticLamp& l : lamps)
                for (const StaticLamp& b : m_static.lamps)
                    if (l.light == b.light && !samePoint(l.point, b.point)) m_movers.insert(keyOf(l.light));
            std::erase_if(chosen, [&](size_t i) { return m_movers.count(keyOf(m_candidates[i].object)) > 0; });
            std::erase_if(lamps, [&](const StaticLamp& l) { return m_movers.count(keyOf(l.light)) > 0; });
        }
        if (!unchanged()) bakeStaticWorld(chosen, std::move(lamps), lights);
    }
    if (!m_static.valid) return;
    for (size_t i = 0; i < chosen.size(); ++i) m_candidates[chosen[i]].baked = m_static.placed[i];
}

void SceneRenderer::releaseStaticWorld() {
    StaticWorld& w = m_static;
    if (w.vao) glDeleteVertexArrays(1, &w.vao);
    for (GLuint b : {w.vertices, w.indices})
        if (b) glDeleteBuffers(1, &b);
    if (w.lightMap) glDeleteTextures(1, &w.lightMap);
    w.vao = w.vertices = w.indices = w.lightMap = 0;
    w.chunks.clear();
    w.valid = false;
}

void SceneRenderer::bakeStaticWorld(const std::vector<size_t>& chosen, std::vector<StaticLamp> lamps,
                                    const SceneLights& lights) {
    const auto started = std::chrono::steady_clock::now();
    releaseStaticWorld();
    StaticWorld& w = m_static;
    w.entries.clear();
    for (size_t i : chosen) w.entries.push_back(m_candidates[i]);
    w.lamps = std::move(lamps);
    w.directional = lights.directional;
    w.ambient = lights.ambient;
    w.shadows = m_quality.shadows;
    w.valid = true;
    ++w.generation;
    const size_t bakes = w.stats.bakes + 1;
    w.stats = {};
    w.stats.bakes = bakes;

    std::vector<LightMapSource> sources;
    for (const StaticCandidate& e : w.entries)
        sources.push_back({e.mesh->data.get(), e.model, Vec4(e.color.r, e.color.g, e.color.b, e.color.a)});
    const LightMapLayout layout = layoutLightMap(sources);
    w.placed = layout.placed;
    if (layout.width == 0) {
        w.placed.assign(w.entries.size(), false);
        return;
    }

    // Chunks: the parts of one material in one cell, culled and drawn as one.
    std::vector<Material> materials;
    std::map<std::tuple<size_t, int, int, int, int>, std::vector<size_t>> cells;
    for (size_t p = 0; p < layout.parts.size(); ++p) {
        const LightMapLayout::Part& part = layout.parts[p];
        const Material& m = w.entries[part.source].material;
        const size_t mi = size_t(std::find(materials.begin(), materials.end(), m) - materials.begin());
        if (mi == materials.size()) materials.push_back(m);
        const glm::ivec3 cell = glm::ivec3(glm::floor((part.min + part.max) * 0.5f / kChunkCell));
        // A see-through renderer is a chunk of its own, sorted among the others when drawn.
        const bool seeThrough = w.entries[part.source].color.a < 1.0f;
        cells[{mi, cell.x, cell.y, cell.z, seeThrough ? int(p) + 1 : 0}].push_back(p);
    }
    std::vector<uint32_t> indices;
    for (const auto& [key, parts] : cells) {
        StaticChunk chunk;
        chunk.material = materials[std::get<0>(key)];
        chunk.firstIndex = uint32_t(indices.size());
        Vec3 lo(1e30f), hi(-1e30f);
        for (size_t p : parts) {
            const LightMapLayout::Part& part = layout.parts[p];
            indices.insert(indices.end(), layout.triangles.begin() + part.firstTriangleIndex,
                           layout.triangles.begin() + part.firstTriangleIndex + part.triangleIndexCount);
            lo = glm::min(lo, part.min);
            hi = glm::max(hi, part.max);
        }
        chunk.indexCount = uint32_t(indices.size()) - chunk.firstIndex;
        chunk.bounds = Vec4((lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f);
        chunk.renderers = parts.size();
        chunk.translucent = std::get<4>(key) > 0;
        w.chunks.push_back(chunk);
    }
    {
        size_t c = 0;
        for (const auto& [key, parts] : cells) {
            StaticChunk& chunk = w.chunks[c++];
            chunk.firstEdge = uint32_t(indices.size());
            for (size_t p : parts) {
                const LightMapLayout::Part& part = layout.parts[p];
                indices.insert(indices.end(), layout.edges.begin() + part.firstEdgeIndex,
                               layout.edges.begin() + part.firstEdgeIndex + part.edgeIndexCount);
            }
            chunk.edgeCount = uint32_t(indices.size()) - chunk.firstEdge;
        }
    }

    glGenVertexArrays(1, &w.vao);
    glBindVertexArray(w.vao);
    glGenBuffers(1, &w.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, w.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(layout.vertices.size() * sizeof(LightMapVertex)), layout.vertices.data(),
                 GL_STATIC_DRAW);
    setVertexAttributes({{3, offsetof(LightMapVertex, position)},
                         {3, offsetof(LightMapVertex, normal)},
                         {4, offsetof(LightMapVertex, color)},
                         {2, offsetof(LightMapVertex, uv)},
                         {3, offsetof(LightMapVertex, local)},
                         {3, offsetof(LightMapVertex, localNormal)}},
                        sizeof(LightMapVertex));
    glGenBuffers(1, &w.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, w.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);

    GLint framebuffer = 0, viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // The static casters' shadow, over the whole static world, finer than
    // the frame's map (which covers only the view's nearest metres).
    GLuint shadowTexture = 0, shadowFramebuffer = 0;
    Mat4 shadowMatrix(1);
    float shadowTexel = 0;
    const bool sun = m_quality.shadows && !lights.directional.empty();
    if (sun) {
        const Vec3 direction = glm::normalize(lights.directional[0].first);
        const Vec3 up = std::abs(direction.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Mat4 lightView = glm::lookAtLH(Vec3(0), direction, up);
        Vec3 lo(1e30f), hi(-1e30f);
        for (const LightMapVertex& v : layout.vertices) {
            const Vec3 p = Vec3(lightView * Vec4(v.position, 1));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        const float extent = std::max(hi.x - lo.x, hi.y - lo.y) + 1;
        int size = 512;
        while (size < 4096 && extent / float(size) > 0.02f) size *= 2;
        // The frame's depth range, so that the depth bias means the same.
        const float middle = (lo.z + hi.z) * 0.5f, depth = std::max(80.0f, (hi.z - lo.z) * 0.5f + 1);
        const Mat4 projection =
            glm::orthoLH_NO(lo.x - 0.5f, hi.x + 0.5f, lo.y - 0.5f, hi.y + 0.5f, middle - depth, middle + depth);
        glGenFramebuffers(1, &shadowFramebuffer);
        makeShadowTarget(shadowTexture, shadowFramebuffer, size, size);
        glViewport(0, 0, size, size);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
        const Mat4 viewProjection = projection * lightView;
        glUseProgram(m_staticDepthProgram);
        glUniformMatrix4fv(m_staticDepthViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1i(m_staticDepthBake, 0);
        glBindVertexArray(w.vao);
        for (const StaticChunk& c : w.chunks)
            if (!c.translucent)
                glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(size_t(c.firstIndex) * 4));
        glBindVertexArray(0);
        glDisable(GL_POLYGON_OFFSET_FILL);
        shadowMatrix = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f)) * viewProjection;
        shadowTexel = 0.5f / float(size);
    }

    // The atlas, in half floats: lamps add up past 1, and the empty texels
    // are told apart by an alpha below 0.
    GLuint maps[2] = {0, 0}, target = 0;
    glGenTextures(2, maps);
    for (GLuint t : maps) {
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, layout.width, layout.height, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, maps[0], 0);
    const GLenum colour = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &colour);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, layout.width, layout.height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, -1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(m_bakeProgram);
        const LightUniforms& u = m_bku.light;
        glUniform1i(m_bku.bake, 1);
        glUniform1i(u.unlit, 0);
        glUniform1i(u.textured, 0);
        glUniform3fv(u.ambient, 1, glm::value_ptr(lights.ambient));
        setDirectionalLights(u, lights, nullptr);
        glUniform1i(u.pointCount, 0);
        glUniform1i(u.shadowMap, 2);
        glUniform1i(u.shadowed, sun ? 1 : 0);
        glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
        glUniform4f(u.shadowRows, 1, 0, 0, 1);
        glUniform2f(m_bku.shadowTexel, shadowTexel, shadowTexel);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(w.vao);
        for (const StaticChunk& c : w.chunks) {
            struct Reaching {
                float reach;
                size_t lamp;
            };
            std::vector<Reaching> reaching;
            for (size_t i = 0; i < w.lamps.size(); ++i) {
                const Vec4& p = w.lamps[i].point.positionRange;
                const float reach = glm::length(Vec3(p) - Vec3(c.bounds)) - p.w - c.bounds.w;
                if (reach < 0) reaching.push_back({reach, i});
            }
            std::stable_sort(reaching.begin(), reaching.end(),
                             [](const Reaching& a, const Reaching& b) { return a.reach < b.reach; });
            if (reaching.size() > kMaxBakeLamps) reaching.resize(kMaxBakeLamps);
            Vec4 positions[kMaxBakeLamps], directions[kMaxBakeLamps];
            Vec3 colours[kMaxBakeLamps];
            for (size_t k = 0; k < reaching.size(); ++k) {
                const SceneLights::Point& p = w.lamps[reaching[k].lamp].point;
                positions[k] = p.positionRange;
                colours[k] = p.color;
                directions[k] = p.direction;
            }
            const GLsizei n = GLsizei(reaching.size());
            glUniform1i(m_bku.lampCount, n);
            if (n) {
                glUniform4fv(m_bku.lampPositionRange, n, glm::value_ptr(positions[0]));
                glUniform3fv(m_bku.lampColor, n, glm::value_ptr(colours[0]));
                glUniform4fv(m_bku.lampDirection, n, glm::value_ptr(directions[0]));
            }
            // The sides first: a line lights every texel it touches, so a
            // face thinner than a texel still has its light, and a face's
            // border texels (whose centres lie just outside it) too. The
            // face itself over them.
            glDrawElements(GL_LINES, GLsizei(c.edgeCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(size_t(c.firstEdge) * 4));
            glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(size_t(c.firstIndex) * 4));
        }
        glBindVertexArray(0);
        // Twice round the charts' edges: the padding between charts is twice that.
        glUseProgram(m_dilateProgram);
        glUniform1i(m_dilateSource, 0);
        glBindVertexArray(m_skyVao);
        for (int pass = 0; pass < 2; ++pass) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, maps[1 - pass], 0);
            glBindTexture(GL_TEXTURE_2D, maps[pass]);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    glDeleteFramebuffers(1, &target);
    glDeleteTextures(1, &maps[1]);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (!complete) {
        // No float colour buffer on this driver: everything is drawn as
        // what moves is, as before there was a light map.
        glDeleteTextures(1, &maps[0]);
        releaseStaticWorld();
        m_lightMapUnsupported = true;
        return;
    }
    w.lightMap = maps[0];
    glFinish();
    w.stats.width = layout.width;
    w.stats.height = layout.height;
    w.stats.texel = layout.texel;
    w.stats.charts = layout.charts;
    w.stats.renderers = size_t(std::count(w.placed.begin(), w.placed.end(), true));
    w.stats.lamps = w.lamps.size();
    w.stats.bakeMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void SceneRenderer::drawStaticDepth(const Mat4& viewProjection) {
    if (!staticDrawn()) return;
    const auto planes = frustumPlanes(viewProjection);
    glUseProgram(m_staticDepthProgram);
    glUniformMatrix4fv(m_staticDepthViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(m_staticDepthBake, 0);
    glFrontFace(GL_CCW);
    glBindVertexArray(m_static.vao);
    // Runs of visible chunks as they lie in the buffer, one draw each: in a
    // depth pass the order costs only depth tests, and draws cost the
    // drawing thread.
    const std::vector<StaticChunk>& chunks = m_static.chunks;
    for (size_t i = 0; i < chunks.size();) {
        if (chunks[i].translucent || !sphereVisible(planes, chunks[i].bounds)) {
            ++i;
            continue;
        }
        uint32_t count = 0;
        const uint32_t first = chunks[i].firstIndex;
        for (; i < chunks.size() && !chunks[i].translucent && sphereVisible(planes, chunks[i].bounds); ++i)
            count += chunks[i].indexCount;
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, reinterpret_cast<const void*>(size_t(first) * 4));
        ++m_drawCalls;
    }
    glBindVertexArray(0);
}

SceneRenderer::StaticUniforms SceneRenderer::staticUniforms(GLuint program) {
    return {glGetUniformLocation(program, "uViewProjection"),
            glGetUniformLocation(program, "uBake"),
            glGetUniformLocation(program, "uLightMap"),
            glGetUniformLocation(program, "uShadowTexel"),
            glGetUniformLocation(program, "uBakeLampCount"),
            glGetUniformLocation(program, "uBakeLampPositionRange"),
            glGetUniformLocation(program, "uBakeLampColor"),
            glGetUniformLocation(program, "uBakeLampDirection"),
            lightUniforms(program)};
}

const SceneRenderer::StaticVariant& SceneRenderer::staticVariant(const Material& material, bool shadowed, bool lamps) {
    const int textured = !material.albedo ? 0 : material.normal ? 2 : 1;
    const int key = textured * 8 + (material.objectSpace ? 4 : 0) + (shadowed ? 2 : 0) + (lamps ? 1 : 0);
    auto it = m_staticVariants.find(key);
    if (it != m_staticVariants.end()) return it->second;
    const std::string source = "#define TEXTURED " + std::to_string(textured) + "\n#define TEXTURE_SPACE " +
                               std::to_string(material.objectSpace ? 1 : 0) + "\n#define SHADOWED " +
                               std::to_string(shadowed ? 1 : 0) + "\n" + (lamps ? "" : "#define POINT_COUNT 0\n") +
                               shaders::kSurfaceCommon + shaders::kStaticFragmentMain;
    std::string error;
    StaticVariant v;
    v.program = buildProgram(m_api, shaders::kStaticVertex, source.c_str(), error);
    if (!v.program) v.program = m_staticProgram;
    v.u = v.program == m_staticProgram ? m_stu : staticUniforms(v.program);
    return m_staticVariants.emplace(key, v).first->second;
}

void SceneRenderer::useStaticVariant(const StaticVariant& v, const SceneView& view, const SceneLights& lights) {
    glUseProgram(v.program);
    glUniformMatrix4fv(v.u.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform1i(v.u.bake, 0);
    setLights(v.u.light, view, lights, 0);
    // The static world's own shadows are in its map: it taps that of what moves.
    if (m_shadowReady) glUniform4fv(v.u.light.shadowRows, 1, glm::value_ptr(m_movingShadowRows));
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, m_static.lightMap);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(v.u.lightMap, 3);
}

uint8_t SceneRenderer::unbakedLights(const SceneLights& lights) const {
    // The baked lamps are in the map; the others (flashing, moving) are lit here.
    uint8_t unbaked = 0;
    for (size_t i = 0; i < std::min(lights.point.size(), kMaxPointLights); ++i) {
        bool baked = false;
        for (const StaticLamp& l : m_static.lamps) baked = baked || l.light == lights.point[i].light;
        if (!baked) unbaked |= uint8_t(1u << i);
    }
    return unbaked;
}

size_t SceneRenderer::drawStaticChunk(const SceneView& view, const SceneLights& lights, size_t index) {
    const StaticChunk& c = m_static.chunks[index];
    const uint8_t reaching = uint8_t(lightsReaching(lights, c.bounds) & unbakedLights(lights));
    const StaticVariant& v = staticVariant(c.material, m_shadowReady && !lights.directional.empty(), reaching != 0);
    useStaticVariant(v, view, lights);
    setMaterial(v.u.light, c.material);
    setPointLights(v.u.light, lights, reaching);
    glFrontFace(GL_CCW);
    glBindVertexArray(m_static.vao);
    glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(size_t(c.firstIndex) * 4));
    glBindVertexArray(0);
    ++m_drawCalls;
    m_triangles += c.indexCount / 3;
    return c.renderers;
}

size_t SceneRenderer::drawStaticLit(const SceneView& view, const SceneLights& lights) {
    if (!staticDrawn()) return 0;
    const bool shadowed = m_shadowReady && !lights.directional.empty();
    const StaticVariant* current = nullptr;
    auto use = [&](const StaticVariant& v) {
        if (current == &v) return;
        current = &v;
        useStaticVariant(v, view, lights);
    };
    const uint8_t unbaked = unbakedLights(lights);
    const auto planes = frustumPlanes(view.viewProjection);
    struct Run {
        size_t chunk;
        uint8_t lights;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < m_static.chunks.size(); ++i)
        if (!m_static.chunks[i].translucent && sphereVisible(planes, m_static.chunks[i].bounds))
            runs.push_back({i, uint8_t(lightsReaching(lights, m_static.chunks[i].bounds) & unbaked)});
    glFrontFace(GL_CCW);
    glBindVertexArray(m_static.vao);
    size_t drawn = 0;
    for (size_t k = 0; k < runs.size();) {
        const StaticChunk& first = m_static.chunks[runs[k].chunk];
        uint32_t count = first.indexCount;
        drawn += first.renderers;
        size_t next = k + 1;
        // Chunks next to each other in the buffer, of one material and the same lamps, go in one draw.
        while (next < runs.size() && runs[next].chunk == runs[next - 1].chunk + 1 &&
               runs[next].lights == runs[k].lights && m_static.chunks[runs[next].chunk].material == first.material) {
            count += m_static.chunks[runs[next].chunk].indexCount;
            drawn += m_static.chunks[runs[next].chunk].renderers;
            ++next;
        }
        use(staticVariant(first.material, shadowed, runs[k].lights != 0));
        setMaterial(current->u.light, first.material);
        setPointLights(current->u.light, lights, runs[k].lights);
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t(first.firstIndex) * 4));
        ++m_drawCalls;
        m_triangles += count / 3;
        k = next;
    }
    glBindVertexArray(0);
    return drawn;
}

}  // namespace covert::client
