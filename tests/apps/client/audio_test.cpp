// Sound through the client's output, mixed by hand (no device): sources are
// heard while they play, mute and listeners silence them, loops go on.
#include <cmath>

#include "client/sdl_audio.h"
#include "client_fixture.h"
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
        std::vector<float> buffer(size_t(seconds * SdlAudioOutput::kRate) * 2);
        output->mix(buffer.data(), int(buffer.size() / 2));
        float peak = 0;
        for (float s : buffer) peak = std::max(peak, std::abs(s));
        return peak;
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

}  // namespace
}  // namespace client_test
