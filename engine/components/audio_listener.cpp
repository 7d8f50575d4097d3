/*
 * Looks the active listener up afresh on each call, taking the first one the world's search
 * returns.
 */
#include "engine/components/audio_listener.h"

#include "engine/scene/world.h"

namespace engine {

AudioListener* AudioListener::active(World& world) {
    std::vector<AudioListener*> listeners = world.findObjectsOfType<AudioListener>();
    return listeners.empty() ? nullptr : listeners.front();
}

}  // namespace engine
