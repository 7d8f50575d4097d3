// AudioOutput: where audio sources send their sounds. A front end that plays
// sound provides one with world.provide<AudioOutput>(...); without one the
// world's default is this class itself, which is silent.
//
// Sources keep their own state (isPlaying, time) in game time whatever the
// output does, so a headless run sees the same sources a window client
// would. The output honours each source's mute, volume and loop, reading
// them from the source when told they changed.
#pragma once

#include "engine/core/assets.h"

namespace engine {

class AudioSource;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // The source starts `clip` from its beginning at source.volume ×
    // volumeScale, silenced while source.mute. A main sound (oneShot false)
    // replaces the source's previous main sound and loops while source.loop;
    // one-shots play alongside it once each. Keep source.handle() to find
    // the source later (Object::lookup); the source may be gone by then.
    virtual void play(const AudioSource& source, const AudioClip& clip, bool oneShot, float volumeScale) {
        (void)source, (void)clip, (void)oneShot, (void)volumeScale;
    }
    // Every sound of the source stops (also when it is disabled or destroyed).
    virtual void stop(const AudioSource& source) { (void)source; }
    // source.volume, source.mute or source.loop changed since the last call.
    virtual void settingsChanged(const AudioSource& source) { (void)source; }
    // Seconds, or 0 when unknown. Sources ask when they start a clip whose
    // length is not known to them; an output that decodes sound knows.
    virtual float clipLength(const AudioClip& clip) { return clip.length; }
};

}  // namespace engine
