/*
 * Keeps a source's playing state by counting game time, and tells the output when sounds start,
 * stop or change settings. Play and PlayOneShot note a length and hand the clip to the output;
 * update then counts time against those lengths and clears isPlaying, without asking the output
 * whether a sound has ended. The m_sent fields hold the settings last passed on, so the output
 * hears only of changes.
 */
#include "engine/components/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/components/audio_output.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.name("AudioSource")
        .base<Component>()
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("mute", &AudioSource::mute)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("isPlaying", &AudioSource::isPlaying)
        .field("playTime", &AudioSource::playTime)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop)
        .op("PlayOneShot", &AudioSource::playOneShotNamed);
}

AudioOutput& AudioSource::output() const { return world().service<AudioOutput>(); }

float AudioSource::lengthOf(const AudioClip& c) const {
    if (c.length > 0) return c.length;
    return output().clipLength(c);
}

void AudioSource::sendSettingsIfChanged() {
    if (volume == m_sentVolume && mute == m_sentMute && loop == m_sentLoop) return;
    m_sentVolume = volume;
    m_sentMute = mute;
    m_sentLoop = loop;
    output().settingsChanged(*this);
}

void AudioSource::Play() {
    if (clip.empty()) return;
    // Sent before play, so the output has the current volume, mute and loop when the sound starts.
    sendSettingsIfChanged();
    m_mainPlaying = true;
    m_mainLength = lengthOf(clip);
    playTime = 0;
    isPlaying = true;
    output().play(*this, clip, false, 1.0f);
}

void AudioSource::Stop() {
    // Taken before the flags are cleared. A source that is already silent, for example one
    // disabled after its clip ended, sends no stop.
    const bool wasPlaying = m_mainPlaying || !m_oneShotsLeft.empty();
    m_mainPlaying = false;
    m_oneShotsLeft.clear();
    playTime = 0;
    isPlaying = false;
    if (wasPlaying) output().stop(*this);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (oneShot.empty()) {
        log().warning("AudioSource on " + object().path() + ": PlayOneShot without a clip");
        return;
    }
    sendSettingsIfChanged();
    m_oneShotsLeft.push_back(lengthOf(oneShot));
    isPlaying = true;
    output().play(*this, oneShot, true, volumeScale);
}

// Length 0 means unknown, so lengthOf goes on to ask the output.
void AudioSource::playOneShotNamed(const std::string& clipName) { PlayOneShot(AudioClip{clipName, 0.0f}); }

void AudioSource::onEnable() {
    // The output sees the settings with the first sound; nothing to send yet.
    m_sentVolume = volume;
    m_sentMute = mute;
    m_sentLoop = loop;
    if (playOnAwake) Play();
}

void AudioSource::onDisable() { Stop(); }

void AudioSource::update() {
    sendSettingsIfChanged();
    const float dt = Component::time().deltaTime();
    if (m_mainPlaying) {
        playTime += dt;
        if (m_mainLength <= 0) {
            // Unknown length: a loop plays on, a single play is taken as over.
            if (!loop) m_mainPlaying = false;
        } else if (playTime >= m_mainLength) {
            // fmod rather than one subtraction, since a long frame can span several loops: 5.5
            // seconds into a clip of 2 gives 1.5.
            if (loop)
                playTime = std::fmod(playTime, m_mainLength);
            else
                m_mainPlaying = false;
        }
        if (!m_mainPlaying) playTime = 0;
    }
    for (float& left : m_oneShotsLeft) left -= dt;
    // An unknown length was stored as 0 and so goes at the first update.
    std::erase_if(m_oneShotsLeft, [](float left) { return left <= 0; });
    isPlaying = m_mainPlaying || !m_oneShotsLeft.empty();
}

}  // namespace engine
