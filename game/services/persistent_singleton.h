// The persistent-singleton pattern the services share (Ads_Mediator,
// Analytics_Mediator, HouseAdServerData): a class-wide handle, an Instance
// that finds the live object, else instantiates the service's template from
// assets/resources, else makes a bare object; and a duplicate that a later
// scene brings destroys itself when it wakes.
//
// The class-wide handle is a Ref, so it reads as missing once its object is
// gone (a test's world torn down, a run that starts a new world). Instance
// then resolves afresh instead of returning the stale answer forever.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace game::singleton {

// How Instance reports itself; every text is the service's own log line.
struct Names {
    std::string_view templateName;    // also the bare object's name
    std::string_view typeName;        // the component the template must carry
    std::string_view loadFailed;      // "Failed to load default ... prefab..."
    std::string_view creationFailed;  // logged as an error
};

// Another live T (inactive ones too) that is not `self` and not already on
// its way out. Two copies waking in one frame thus keep exactly one.
template <class T>
bool anotherExists(const T& self) {
    for (T* other : self.world().template findObjectsOfType<T>(true))
        if (other != &self && !other->object().destroyRequested()) return true;
    return false;
}

template <class T>
T* findExisting(const engine::World& world) {
    for (T* found : world.findObjectsOfType<T>(true))
        if (!found->object().destroyRequested()) return found;
    return nullptr;
}

template <class T>
T* resolve(engine::World& world, engine::Ref<T>& instance, bool& instantiated, const Names& names) {
    if (instantiated && instance) return instance.get();
    if (T* existing = findExisting<T>(world)) {
        instance = existing;
        instantiated = true;
        return existing;
    }
    instance = nullptr;
    engine::TemplateResult made = world.instantiateTemplate(names.templateName);
    T* component = made ? made.object->getComponent<T>() : nullptr;
    if (!component) {
        std::string why = made ? "template \"" + std::string(names.templateName) + "\" carries no " +
                                     std::string(names.typeName) + " on its root"
                               : made.error;
        world.log().warning(names.loadFailed);
        world.log().warning(why);
        if (made) world.destroy(*made.object);
        engine::SceneObject& bare = world.createObject(std::string(names.templateName));
        component = &bare.addComponent<T>();
    }
    // The component's awake has stored itself already unless it found a
    // duplicate; the answer is the component made here either way.
    instance = component;
    if (!instance)
        world.log().error(std::string(names.creationFailed));
    else
        instantiated = true;
    return instance.get();
}

}  // namespace game::singleton
