#include "client/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "client/shaders.h"
#include "engine/components/camera.h"
#include "engine/components/light.h"
#include "engine/components/particle_system.h"
#include "engine/io/assets.h"
#include "engine/scene/world.h"

namespace covert::client {

using engine::Mat4;
using engine::Vec3;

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

constexpr GLuint kInstanceAttribute = 2;  // model 2-5, normal matrix 6-8, colour 9

SceneLights gatherLights(engine::World& world) {
    SceneLights lights;
    for (engine::Light* light : world.findObjectsOfType<engine::Light>()) {
        const engine::Color c = light->color;
        const Vec3 colour = Vec3(c.r, c.g, c.b) * light->intensity;
        const engine::Transform& t = light->transform();
        if (light->lightType == engine::LightType::Directional) {
            if (lights.directional.size() < 4) lights.directional.emplace_back(t.forward(), colour);
        } else if (lights.point.size() < 8 && light->range > 0) {
            lights.point.emplace_back(engine::Vec4(t.position(), light->range), colour);
        }
    }
    if (lights.directional.empty() && lights.point.empty())
        lights.directional.emplace_back(glm::normalize(Vec3(-0.3f, -1.0f, 0.45f)), Vec3(0.75f));
    return lights;
}

}  // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::create(GlApi api, std::string& error) {
    std::unique_ptr<SceneRenderer> r(new SceneRenderer());
    r->m_api = api;
    r->m_program = buildProgram(api, shaders::kSceneVertex, shaders::kSceneFragment, error);
    if (!r->m_program) return nullptr;
    const GLuint p = r->m_program;
    r->m_u = {glGetUniformLocation(p, "uViewProjection"), glGetUniformLocation(p, "uBillboard"),
              glGetUniformLocation(p, "uCameraRight"), glGetUniformLocation(p, "uCameraUp"), lightUniforms(p)};
    r->m_skinnedProgram = buildProgram(api, shaders::kSkinnedVertex, shaders::kSceneFragment, error);
    if (!r->m_skinnedProgram) return nullptr;
    const GLuint sp = r->m_skinnedProgram;
    r->m_su = {glGetUniformLocation(sp, "uViewProjection"), glGetUniformLocation(sp, "uModel"),
               glGetUniformLocation(sp, "uNormalMatrix"),   glGetUniformLocation(sp, "uTint"),
               glGetUniformLocation(sp, "uBones"),          lightUniforms(sp)};
    glGenBuffers(1, &r->m_instanceBuffer);
    using engine::MeshShape;
    for (MeshShape s : {MeshShape::Cube, MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder, MeshShape::Plane,
                        MeshShape::Quad})
        r->m_shapes[s] = r->upload(primitiveMesh(s));
    return r;
}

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
}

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
    glGenBuffers(1, &m.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    m.indexCount = GLsizei(mesh.indices.size());
    for (GLuint a = kInstanceAttribute; a < kInstanceAttribute + 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return m;
}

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
    return {glGetUniformLocation(p, "uUnlit"),
            glGetUniformLocation(p, "uAmbient"),
            glGetUniformLocation(p, "uDirectionalCount"),
            glGetUniformLocation(p, "uDirectionalDirection"),
            glGetUniformLocation(p, "uDirectionalColor"),
            glGetUniformLocation(p, "uPointCount"),
            glGetUniformLocation(p, "uPointPositionRange"),
            glGetUniformLocation(p, "uPointColor")};
}

void SceneRenderer::setLights(const LightUniforms& u, const SceneLights& lights, bool unlit) {
    glUniform1i(u.unlit, unlit ? 1 : 0);
    glUniform3fv(u.ambient, 1, glm::value_ptr(lights.ambient));
    Vec3 dirs[4], dirColours[4];
    const size_t nd = std::min<size_t>(lights.directional.size(), 4);
    for (size_t i = 0; i < nd; ++i) std::tie(dirs[i], dirColours[i]) = lights.directional[i];
    glUniform1i(u.directionalCount, GLint(nd));
    if (nd) {
        glUniform3fv(u.directionalDirection, GLsizei(nd), glm::value_ptr(dirs[0]));
        glUniform3fv(u.directionalColor, GLsizei(nd), glm::value_ptr(dirColours[0]));
    }
    engine::Vec4 points[8];
    Vec3 pointColours[8];
    const size_t np = std::min<size_t>(lights.point.size(), 8);
    for (size_t i = 0; i < np; ++i) std::tie(points[i], pointColours[i]) = lights.point[i];
    glUniform1i(u.pointCount, GLint(np));
    if (np) {
        glUniform4fv(u.pointPositionRange, GLsizei(np), glm::value_ptr(points[0]));
        glUniform3fv(u.pointColor, GLsizei(np), glm::value_ptr(pointColours[0]));
    }
}

void SceneRenderer::useProgram(const SceneView& view, const SceneLights& lights, bool billboard, bool unlit) {
    glUseProgram(m_program);
    glUniformMatrix4fv(m_u.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform1i(m_u.billboard, billboard ? 1 : 0);
    glUniform3fv(m_u.cameraRight, 1, glm::value_ptr(view.cameraRight));
    glUniform3fv(m_u.cameraUp, 1, glm::value_ptr(view.cameraUp));
    setLights(m_u.light, lights, unlit);
}

// --- Skinned characters ------------------------------------------------------------

static_assert(engine::kMaxModelBones == 48, "the skinning shader's uBones holds kMaxModelBones matrices");

SceneRenderer::GpuModel SceneRenderer::uploadModel(std::unique_ptr<engine::ModelData> data) {
    GpuModel m;
    const std::vector<engine::ModelVertex>& v = data->vertices;
    glGenVertexArrays(1, &m.mesh.vao);
    glBindVertexArray(m.mesh.vao);
    glGenBuffers(1, &m.mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(engine::ModelVertex)), v.data(), GL_STATIC_DRAW);
    struct Attribute {
        GLint size;
        size_t offset;
    };
    const Attribute attributes[] = {{3, offsetof(engine::ModelVertex, position)},
                                    {3, offsetof(engine::ModelVertex, normal)},
                                    {4, offsetof(engine::ModelVertex, color)},
                                    {4, offsetof(engine::ModelVertex, joints)},
                                    {4, offsetof(engine::ModelVertex, weights)}};
    for (GLuint a = 0; a < std::size(attributes); ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, attributes[a].size, GL_FLOAT, GL_FALSE, sizeof(engine::ModelVertex),
                              reinterpret_cast<const void*>(attributes[a].offset));
    }
    glGenBuffers(1, &m.mesh.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data->indices.size() * sizeof(uint32_t)), data->indices.data(),
                 GL_STATIC_DRAW);
    m.mesh.indexCount = GLsizei(data->indices.size());
    glBindVertexArray(0);
    m.data = std::move(data);
    return m;
}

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

bool SceneRenderer::poseFigure(const engine::SkinnedMeshRenderer& renderer, engine::World& world, Figure& out) {
    if (renderer.model.empty()) return false;
    const engine::ModelData* data = modelFor(renderer, world.assets(), world.log());
    if (!data) return false;
    std::string missing;
    engine::evaluatePose(*data, renderer.clipBlend(), m_pose, &missing);
    if (!missing.empty() && m_reportedClips.insert(renderer.model + "#" + missing).second)
        world.log().warning("SkinnedMeshRenderer on " + renderer.object().path() + ": " + renderer.model +
                            " has no clip \"" + missing + "\"; the figure stands in its rest pose");
    std::vector<engine::Mat4>& bones = m_boneScratch;
    engine::boneMatrices(*data, m_pose, bones);
    out.model = &m_models.at(renderer.model);
    out.world = renderer.object().transform().localToWorld();
    out.tint = renderer.color;
    out.firstBone = m_figureBones.size();
    out.boneCount = bones.size();
    m_figureBones.insert(m_figureBones.end(), bones.begin(), bones.end());
    return true;
}

void SceneRenderer::drawFigures(const SceneView& view, const SceneLights& lights) {
    if (m_figures.empty()) return;
    glUseProgram(m_skinnedProgram);
    glUniformMatrix4fv(m_su.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    setLights(m_su.light, lights, false);
    for (const Figure& f : m_figures) {
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(f.world)));
        glUniformMatrix4fv(m_su.model, 1, GL_FALSE, glm::value_ptr(f.world));
        glUniformMatrix3fv(m_su.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform4f(m_su.tint, f.tint.r, f.tint.g, f.tint.b, f.tint.a);
        glUniformMatrix4fv(m_su.bones, GLsizei(f.boneCount), GL_FALSE, glm::value_ptr(m_figureBones[f.firstBone]));
        glFrontFace(glm::determinant(glm::mat3(f.world)) < 0 ? GL_CW : GL_CCW);
        glBindVertexArray(f.model->mesh.vao);
        glDrawElements(GL_TRIANGLES, f.model->mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
}

void SceneRenderer::drawBatch(const GpuMesh& mesh, std::span<const MeshInstance> instances, bool mirrored) {
    if (instances.empty()) return;
    const size_t bytes = instances.size_bytes();
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    if (bytes > m_instanceCapacity) {
        m_instanceCapacity = std::max(bytes, m_instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    // Orphaning first lets the driver keep drawing from the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_instanceCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances.data());
    glBindVertexArray(mesh.vao);
    const GLsizei stride = sizeof(MeshInstance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshInstance, model) + c * 4 * sizeof(float)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(
            kInstanceAttribute + 4 + c, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(offsetof(MeshInstance, normalMatrix) + c * 3 * sizeof(float)));
    glVertexAttribPointer(kInstanceAttribute + 7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshInstance, color)));
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(instances.size()));
    glBindVertexArray(0);
}

void SceneRenderer::drawInstances(engine::MeshShape shape, std::span<const MeshInstance> instances,
                                  const SceneView& view, const SceneLights& lights) {
    auto it = m_shapes.find(shape);
    if (it == m_shapes.end()) return;
    glViewport(view.x, view.y, view.width, view.height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    useProgram(view, lights, false, false);
    drawBatch(it->second, instances, false);
}

void SceneRenderer::draw(engine::World& world, float scale) {
    m_lastDrawn = 0;
    // Everything a camera can show, gathered once for all cameras.
    // Batches in the order their first renderer comes in the tree, so that
    // a frame draws the same way every run.
    std::vector<Batch> solid;
    std::map<std::tuple<const GpuMesh*, bool, bool>, size_t> batchOf;
    std::vector<Translucent> translucent;
    std::vector<MeshInstance> particles;
    m_figures.clear();
    m_figureBones.clear();
    size_t renderers = 0;
    world.forEachObject(
        [&](engine::SceneObject& object) {
            for (engine::MeshRenderer* r : object.getComponents<engine::MeshRenderer>()) {
                if (!r->enabled()) continue;
                if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(r)) {
                    Figure figure;
                    if (poseFigure(*skinned, world, figure)) {
                        m_figures.push_back(figure);
                        ++renderers;
                        continue;
                    }
                }
                const GpuMesh* mesh = meshFor(*r, world.assets(), world.log());
                if (!mesh) continue;
                const Mat4& model = object.transform().localToWorld();
                const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
                ++renderers;
                if (r->color.a < 1.0f)
                    translucent.push_back(
                        {mesh, mirrored, r->emissive, Vec3(model[3]), MeshInstance::make(model, r->color)});
                else {
                    auto [it, added] = batchOf.try_emplace({mesh, mirrored, r->emissive}, solid.size());
                    if (added) solid.push_back({mesh, mirrored, r->emissive, {}});
                    solid[it->second].instances.push_back(MeshInstance::make(model, r->color));
                }
            }
            for (engine::ParticleSystem* ps : object.getComponents<engine::ParticleSystem>()) {
                if (!ps->enabled()) continue;
                const Mat4 size = glm::scale(Mat4(1), Vec3(ps->startSize));
                for (const engine::Particle& p : ps->particles)
                    particles.push_back(MeshInstance::make(glm::translate(Mat4(1), p.position) * size, ps->startColor));
            }
            return true;
        },
        false);
    const SceneLights lights = gatherLights(world);

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (engine::Camera* camera : engine::Camera::allCameras(world)) {
        const engine::CameraRect r = camera->pixelRect();
        SceneView view;
        view.x = int(std::lround(r.x * scale));
        view.y = int(std::lround(r.y * scale));
        view.width = int(std::lround((r.x + r.width) * scale)) - view.x;
        view.height = int(std::lround((r.y + r.height) * scale)) - view.y;
        if (view.width <= 0 || view.height <= 0) continue;
        view.viewProjection = camera->projectionMatrix() * camera->viewMatrix();
        view.cameraRight = camera->transform().right();
        view.cameraUp = camera->transform().up();

        glViewport(view.x, view.y, view.width, view.height);
        glEnable(GL_SCISSOR_TEST);
        glScissor(view.x, view.y, view.width, view.height);
        glDepthMask(GL_TRUE);
        const engine::Color bg = camera->backgroundColor;
        switch (camera->clearFlags) {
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
        for (const Batch& b : solid) {
            useProgram(view, lights, false, b.emissive);
            drawBatch(*b.mesh, b.instances, b.mirrored);
        }
        drawFigures(view, lights);

        if (!particles.empty()) {
            glDisable(GL_CULL_FACE);
            useProgram(view, lights, true, true);
            drawBatch(m_shapes.at(engine::MeshShape::Quad), particles, false);
            glEnable(GL_CULL_FACE);
        }

        if (!translucent.empty()) {
            const Vec3 eye = camera->transform().position();
            std::stable_sort(translucent.begin(), translucent.end(), [&](const Translucent& a, const Translucent& b) {
                return glm::dot(a.position - eye, a.position - eye) > glm::dot(b.position - eye, b.position - eye);
            });
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            for (const Translucent& t : translucent) {
                useProgram(view, lights, false, t.emissive);
                drawBatch(*t.mesh, std::span(&t.instance, 1), t.mirrored);
            }
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        m_lastDrawn += renderers;
    }
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

}  // namespace covert::client
