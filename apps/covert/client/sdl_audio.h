// SdlAudioOutput: the engine's AudioOutput through SDL2 audio. Clips are
// WAV or Ogg Vorbis files below assets/, decoded once on first use to the
// device's stereo float format and mixed on SDL's audio thread.
//
// Sound starts apart from the window: with no sound device the output falls
// back to SDL's dummy driver (logged once) and the game plays on in silence.
// Sources play, stop, loop and mute as the AudioSource asks; while the
// scene has no enabled AudioListener nothing is heard (the game switches the
// listener off while play is suspended). Sounds of sources with a
// spatialBlend are placed round the listener (client/spatial_audio.h), set
// again each frame by place(). Clips below music/ follow the music volume,
// the rest the effects volume; the sum is soft-limited, never clipped.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/components/audio_output.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Assets;
class Log;
class World;
}  // namespace engine

namespace covert::client {

class SdlAudioOutput final : public engine::AudioOutput {
public:
    enum class Device {
        Default,  // the system's sound device, else the dummy driver
        Dummy,    // SDL's dummy driver (sound is mixed and thrown away)
        None,     // no device: nothing pulls the mix but mix() (tests)
    };
    static constexpr int kRate = 48000;

    // nullptr only when not even the dummy driver starts (logged).
    static std::shared_ptr<SdlAudioOutput> open(engine::Assets* assets, engine::Log& log,
                                                Device device = Device::Default);
    ~SdlAudioOutput() override;

    void play(const engine::AudioSource& source, const engine::AudioClip& clip, bool oneShot,
              float volumeScale) override;
    void stop(const engine::AudioSource& source) override;
    void settingsChanged(const engine::AudioSource& source) override;
    float clipLength(const engine::AudioClip& clip) override;

    // Whether a listener hears the mix; the client sets it each frame.
    void setListening(bool listening);
    // Places every playing sound round the world's active listener; the
    // client calls it each frame.
    void place(engine::World& world);
    // The settings' volumes, 0..1.
    void setVolumes(float music, float effects);
    // The SDL driver in use ("pulseaudio", "alsa", "dummy"), empty with no device.
    const std::string& driver() const { return m_driver; }
    // Sounds playing now (main sounds and one-shots).
    size_t voiceCount() const;

    // Mixes the next `frames` stereo frames into `out` (overwritten); SDL's
    // audio thread calls it, and tests with Device::None.
    void mix(float* out, int frames);

private:
    struct Pcm {
        std::vector<float> samples;  // interleaved stereo at kRate
        size_t frames() const { return samples.size() / 2; }
    };
    struct Voice {
        engine::HandleId source;
        std::shared_ptr<const Pcm> pcm;
        size_t frame = 0;
        float gain = 1;   // source volume × the play's volume scale
        float scale = 1;  // the play's volume scale
        bool mute = false;
        bool loop = false;
        bool oneShot = false;
        bool music = false;
        float left = 1, right = 1;  // where it is heard from
    };

    SdlAudioOutput(engine::Assets* assets, engine::Log& log) : m_assets(assets), m_log(log) {}
    std::shared_ptr<const Pcm> load(const engine::AudioClip& clip);

    engine::Assets* m_assets;
    engine::Log& m_log;
    uint32_t m_device = 0;
    bool m_audioStarted = false;
    std::string m_driver;
    // Decoded clips (main thread only); a name that failed maps to null.
    std::map<std::string, std::shared_ptr<const Pcm>, std::less<>> m_clips;
    mutable std::mutex m_mutex;  // guards what the audio thread reads
    std::vector<Voice> m_voices;
    bool m_listening = true;
    float m_musicVolume = 1, m_effectsVolume = 1;
    // The listener as place() last saw it, so that a sound started between
    // two calls is placed from its first sample.
    bool m_hasEars = false;
    engine::Vec3 m_earsPosition{0}, m_earsRight{1, 0, 0};
};

}  // namespace covert::client
