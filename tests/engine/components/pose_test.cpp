// Poses: clips sampled at known times, blends, bone matrices, and the
// cross-fades the Animator and the legacy Animation keep for a switch.
#include "engine/components/pose.h"

#include <cmath>
#include <cstring>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/components/animation.h"
#include "engine/components/animator.h"
#include "engine/components/mesh_renderer.h"
#include "engine/io/model_file.h"
#include "support/world_fixture.h"

namespace {

using engine::ChannelPath;
using engine::ClipBlend;
using engine::ModelData;
using engine::Quat;
using engine::Vec3;

// Positive angles turn +x towards -z.
Quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)); }
// Channel values hold a quaternion as x, y, z, w, while the Quat constructor takes w first, so
// Quat(1, 0, 0, 0) is the identity.
engine::Vec4 asValue(Quat q) { return {q.x, q.y, q.z, q.w}; }

// An arm: a shoulder at the origin and an elbow one unit out along x.
// "Swing" turns the shoulder from 0 to 90 degrees about y over 2 s and
// slides it up 1; "Hold" steps the elbow to 90 degrees halfway.
ModelData arm() {
    ModelData m;
    // Each bone gives its parent's index (-1 for none), its rest translation, rotation and scale,
    // and the matrix that undoes its rest place in the model. The elbow rests at x = 1, so its
    // matrix shifts by -1.
    m.bones = {{"Shoulder", -1, Vec3(0), Quat(1, 0, 0, 0), Vec3(1), engine::Mat4(1)},
               {"Elbow", 0, Vec3(1, 0, 0), Quat(1, 0, 0, 0), Vec3(1), glm::translate(engine::Mat4(1), Vec3(-1, 0, 0))}};
    engine::ModelClip swing{"Swing", 2, {}};
    // A channel names the bone by index and the part it drives. The flag tells whether keys are
    // stepped; false means values in between are interpolated. Times and values pair up by
    // position.
    swing.channels.push_back({0, ChannelPath::Rotation, false, {0, 2}, {asValue(yaw(0)), asValue(yaw(90))}});
    // Only the first three numbers count for a translation.
    swing.channels.push_back({0, ChannelPath::Translation, false, {0, 2}, {{0, 0, 0, 0}, {0, 1, 0, 0}}});
    engine::ModelClip hold{"Hold", 2, {}};
    // The last key repeats the 90 degrees, so the clip keeps that value from 1 s to its end at 2
    // s.
    hold.channels.push_back(
        {1, ChannelPath::Rotation, true, {0, 1, 2}, {asValue(yaw(0)), asValue(yaw(90)), asValue(yaw(90))}});
    m.clips = {swing, hold};
    return m;
}

// w is the cosine of half the angle: 45 degrees gives w = 0.924. The absolute value is needed
// because q and -q are the same rotation, and the cap at 1 keeps rounding from pushing acos into
// NaN. The result has no sign or axis, so it cannot tell +45 from -45.
float angleOf(Quat q) { return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(q.w)))); }

TEST(Pose, AClipAtKnownTimesGivesItsKeysAndWhatLiesBetween) {
    const ModelData m = arm();
    engine::Pose p;
    struct Case {
        float seconds;
        float shoulderDegrees;
        float shoulderHeight;
    };
    // Times outside the clip are held at its ends, not wrapped: -1 gives the first key and 5 the
    // last. Looping is therefore up to whoever picks the time.
    for (const Case c : {Case{0, 0, 0}, Case{1, 45, 0.5f}, Case{2, 90, 1}, Case{-1, 0, 0}, Case{5, 90, 1}}) {
        // The same Pose is reused for each sample, so sampling has to overwrite whatever the last
        // one left, bones without a channel included.
        engine::sampleClip(m, m.clips[0], c.seconds, p);
        EXPECT_NEAR(angleOf(p[0].rotation), c.shoulderDegrees, 1e-3f) << c.seconds;
        EXPECT_NEAR(p[0].translation.y, c.shoulderHeight, 1e-5f) << c.seconds;
        EXPECT_EQ(p[1].translation, Vec3(1, 0, 0)) << "a bone the clip leaves alone keeps its rest";
    }
    engine::sampleClip(m, m.clips[1], 0.99f, p);
    EXPECT_NEAR(angleOf(p[1].rotation), 0, 1e-3f) << "a stepped key holds until the next";
    // A time exactly on a key already takes that key's value.
    engine::sampleClip(m, m.clips[1], 1.0f, p);
    EXPECT_NEAR(angleOf(p[1].rotation), 90, 1e-3f);
}

TEST(Pose, BoneMatricesCarryChildrenWithTheirParents) {
    const ModelData m = arm();
    engine::Pose p;
    engine::sampleClip(m, m.clips[0], 2, p);  // shoulder turned 90 about y, raised 1
    std::vector<engine::Mat4> bones;
    // A bone matrix first undoes the rest place, then applies the posed chain. Here (1, 0, 0)
    // becomes the elbow's origin, moves out to (1, 0, 0) again, turns to (0, 0, -1) with the
    // shoulder and is raised to (0, 1, -1).
    engine::boneMatrices(m, p, bones);
    // A point at the elbow (1, 0, 0) goes round to (0, 1, -1): +90 about y
    // takes +x to -z, and the raise lifts it.
    const Vec3 elbow = Vec3(bones[1] * engine::Vec4(1, 0, 0, 1));
    EXPECT_NEAR(glm::distance(elbow, Vec3(0, 1, -1)), 0, 1e-5f) << elbow.x << " " << elbow.y << " " << elbow.z;
}

TEST(Pose, BlendingHalfwayGivesTheMidpoint) {
    const ModelData m = arm();
    engine::Pose a, b, mid;
    engine::sampleClip(m, m.clips[0], 0, a);
    engine::sampleClip(m, m.clips[0], 2, b);
    // The weight is the share of the second pose: 0 gives a and 1 would give b.
    engine::blendPoses(a, b, 0.5f, mid);
    EXPECT_NEAR(angleOf(mid[0].rotation), 45, 1e-2f);
    EXPECT_NEAR(mid[0].translation.y, 0.5f, 1e-6f);
    engine::blendPoses(a, b, 0, mid);
    EXPECT_NEAR(angleOf(mid[0].rotation), 0, 1e-3f);

    // The same through a blend of two clips, and a clip the model lacks.
    engine::Pose blended;
    // The order is clip, fraction, clip faded from, its fraction, weight. Fractions are parts of a
    // clip's length, so 1.0 of "Swing" is 2 s, blended half and half with its start.
    engine::evaluatePose(m, {"Swing", 1.0f, "Swing", 0.0f, 0.5f}, blended);
    EXPECT_NEAR(angleOf(blended[0].rotation), 45, 1e-2f);
    std::string missing;
    // The last argument is optional and receives the name that was not found. An empty second name
    // with weight 1 means that nothing is fading.
    engine::evaluatePose(m, {"Wave", 0.5f, "", 0, 1}, blended, &missing);
    EXPECT_EQ(missing, "Wave");
    EXPECT_EQ(blended[1].translation, Vec3(1, 0, 0)) << "an unknown clip is the rest pose";
}

// --- What the players keep for the pose -------------------------------------------------

class CrossFadeTest : public covert_test::WorldFixture {
protected:
    CrossFadeTest() { makeWorld(); }
    // A live object with a player of type T, configured before it starts.
    template <class T>
    T& player(const std::function<void(T&)>& configure) {
        auto object = world->createDetached("Figure");
        T& p = object->addComponent<T>();
        configure(p);
        // The world takes over the object without moving the component, so the returned reference
        // stays usable.
        world->attach(std::move(object));
        return p;
    }
};

TEST_F(CrossFadeTest, AnAnimatorSwitchBlendsFromTheStateLeftOverItsCrossFade) {
    engine::Animator& a = player<engine::Animator>([](engine::Animator& a) {
        // No default state is named, so the player starts in the first one listed.
        a.states = {{"Walk", 1.0f, true, {}}, {"Fall", 2.0f, false, {}}};
        a.crossFade = 0.2f;
    });
    frames(1, 0.25f);
    frames(1, 0.25f);  // Walk half way
    EXPECT_EQ(a.clipBlend().clip, "Walk");
    EXPECT_TRUE(a.clipBlend().from.empty());
    EXPECT_FLOAT_EQ(a.clipBlend().fraction, 0.5f);

    // The next frame adds 0.1 s to everything: the fade reaches 0.1 / 0.2, Walk goes from 0.5 to
    // 0.6 and Fall, 2 s long, stands at 0.05.
    a.Play("Fall");
    frames(1, 0.1f);
    ClipBlend b = a.clipBlend();
    EXPECT_EQ(b.clip, "Fall");
    EXPECT_EQ(b.from, "Walk");
    EXPECT_NEAR(b.weight, 0.5f, 1e-5f) << "half of the 0.2 s fade";
    EXPECT_NEAR(b.fromFraction, 0.6f, 1e-5f) << "the state left plays on while it fades";
    EXPECT_NEAR(b.fraction, 0.05f, 1e-5f);
    EXPECT_NEAR(a.normalizedTime, 0.05f, 1e-5f) << "the fade leaves the state's own time alone";
    // The fade's 0.2 s are used up, so the state left is dropped from the blend.
    frames(1, 0.1f);
    b = a.clipBlend();
    EXPECT_TRUE(b.from.empty());
    EXPECT_FLOAT_EQ(b.weight, 1.0f);

    // Without a cross-fade the switch is a cut; a transition may set its own.
    a.crossFade = 0;
    a.Play("Walk");
    EXPECT_TRUE(a.clipBlend().from.empty());
    // No conditions and an exit time of 0, so the transition fires in the very next frame. Its own
    // fade of 0.4 s replaces the animator's 0.
    a.transitions = {{"Walk", "Fall", {}, true, 0.0f, 0.4f}};
    frames(1, 0.1f);
    EXPECT_EQ(a.currentState, "Fall");
    // The fade starts counting after the frame that made the switch, so 0.2 s of 0.4 s is half.
    frames(1, 0.2f);
    EXPECT_NEAR(a.clipBlend().weight, 0.5f, 1e-5f);
}

TEST_F(CrossFadeTest, QuickSwitchesKeepFadingOutWhatShowsMost) {
    engine::Animator& a = player<engine::Animator>([](engine::Animator& a) {
        a.states = {{"Run", 1.0f, true, {}}, {"Crawl", 1.0f, true, {}}, {"Jump", 1.0f, false, {}}};
        a.crossFade = 0.4f;
    });
    frames(1, 0.1f);
    a.Play("Crawl");
    frames(1, 0.1f);  // Crawl at a quarter: Run still shows most
    // Crawl has 0.1 / 0.4 = 0.25 of the weight and Run 0.75. A blend holds just two clips, so Run
    // stays the one fading out and Crawl is dropped.
    a.Play("Jump");
    EXPECT_EQ(a.clipBlend().from, "Run");
    frames(1, 0.3f);  // Jump at three quarters
    // By now Jump has 0.3 / 0.4 = 0.75, so it takes over as the clip to fade from.
    a.Play("Run");
    EXPECT_EQ(a.clipBlend().from, "Jump");
}

TEST_F(CrossFadeTest, AStateDrawsTheMotionOfThePostureSetWithoutLeavingTheState) {
    engine::Animator& a = player<engine::Animator>([](engine::Animator& a) {
        engine::AnimatorState run{"Run", 1.0f, true, {}};
        // Each motion lists the parameter that selects it, the clip to draw, that clip's length
        // and whether it loops.
        run.motions = {{"IsCrawl", "Crawl", 2.0f, true}, {"IsJump", "Jump", 0.5f, false}};
        a.states = {run};
        a.crossFade = 0.2f;
    });
    frames(1, 0.5f);
    EXPECT_EQ(a.clipBlend().clip, "Run");

    a.SetBool("IsCrawl", true);
    // Asking for the state already running must not restart it: its time goes on from 0.5 to 0.6.
    a.Play("Run");  // asked every frame, as a walker does
    frames(1, 0.1f);
    ClipBlend b = a.clipBlend();
    EXPECT_EQ(a.currentState, "Run") << "the state machine does not see the posture";
    EXPECT_NEAR(a.normalizedTime, 0.6f, 1e-5f);
    EXPECT_EQ(b.clip, "Crawl");
    EXPECT_EQ(b.from, "Run");
    EXPECT_FLOAT_EQ(b.fraction, 0.0f) << "a new posture starts from its beginning";
    // Longer than the 0.2 s fade, so Run is gone. Crawl has played 0.5 s of its 2 s, which gives
    // 0.25.
    frames(1, 0.5f);
    b = a.clipBlend();
    EXPECT_TRUE(b.from.empty());
    EXPECT_NEAR(b.fraction, 0.25f, 1e-5f) << "timed by the motion's own length";

    // The first motion listed wins; a motion that does not loop holds its end.
    a.SetBool("IsJump", true);
    frames(1, 0.1f);
    EXPECT_EQ(a.clipBlend().clip, "Crawl");
    a.SetBool("IsCrawl", false);
    // Two calls are needed: the first frame notices the change and starts Jump at 0, the second
    // runs it past its 0.5 s, where the fraction stays at 1.
    frames(1, 0.1f);
    frames(1, 1.0f);
    EXPECT_EQ(a.clipBlend().clip, "Jump");
    EXPECT_FLOAT_EQ(a.clipBlend().fraction, 1.0f);

    a.SetBool("IsJump", false);
    frames(1, 0.1f);
    EXPECT_EQ(a.clipBlend().clip, "Run");
    EXPECT_EQ(a.clipBlend().from, "Jump");
}

TEST_F(CrossFadeTest, TheLegacyPlayerHoldsAStoppedClipAndFadesFromIt) {
    engine::Animation& anim = player<engine::Animation>([](engine::Animation& anim) {
        anim.clips = {{"Wave", 1.0f, engine::AnimationWrapMode::Once, {}, {}},
                      {"Walk", 1.0f, engine::AnimationWrapMode::Loop, {}, {}}};
        anim.clip = "Wave";
        anim.crossFade = 0.5f;
    });
    frames(1, 0.5f);
    // 1.25 s in all against a length of 1 s, so a clip that plays once has stopped by itself.
    frames(1, 0.75f);  // past the end: stopped
    EXPECT_FALSE(anim.isPlaying);
    EXPECT_EQ(anim.clipBlend().clip, "Wave");
    EXPECT_FLOAT_EQ(anim.clipBlend().fraction, 1.0f) << "the last pose holds";

    anim.Play("Walk");
    // Half of the 0.5 s fade, and a quarter of Walk's 1 s length.
    frames(1, 0.25f);
    const ClipBlend b = anim.clipBlend();
    EXPECT_EQ(b.from, "Wave");
    EXPECT_FLOAT_EQ(b.fromFraction, 1.0f) << "a stopped clip does not move on while it fades";
    EXPECT_NEAR(b.weight, 0.5f, 1e-5f);
    EXPECT_NEAR(b.fraction, 0.25f, 1e-5f);
}

TEST_F(CrossFadeTest, ARendererTakesItsPoseFromThePlayerAboveIt) {
    engine::Animation& legacy = player<engine::Animation>([](engine::Animation& anim) {
        anim.clips = {{"Walk", 1.0f, engine::AnimationWrapMode::Loop, {}, {}}};
        anim.clip = "Walk";
    });
    engine::SceneObject& guard = legacy.object();
    // The renderer sits on a child object, so it has to look up the tree to find its player.
    auto& renderer = world->createObject("Model", &guard).addComponent<engine::SkinnedMeshRenderer>();
    frames(1, 0.25f);
    EXPECT_EQ(renderer.poseAnimation(), &legacy);
    EXPECT_EQ(renderer.clipBlend().clip, "Walk");

    // An Animator with a state on the same object wins.
    engine::Animator& animator = guard.addComponent<engine::Animator>();
    // The list is filled after the component was added and no state has been entered yet, so the
    // legacy player still supplies the pose until Play is called.
    animator.states = {{"Sprint", 1.0f, true, {}}};
    EXPECT_EQ(renderer.poseAnimation(), &legacy) << "an Animator without a state poses nothing";
    animator.Play("Sprint");
    frames(1, 0.1f);
    EXPECT_EQ(renderer.poseAnimator(), &animator);
    EXPECT_EQ(renderer.clipBlend().clip, "Sprint");
}

// The same frames give the same bone matrices, bit for bit.
TEST_F(CrossFadeTest, PosesRepeatRunForRun) {
    ModelData model;
    std::string error;
    // Stops the test here on failure, as the runs below would otherwise compare poses of an empty
    // model.
    ASSERT_TRUE(
        engine::loadModelFile(std::filesystem::path(COVERT_TEST_DIR) / "../assets/models/guard.glb", model, error))
        << error;
    auto run = [&] {
        // Both runs must start from a fresh world; carrying on in the first one would start the
        // second from a different state.
        covert_test::WorldFixture::makeWorld();
        engine::Animator& a = player<engine::Animator>([](engine::Animator& a) {
            a.states = {{"HumanoidWalk", 1.1f, true, {}}, {"Fall", 5.33f, false, {}}};
        });
        std::vector<engine::Mat4> all;
        engine::Pose pose;
        std::vector<engine::Mat4> bones;
        for (int i = 0; i < 90; ++i) {
            // Switching midway puts the looping walk, the change of state and the second clip all
            // into the comparison.
            if (i == 40) a.Play("Fall");
            frames(1);
            engine::evaluatePose(model, a.clipBlend(), pose);
            engine::boneMatrices(model, pose, bones);
            all.insert(all.end(), bones.begin(), bones.end());
        }
        return all;
    };
    const std::vector<engine::Mat4> first = run(), second = run();
    // Has to come before the memcmp, which reads as many matrices from the second list as the
    // first one holds.
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats: even 0.0 and -0.0 count as different.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(engine::Mat4)), 0);
}

}  // namespace
