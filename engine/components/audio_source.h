// AudioSource: plays a clip, and one-shot clips beside it, through the
// world's AudioOutput (engine/components/audio_output.h).
//
// isPlaying and playTime follow game time: a main clip that does not loop stops
// after its length, a one-shot ends after its own. A clip whose length
// neither the clip nor the output knows counts as over at the next frame.
// Muting silences the output but the source keeps playing (and counting).
// Enabling the source with playOnAwake plays its clip; disabling it stops
// every sound.
#pragma once

#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/scene/component.h"

namespace engine {

class AudioOutput;

class AudioSource : public Component {
public:
    // Configuration; changes reach the output at the next frame.
    AudioClip clip;
    float volume = 1;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = true;
    // Where it is heard from: 0 everywhere alike (music, UI), 1 from the
    // object's place, full within minDistance, fading to nothing at
    // maxDistance (metres). A front end that plays sound honours these.
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 30;

    // State, rewritten by the source.
    bool isPlaying = false;  // the main clip or a one-shot is playing
    float playTime = 0;      // seconds into the main clip

    // (Re)starts the main clip from its beginning; nothing without a clip.
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    // Plays `clip` once beside the main clip at volume × volumeScale. An
    // empty clip is logged and plays nothing.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);

    void onEnable() override;
    void onDisable() override;
    void update() override;

    static void reflect(TypeBuilder<AudioSource>& t);

private:
    AudioOutput& output() const;
    float lengthOf(const AudioClip& clip) const;
    void sendSettingsIfChanged();
    // The one-shot operation as scene events and scripts call it: a clip name.
    void playOneShotNamed(const std::string& clipName);

    bool m_mainPlaying = false;
    float m_mainLength = 0;
    std::vector<float> m_oneShotsLeft;  // seconds left of each playing one-shot
    float m_sentVolume = 1;
    bool m_sentMute = false;
    bool m_sentLoop = false;
};

}  // namespace engine
