/*
 * Keeps a list of playing voices that calls from the game edit and SDL's callback mixes into
 * stereo float blocks. A play request looks its clip up by name, decoding and converting it on
 * first use, then adds a voice holding a shared pointer to the samples and its own read position.
 * Per-frame calls refresh the left and right gains, and mixing advances the voices and drops
 * finished ones. One mutex covers the voices, volumes and listener state; the clip cache lies
 * outside it, so the mixing code must not touch that cache.
 */
#include "client/sdl_audio.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <dlfcn.h>

#include "client/spatial_audio.h"
#include "engine/components/audio_listener.h"
#include "engine/components/audio_source.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/scene/world.h"

#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

namespace covert::client {
namespace {

// Any sample layout SDL knows, to interleaved stereo float at kRate. (SDL's
// AudioCVT works on the whole buffer; its streams hold back the tail of a
// resampled clip.)
bool convert(SDL_AudioFormat format, int channels, int rate, const void* data, size_t bytes, std::vector<float>& out,
             std::string& error) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, Uint8(channels), rate, AUDIO_F32SYS, 2, SdlAudioOutput::kRate) < 0) {
        error = SDL_GetError();
        return false;
    }
    cvt.len = int(bytes);
    // SDL converts in place, so the buffer must hold the largest intermediate size, len times
    // len_mult, not just the input.
    std::vector<Uint8> buffer(bytes * size_t(cvt.len_mult) + 16);
    std::memcpy(buffer.data(), data, bytes);
    cvt.buf = buffer.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        error = SDL_GetError();
        return false;
    }
    // len_cvt is only filled in by a conversion that ran; input already in the target format keeps
    // its own byte count. For example, 800 bytes make 200 floats, which is 100 stereo frames.
    const size_t converted = cvt.needed ? size_t(cvt.len_cvt) : bytes;
    out.resize(converted / sizeof(float));
    std::memcpy(out.data(), buffer.data(), out.size() * sizeof(float));
    return true;
}

bool decodeWav(const std::string& path, std::vector<float>& out, std::string& error) {
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &length)) {
        error = SDL_GetError();
        return false;
    }
    const bool ok = convert(wav.format, wav.channels, wav.freq, buffer, length, out, error);
    // convert() has copied the samples into out by now, so SDL's buffer is released whether or not
    // it succeeded.
    SDL_FreeWAV(buffer);
    return ok;
}

bool decodeOgg(const std::string& path, std::vector<float>& out, std::string& error) {
    int channels = 0, rate = 0;
    short* samples = nullptr;
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &samples);
    if (frames < 0 || !samples) {
        error = "not an Ogg Vorbis file";
        return false;
    }
    const bool ok =
        convert(AUDIO_S16SYS, channels, rate, samples, size_t(frames) * size_t(channels) * sizeof(short), out, error);
    std::free(samples);
    return ok;
}

// ALSA prints errors of its own on stderr while SDL looks for a device; on a
// machine without sound that is a screenful of noise about a case the
// output handles (it falls back to the dummy driver and says so in one
// line). SDL opens the same library, so its handler is the one set here.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    // The handle is static and never closed: the library is loaded once and stays loaded, so the
    // handler set in it is still there when SDL opens it.
    static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(ignoreAlsaError);
}

void callback(void* user, Uint8* stream, int length) {
    // SDL gives the length in bytes, while mix() counts stereo frames of 8 bytes: 8192 bytes are
    // 1024 frames.
    static_cast<SdlAudioOutput*>(user)->mix(reinterpret_cast<float*>(stream), length / int(2 * sizeof(float)));
}

}  // namespace

std::shared_ptr<SdlAudioOutput> SdlAudioOutput::open(engine::Assets* assets, engine::Log& log, Device device) {
    std::shared_ptr<SdlAudioOutput> out(new SdlAudioOutput(assets, log));
    if (device == Device::None) return out;
    if (device == Device::Default) quietAlsa();
    // Runs once or twice: for the system's device, then again for the dummy driver if that failed.
    // SDL gets a raw pointer to the output as userdata, so the device must be closed before the
    // object goes.
    auto start = [&](std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = callback;
        want.userdata = out.get();
        // No changes allowed: SDL converts to whatever the device takes.
        out->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (out->m_device == 0) {
            error = SDL_GetError();
            // Undoes the successful init above. SDL picks its driver when the audio subsystem
            // starts, so without this the second attempt would not take up the dummy hint.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        out->m_audioStarted = true;
        out->m_driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
        return true;
    };
    std::string error;
    if (device == Device::Default && start(error)) {
        // SDL opens devices paused; the callback begins only here.
        SDL_PauseAudioDevice(out->m_device, 0);
        return out;
    }
    if (device == Device::Default) log.warning("no sound device (" + error + "); playing without sound");
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!start(error)) {
        log.error("SDL's dummy sound driver does not start either: " + error);
        return nullptr;
    }
    SDL_PauseAudioDevice(out->m_device, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    // Closing the device comes first because it ends the callbacks; after it mix() can no longer
    // run on members about to be destroyed.
    if (m_device) SDL_CloseAudioDevice(m_device);
    if (m_audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<const SdlAudioOutput::Pcm> SdlAudioOutput::load(const engine::AudioClip& clip) {
    if (clip.name.empty()) return nullptr;
    if (auto it = m_clips.find(clip.name); it != m_clips.end()) return it->second;
    const std::filesystem::path file = m_assets ? m_assets->resolve(clip.name) : std::filesystem::path();
    std::string error;
    auto pcm = std::make_shared<Pcm>();
    std::string ext = file.extension().string();
    // Lower-cased so that "Hit.WAV" is accepted too. The parameter is unsigned char because
    // tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    bool ok = false;
    if (file.empty())
        error = "not below the asset folder";
    else if (ext == ".wav")
        ok = decodeWav(file.string(), pcm->samples, error);
    else if (ext == ".ogg")
        ok = decodeOgg(file.string(), pcm->samples, error);
    else
        error = "only .wav and .ogg clips are played";
    if (!ok) {
        m_log.warning("cannot play the clip " + clip.name + ": " + error);
        pcm.reset();
    }
    // Failures are stored as well, so a bad clip is tried and warned about once, not on every
    // play.
    m_clips.emplace(clip.name, pcm);
    return pcm;
}

void SdlAudioOutput::play(const engine::AudioSource& source, const engine::AudioClip& clip, bool oneShot,
                          float volumeScale) {
    // Loaded before the lock is taken, so that reading and decoding a file never holds up the
    // audio thread.
    std::shared_ptr<const Pcm> pcm = load(clip);
    std::lock_guard lock(m_mutex);
    // A new main sound replaces the source's previous one, even if the new clip turns out to be
    // unplayable; one-shots pile up beside it.
    if (!oneShot) std::erase_if(m_voices, [&](const Voice& v) { return v.source == source.handle() && !v.oneShot; });
    if (!pcm || pcm->frames() == 0) return;
    Voice v;
    v.source = source.handle();
    v.pcm = std::move(pcm);
    v.scale = volumeScale;
    v.gain = source.volume * volumeScale;
    v.mute = source.mute;
    v.loop = !oneShot && source.loop;
    v.oneShot = oneShot;
    v.music = clip.name.starts_with("music/");
    if (m_hasEars && source.spatialBlend > 0) {
        const StereoGain g = spatialGain(m_earsPosition, m_earsRight, source.transform().position(), source.minDistance,
                                         source.maxDistance, source.spatialBlend);
        v.left = g.left;
        v.right = g.right;
    }
    m_voices.push_back(std::move(v));
}

void SdlAudioOutput::stop(const engine::AudioSource& source) {
    std::lock_guard lock(m_mutex);
    // Takes the source's one-shots along with its main sound.
    std::erase_if(m_voices, [&](const Voice& v) { return v.source == source.handle(); });
}

void SdlAudioOutput::settingsChanged(const engine::AudioSource& source) {
    std::lock_guard lock(m_mutex);
    for (Voice& v : m_voices) {
        if (!(v.source == source.handle())) continue;
        // Rebuilt from the stored scale, since gain already includes the old volume: at scale 0.8,
        // raising the volume from 0.5 to 1 takes gain from 0.4 to 0.8.
        v.gain = source.volume * v.scale;
        v.mute = source.mute;
        if (!v.oneShot) v.loop = source.loop;
    }
}

float SdlAudioOutput::clipLength(const engine::AudioClip& clip) {
    std::shared_ptr<const Pcm> pcm = load(clip);
    // 72000 frames give 1.5 seconds. A clip that cannot be decoded reports the length it carries
    // itself.
    return pcm ? float(double(pcm->frames()) / kRate) : clip.length;
}

void SdlAudioOutput::setListening(bool listening) {
    std::lock_guard lock(m_mutex);
    m_listening = listening;
}

void SdlAudioOutput::setVolumes(float music, float effects) {
    std::lock_guard lock(m_mutex);
    m_musicVolume = std::clamp(music, 0.0f, 1.0f);
    m_effectsVolume = std::clamp(effects, 0.0f, 1.0f);
}

void SdlAudioOutput::place(engine::World& world) {
    engine::AudioListener* listener = engine::AudioListener::active(world);
    std::lock_guard lock(m_mutex);
    m_hasEars = listener != nullptr;
    if (listener) m_earsPosition = listener->transform().position(), m_earsRight = listener->transform().right();
    for (Voice& v : m_voices) {
        // Voices keep a handle, not a pointer, because a sound may outlast its source. If the
        // lookup yields no AudioSource, the voice plays on, equally in both ears.
        auto* source = dynamic_cast<engine::AudioSource*>(engine::Object::lookup(v.source));
        if (!source || !listener || source->spatialBlend <= 0) {
            v.left = v.right = 1;
            continue;
        }
        const StereoGain g = spatialGain(m_earsPosition, m_earsRight, source->transform().position(),
                                         source->minDistance, source->maxDistance, source->spatialBlend);
        v.left = g.left;
        v.right = g.right;
    }
}

size_t SdlAudioOutput::voiceCount() const {
    std::lock_guard lock(m_mutex);
    return m_voices.size();
}

void SdlAudioOutput::mix(float* out, int frames) {
    // Voices are added onto the buffer, so it has to start from silence.
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    std::lock_guard lock(m_mutex);
    for (Voice& v : m_voices) {
        // Silent voices still run through the loop below at zero gain, so they keep their place in
        // time and are heard again further on, not where they fell silent.
        const float gain = v.mute || !m_listening ? 0.0f : v.gain * (v.music ? m_musicVolume : m_effectsVolume);
        const float left = gain * v.left, right = gain * v.right;
        const size_t total = v.pcm->frames();
        for (int i = 0; i < frames && v.frame < total; ++i) {
            out[2 * i] += v.pcm->samples[2 * v.frame] * left;
            out[2 * i + 1] += v.pcm->samples[2 * v.frame + 1] * right;
            // Wraps inside the block, so loops have no gap: a looping clip of 3 frames mixed into
            // 5 plays 0, 1, 2, 0, 1 and stands at 2. Without loop it stops at 3 and is erased
            // below.
            if (++v.frame == total && v.loop) v.frame = 0;
        }
    }
    std::erase_if(m_voices, [](const Voice& v) { return v.frame >= v.pcm->frames(); });
    // Applied to the finished sum, since voices that are each within range can exceed it together.
    for (int i = 0; i < frames * 2; ++i) out[i] = softLimit(out[i]);
}

}  // namespace covert::client
