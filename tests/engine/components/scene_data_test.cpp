// The components as scene files describe them: every field name and
// enumerator the docs promise must load, and what loads must run.
#include <memory>
#include <string>
#include <vector>

#include "engine/components/animation.h"
#include "engine/components/animator.h"
#include "engine/components/audio_source.h"
#include "engine/components/camera.h"
#include "engine/components/light.h"
#include "engine/components/mesh_renderer.h"
#include "engine/components/particle_system.h"
#include "engine/io/scene_loader.h"
#include "support/world_fixture.h"

namespace {

using nlohmann::json;

// Gives the Animation a field to drive: its curve finds this component and "counter" by name on
// the child object.
class Countdown : public engine::Component {
public:
    // Starts at the value of the curve's first key, so only a curve that really runs can bring it
    // to 0.5.
    float counter = 3;
    // The names given here are the ones scene files and curves use to reach the type and its
    // field.
    static void reflect(engine::TypeBuilder<Countdown>& t) {
        t.name("Countdown").field("counter", &Countdown::counter);
    }
};

class ComponentSceneData : public covert_test::WorldFixture {
protected:
    ComponentSceneData() {
        // Has to be registered before a scene that names it is loaded.
        types.add<Countdown>();
        makeWorld();
    }

    // Builds the document and attaches its first root, which starts the components. On failure
    // each loader error becomes a test failure and the result is null. The document needs at least
    // one root object, since the first is taken without a check.
    engine::SceneObject* load(const json& doc) {
        engine::SceneLoader loader(*world, types, nullptr);
        std::vector<std::unique_ptr<engine::SceneObject>> roots;
        std::vector<std::string> errors;
        if (!loader.build(doc, "test.json", roots, errors)) {
            for (const auto& e : errors) ADD_FAILURE() << e;
            return nullptr;
        }
        return &world->attach(std::move(roots.front()));
    }
};

TEST_F(ComponentSceneData, EveryComponentLoadsFromItsDocumentedFields) {
    // Colours appear both as number lists and as a hex string, and both notations must load. The
    // curve's path "Label" names the child at the end of the document.
    engine::SceneObject* root = load(json::parse(R"({"objects": [{
      "name": "Hud", "tag": "MainCamera",
      "components": [
        {"type": "Animator", "fields": {
          "states": [{"name": "Idle", "length": 1, "loop": true},
                     {"name": "Wave", "length": 0.5, "events": [{"time": 0, "component": "Animator", "op": "SetTrigger", "arg": "Done"}]}],
          "defaultState": "Idle",
          "parameters": [{"name": "Hello", "type": "Trigger"}, {"name": "Done", "type": "Trigger"}],
          "transitions": [{"from": "Any", "to": "Wave", "conditions": [{"parameter": "Hello", "mode": "If"}]},
                          {"from": "Wave", "to": "Idle", "hasExitTime": true, "exitTime": 1}],
          "speed": 1}},
        {"type": "Animation", "fields": {
          "clip": "Count", "playAutomatically": true,
          "clips": [{"name": "Count", "length": 2.5, "wrapMode": "Once",
                     "curves": [{"path": "Label", "component": "Countdown", "field": "counter",
                                 "keys": [{"time": 0, "value": 3}, {"time": 2.5, "value": 0.5}]}]}]}},
        {"type": "AudioSource", "fields": {"clip": "sounds/music.ogg", "volume": 0.5, "loop": true, "mute": true}},
        {"type": "AudioListener", "enabled": false},
        {"type": "ParticleSystem", "fields": {"maxParticles": 5, "startSpeed": 3, "startLifetime": 2, "emissionRate": 4,
                                              "spreadAngle": 10, "collision": true}},
        {"type": "Camera", "fields": {"fieldOfView": 50, "farClipPlane": 15, "rect": {"x": 0, "y": 0, "width": 0.25, "height": 0.5},
                                      "depth": 2, "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1],
                                      "orthographic": false, "orthographicSize": 4}},
        {"type": "SkinnedMeshRenderer", "fields": {"shape": "Capsule", "color": "#FF0000"}},
        {"type": "Light", "fields": {"type": "Point", "intensity": 2, "range": 8, "color": [1, 0.9, 0.8]}}
      ],
      "children": [{"name": "Label", "components": [{"type": "Countdown"}]}]
    }]})"));
    // Everything below reads through root, so the test cannot go on without it.
    ASSERT_NE(root, nullptr);

    // Found through the object's "MainCamera" tag, which shows that the tag was loaded along with
    // the camera.
    auto* camera = engine::Camera::main(*world);
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->rect.width, 0.25f);
    EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::SolidColor);
    // The scene holds a SkinnedMeshRenderer; asking for the base type finds it as well.
    EXPECT_EQ(root->getComponent<engine::MeshRenderer>()->shape, engine::MeshShape::Capsule);
    // Inside "fields" the name "type" means the kind of light and lands in lightType; the "type"
    // beside it names the component.
    EXPECT_EQ(root->getComponent<engine::Light>()->lightType, engine::LightType::Point);
    // The scene never mentions playOnAwake, so this relies on it being on by default. Being muted
    // does not keep a source from playing.
    EXPECT_TRUE(root->getComponent<engine::AudioSource>()->isPlaying);
    EXPECT_TRUE(root->getComponent<engine::ParticleSystem>()->collision);

    auto* animator = root->getComponent<engine::Animator>();
    animator->SetTrigger("Hello");
    // The trigger takes the animator from "Any" to Wave in this step, with Wave still at its
    // beginning.
    world->step(0.25f);
    EXPECT_EQ(animator->currentState, "Wave");
    world->step(0.25f);  // the Wave event sets Done on entering
    // GetBool reads triggers too, and no transition uses Done, so it is still set here.
    EXPECT_TRUE(animator->GetBool("Done"));
    // Wave has now run for 0.5 s, its full length, so the exit time of 1 is reached and it returns
    // to Idle.
    world->step(0.25f);
    EXPECT_EQ(animator->currentState, "Idle");

    // The three earlier steps made 0.75 s, and the Animation has been running since the attach.
    // Its clip plays once, so it also stops here.
    world->step(1.75f);  // 2.5 s in all: the countdown reaches its last key
    EXPECT_FLOAT_EQ(root->findChild("Label")->getComponent<Countdown>()->counter, 0.5f);
    EXPECT_FALSE(root->getComponent<engine::Animation>()->isPlaying);
}

}  // namespace
