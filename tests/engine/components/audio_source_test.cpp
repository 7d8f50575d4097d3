/*
 * The tests attach an AudioSource to a hand-stepped world, then check isPlaying and the ordered
 * list of calls it made on its output. Because the world moves only when a test steps it, clip
 * ends fall on exact frames. Tests that compare the call list put the recording output into the
 * world before attaching a source, since a source that plays on awake calls it during the attach.
 */
#include "engine/components/audio_source.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/components/audio_listener.h"
#include "engine/components/audio_output.h"
#include "support/world_fixture.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

// Writes down what sources ask of it; knows the length of "long.wav".
class FakeOutput : public engine::AudioOutput {
public:
    // In order of arrival. The tests compare the whole list, so one call too many fails just as a
    // missing one does.
    std::vector<std::string> calls;

    void play(const AudioSource& source, const AudioClip& clip, bool oneShot, float volumeScale) override {
        // std::to_string writes six decimals and the first three characters keep one of them: 0.5
        // becomes "0.500000", then "0.5". Values must stay below 10 for this to read well.
        calls.push_back(std::string(oneShot ? "oneShot " : "play ") + clip.name + " x" +
                        std::to_string(volumeScale).substr(0, 3) + (source.mute ? " muted" : ""));
    }
    void stop(const AudioSource&) override { calls.push_back("stop"); }
    void settingsChanged(const AudioSource& source) override {
        calls.push_back(std::string("settings") + (source.mute ? " muted" : "") + " v" +
                        std::to_string(source.volume).substr(0, 3));
    }
    // A length of 0 means not known, so a source gets no end time from here for other names.
    float clipLength(const AudioClip& clip) override { return clip.name == "long.wav" ? 2.0f : 0.0f; }
};

class AudioSourceTest : public covert_test::WorldFixture {
protected:
    AudioSourceTest() { makeWorld(); }

    // Call this before make() when the source plays on awake, or its first play is not recorded.
    void useFakeOutput() {
        output = std::make_shared<FakeOutput>();
        world->provide<engine::AudioOutput>(output);
    }
    // The fields are set while the object is detached because attaching wakes the component, which
    // reads clip and playOnAwake then. Attaching moves only the owning pointer, so the returned
    // reference stays good.
    AudioSource& make(AudioClip clip, bool playOnAwake = false, bool loop = false) {
        auto object = world->createDetached("Speaker");
        auto& s = object->addComponent<AudioSource>();
        s.clip = std::move(clip);
        s.playOnAwake = playOnAwake;
        s.loop = loop;
        world->attach(std::move(object));
        return s;
    }
    // isPlaying after each of `n` frames of 0.5 s.
    std::vector<bool> playingOver(AudioSource& s, int n) {
        std::vector<bool> out;
        for (int i = 0; i < n; ++i) {
            world->step(0.5f);
            out.push_back(s.isPlaying);
        }
        return out;
    }

    std::shared_ptr<FakeOutput> output;
};

TEST_F(AudioSourceTest, PlayingLastsTheClipsLengthInGameTime) {
    struct Case {
        AudioClip clip;
        bool loop;
        std::vector<bool> playing;
    };
    // Each frame adds 0.5 s, and a clip is over once its length is reached: the 1 s beep plays
    // after 0.5 s and has ended at 1.0 s, while the 2 s clip lasts three frames and ends on the
    // fourth.
    const Case cases[] = {
        {{"beep.wav", 1.0f}, false, {true, false, false}},
        {{"beep.wav", 1.0f}, true, {true, true, true}},
        {{"long.wav", 0.0f}, false, {true, true, true, false}},  // the output knows its length
        {{"unknown.wav", 0.0f}, false, {false}},                 // nobody does: over at once
    };
    useFakeOutput();
    for (const Case& c : cases) {
        AudioSource& s = make(c.clip, true, c.loop);  // plays on awake
        // Holds for the clip of unknown length too: it ends in the first step, not in the attach.
        EXPECT_TRUE(s.isPlaying) << c.clip.name;
        EXPECT_EQ(playingOver(s, int(c.playing.size())), c.playing) << c.clip.name << (c.loop ? " looping" : "");
    }
}

TEST_F(AudioSourceTest, GameTimeFreezesPlayback) {
    AudioSource& s = make({"beep.wav", 1.0f});
    s.Play();
    // At scale 0 the four frames add no game time, so the beep still has its full second left and
    // needs two more frames at scale 1.
    world->time().setTimeScale(0);
    EXPECT_EQ(playingOver(s, 4), (std::vector<bool>{true, true, true, true}));
    world->time().setTimeScale(1);
    EXPECT_EQ(playingOver(s, 2), (std::vector<bool>{true, false}));
}

TEST_F(AudioSourceTest, OneShotPlaysBesideTheClipAndStopEndsBoth) {
    useFakeOutput();
    // Neither playing on awake nor started, so only the one-shot can make isPlaying true below.
    AudioSource& s = make({"music.ogg", 10.0f}, false, true);
    s.PlayOneShot({"shot.wav", 0.5f}, 0.5f);
    EXPECT_TRUE(s.isPlaying);
    world->step(0.5f);
    EXPECT_FALSE(s.isPlaying);  // the one-shot is over; the main clip never started

    s.Play();
    s.PlayOneShot({"shot.wav", 0.5f});
    // One Stop covers the clip and the one-shot, hence a single "stop" in the list.
    s.Stop();
    EXPECT_FALSE(s.isPlaying);
    // An empty clip is logged as a problem and never reaches the output, so "stop" remains the
    // last call.
    s.PlayOneShot({});
    EXPECT_EQ(output->calls, (std::vector<std::string>{"oneShot shot.wav x0.5", "play music.ogg x1.0",
                                                       "oneShot shot.wav x1.0", "stop"}));
    EXPECT_TRUE(loggedContaining("AudioSource on /Speaker: PlayOneShot without a clip"));
}

TEST_F(AudioSourceTest, MuteReachesTheOutputWhileTheSourcePlaysOn) {
    useFakeOutput();
    AudioSource& s = make({"music.ogg", 10.0f}, true, true);
    // The change is passed on in the next step and only once: the second frame with the same mute
    // adds no call.
    s.mute = true;  // as game code does, every frame
    world->step(0.5f);
    world->step(0.5f);
    s.PlayOneShot({"step.wav", 0.2f});
    // Two fields changed within one frame give one settings call carrying both.
    s.mute = false;
    s.volume = 0.5f;
    world->step(0.5f);
    EXPECT_TRUE(s.isPlaying);
    EXPECT_EQ(output->calls, (std::vector<std::string>{"play music.ogg x1.0", "settings muted v1.0",
                                                       "oneShot step.wav x1.0 muted", "settings v0.5"}));
}

TEST_F(AudioSourceTest, DisablingStopsAndEnablingPlaysOnAwake) {
    useFakeOutput();
    AudioSource& s = make({"music.ogg", 10.0f}, true);
    s.object().setActive(false);
    EXPECT_FALSE(s.isPlaying);
    // Reactivating counts as waking again, so playOnAwake starts the clip a second time.
    s.object().setActive(true);
    EXPECT_TRUE(s.isPlaying);
    EXPECT_EQ(output->calls, (std::vector<std::string>{"play music.ogg x1.0", "stop", "play music.ogg x1.0"}));
}

TEST_F(AudioSourceTest, ActiveListenerIsTheFirstEnabledOne) {
    // Created first, so it would be chosen if the enabled flag were ignored.
    auto& off = world->createObject("Off").addComponent<engine::AudioListener>();
    off.setEnabled(false);
    auto& on = world->createObject("On").addComponent<engine::AudioListener>();
    EXPECT_EQ(engine::AudioListener::active(*world), &on);
    on.setEnabled(false);
    EXPECT_EQ(engine::AudioListener::active(*world), nullptr);
}

}  // namespace
