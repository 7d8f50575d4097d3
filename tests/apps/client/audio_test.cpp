// Sound through the client's output, mixed by hand (no device): sources are
// heard while they play, mute and listeners silence them, loops go on.
#include <cmath>

#include "client/sdl_audio.h"
#include "client/spatial_audio.h"
#include "client_fixture.h"
#include "engine/components/audio_listener.h"
#include "engine/components/audio_source.h"
#include "engine/scene/world.h"

namespace client_test {
namespace {

using covert::client::SdlAudioOutput;

constexpr float kDt = 1.0f / 60.0f;

class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        session = makeSession("");
        engine::World& world = session->world();
        output = SdlAudioOutput::open(world.assets(), session->log(), SdlAudioOutput::Device::None);
        ASSERT_TRUE(output);
        world.provide<engine::AudioOutput>(output);
    }

    // A source of the test tone (0.1 s), playing from its start.
    engine::AudioSource& addSource(bool loop = false, const char* clip = "sounds/tone.wav") {
        engine::SceneObject& o = session->world().createObject("Speaker");
        auto& source = o.addComponent<engine::AudioSource>();
        source.loop = loop;
        source.clip = engine::AudioClip{clip, 0};
        source.Play();
        return source;
    }

    // The loudest sample of the next `seconds` of the mix.
    float loudness(float seconds) {
        const auto [left, right] = loudnessPerEar(seconds);
        return std::max(left, right);
    }
    std::pair<float, float> loudnessPerEar(float seconds) {
        std::vector<float> buffer(size_t(seconds * SdlAudioOutput::kRate) * 2);
        output->mix(buffer.data(), int(buffer.size() / 2));
        float left = 0, right = 0;
        for (size_t i = 0; i < buffer.size(); i += 2)
            left = std::max(left, std::abs(buffer[i])), right = std::max(right, std::abs(buffer[i + 1]));
        return {left, right};
    }

    std::unique_ptr<covert::Session> session;
    std::shared_ptr<SdlAudioOutput> output;
};

TEST_F(Audio, APlayingClipIsHeardUntilItEnds) {
    engine::AudioSource& source = addSource();
    EXPECT_GT(loudness(0.05f), 0.3f);
    EXPECT_GT(loudness(0.045f), 0.3f);
    EXPECT_EQ(output->voiceCount(), 1u);
    loudness(0.01f);
    EXPECT_EQ(loudness(0.05f), 0.0f) << "the 0.1 s clip is over";
    EXPECT_EQ(output->voiceCount(), 0u);
    // The source learns the clip's length from the decoded sound.
    EXPECT_NEAR(output->clipLength(source.clip), 0.1f, 1e-3f);
}

TEST_F(Audio, MuteAndAMissingListenerSilenceWithoutStopping) {
    engine::AudioSource& source = addSource(true);
    source.mute = true;
    session->world().step(kDt);  // the source passes its settings on at the next frame
    EXPECT_EQ(loudness(0.02f), 0.0f);
    source.mute = false;
    session->world().step(kDt);
    EXPECT_GT(loudness(0.02f), 0.3f);
    output->setListening(false);
    EXPECT_EQ(loudness(0.02f), 0.0f);
    output->setListening(true);
    EXPECT_GT(loudness(0.02f), 0.3f);
}

TEST_F(Audio, LoopsPlayOnAndStopEndsEverySound) {
    engine::AudioSource& source = addSource(true);
    source.PlayOneShot(engine::AudioClip{"sounds/tone.wav", 0});
    EXPECT_EQ(output->voiceCount(), 2u);
    EXPECT_GT(loudness(0.25f), 0.3f);
    EXPECT_EQ(output->voiceCount(), 1u) << "the one-shot ended, the loop goes on";
    EXPECT_GT(loudness(0.02f), 0.3f);
    source.Stop();
    EXPECT_EQ(loudness(0.02f), 0.0f);
}

TEST_F(Audio, AClipThatCannotBeDecodedIsLoggedAndSilent) {
    addSource(false, "scenes/ClientTest.json");
    EXPECT_EQ(output->voiceCount(), 0u);
    bool logged = false;
    for (const auto& e : session->log().entries())
        logged = logged || e.text.find("cannot play the clip scenes/ClientTest.json") != std::string::npos;
    EXPECT_TRUE(logged);
}

// Distances in metres from a listener at the origin facing +z (right is +x),
// the source full within 2 m and gone at 20.
TEST(SpatialGain, LoudnessFallsWithDistanceAndLeansToTheSourcesSide) {
    using covert::client::spatialGain;
    const engine::Vec3 ears(0), right(1, 0, 0);
    struct Case {
        engine::Vec3 source;
        float blend;
        float left, right;  // expected, within 0.01
    };
    const Case cases[] = {
        {{0, 0, 1}, 1, 1, 1},                  // ahead, near: full in both ears
        {{0, 0, -1}, 1, 1, 1},                 // behind: no side to lean to
        {{0, 0, 8}, 1, 0.25f, 0.25f},          // four times minDistance: a quarter
        {{0, 0, 25}, 1, 0, 0},                 // beyond maxDistance: gone
        {{0, 0, 19.5f}, 1, 0.0342f, 0.0342f},  // inside the soft edge: on its way out
        {{1.5f, 0, 0}, 1, 0.2212f, 1},         // on the right: the left ear hears a little round the head
        {{-1.5f, 0, 0}, 1, 1, 0.2212f},        // and the mirror of it
        {{8, 0, 0}, 0, 1, 1},                  // no spatial blend: heard everywhere alike
        {{8, 0, 0}, 0.5f, 0.5276f, 0.625f},    // half placed: half way to the placed gains
    };
    for (const Case& c : cases) {
        const auto g = spatialGain(ears, right, c.source, 2, 20, c.blend);
        EXPECT_NEAR(g.left, c.left, 0.01f) << "source at " << c.source.x << ", " << c.source.z << " blend " << c.blend;
        EXPECT_NEAR(g.right, c.right, 0.01f)
            << "source at " << c.source.x << ", " << c.source.z << " blend " << c.blend;
    }
}

TEST(SpatialGain, TheLimiterPassesQuietSoundsAndNeverReachesFullScale) {
    using covert::client::softLimit;
    EXPECT_EQ(softLimit(0.5f), 0.5f);
    EXPECT_EQ(softLimit(-0.7f), -0.7f);
    float last = 0;
    for (float x = 0.75f; x < 20; x += 0.25f) {
        const float y = softLimit(x);
        EXPECT_LT(y, 1.0f);
        EXPECT_GE(y, last) << "louder input never comes out quieter";
        EXPECT_EQ(softLimit(-x), -y);
        last = y;
    }
}

TEST_F(Audio, ASourceOnTheListenersRightIsHeardInTheRightEar) {
    engine::World& world = session->world();
    engine::SceneObject& ears = world.createObject("Ears");
    ears.addComponent<engine::AudioListener>();
    ears.transform().setPosition({0, 0, 0});
    engine::AudioSource& source = addSource(true);
    source.spatialBlend = 1;
    source.object().transform().setPosition({3, 0, 0});
    output->place(world);
    auto [left, right] = loudnessPerEar(0.02f);
    EXPECT_GT(right, left * 2) << "the source is on the right";
    // The listener turns round: the same source is now on its left.
    ears.transform().setRotation(engine::math::fromEuler({0, 180, 0}));
    output->place(world);
    std::tie(left, right) = loudnessPerEar(0.02f);
    EXPECT_GT(left, right * 2) << "the listener turned its back to the source";
}

TEST_F(Audio, MusicAndEffectsFollowTheirOwnVolumesAndALoudMixStaysInRange) {
    addSource(true, "music/loop.wav");
    addSource(true);
    output->setVolumes(0, 0);
    EXPECT_EQ(loudness(0.02f), 0.0f);
    output->setVolumes(0, 1);
    const float effectsOnly = loudness(0.02f);
    EXPECT_GT(effectsOnly, 0.3f);
    output->setVolumes(0.5f, 0);
    EXPECT_NEAR(loudness(0.02f), effectsOnly * 0.5f, 0.02f) << "the music at half volume";
    output->setVolumes(1, 1);
    for (int i = 0; i < 8; ++i) addSource(true);
    const float loud = loudness(0.02f);
    EXPECT_GT(loud, effectsOnly);
    EXPECT_LT(loud, 1.0f) << "nine tones at once are squeezed, not clipped";
}

}  // namespace
}  // namespace client_test
