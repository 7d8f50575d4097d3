// AudioListener: the ears of the scene, usually on the main camera. It holds
// no sound of its own; an AudioOutput places sources relative to the active
// listener, and the game switches listeners off while play is suspended.
#pragma once

#include "engine/scene/component.h"

namespace engine {

class AudioListener : public Component {
public:
    // The first enabled listener on an active object in tree order, or
    // nullptr. Valid until the scene changes.
    static AudioListener* active(World& world);

    static void reflect(TypeBuilder<AudioListener>& t) { t.name("AudioListener").base<Component>(); }
};

}  // namespace engine
