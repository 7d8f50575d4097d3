/*
 * Registering a target clones a pair of markers for it and subscribes to its destruction, which
 * later leads to OnEnemyDestroy and the removal of both. On each fixed step the object is first
 * turned to look down, then RadarDraw moves it above one live target after another, because the
 * camera that projects the target sits on this same object. Its position after a pass is therefore
 * the one used for the last target drawn. Markers may be null throughout, since a template can be
 * unset.
 */
#include "game/menus/radar_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/components/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/menus/radar_item.h"

namespace game {

engine::Ref<RadarSystem> RadarSystem::runtime;

namespace {

float yawOf(const engine::SceneObject& o) { return o.transform().eulerAngles().y; }

// A rotation of `degrees` about (0, 0, -1): clockwise on screen for a
// positive angle.
engine::Quat screenTurn(float degrees) { return glm::angleAxis(glm::radians(degrees), engine::Vec3(0, 0, -1)); }

// Writes the local position first and the anchored position second, so a marker with or without a
// RectTransform can be placed by the same call.
void placeMarker(engine::SceneObject& marker, engine::Vec2 position) {
    marker.transform().setLocalPosition(engine::Vec3(position, 0));
    if (auto* rect = marker.getComponent<engine::RectTransform>()) rect->anchoredPosition = position;
}

}  // namespace

void RadarSystem::awake() {
    runtime = this;
    if (!PlayerCamera)
        if (engine::Camera* main = engine::Camera::main(world())) PlayerCamera = &main->object();
}

void RadarSystem::onDestroy() {
    // A newer radar may already have taken over runtime, so only the current holder clears it.
    if (runtime.get() == this) runtime = nullptr;
}

void RadarSystem::AddTarget(RadarItem* enemy) {
    if (enemy) AddTarget(&enemy->object(), enemy->TargetType);
}

void RadarSystem::AddTarget(engine::SceneObject* enemy, RadarTargetType type) {
    // A second registration of the same object is ignored, so the type and icons of the first one
    // stay.
    if (!enemy || markersOf(*enemy)) return;
    Entry entry{enemy, CreateEnemyInfo(type), 0};
    // Named after their target, so that a tester can tell them apart.
    for (const ObjectRef& marker : {entry.markers.EnemyPoint, entry.markers.EnemyArrow})
        if (engine::SceneObject* m = marker.get()) m->setName(m->name() + "-" + enemy->name());
    if (auto* adventure = enemy->getComponent<AdventureBehaviour>()) {
        // The target can outlive the radar, so the callback holds a Ref and checks it instead of
        // capturing a bare pointer.
        engine::Ref<RadarSystem> self(this);
        entry.subscription = adventure->OnDestroyAction.subscribe([self](AdventureBehaviour& obj) {
            if (RadarSystem* radar = self.get()) radar->OnEnemyDestroy(obj);
        });
    } else {
        log().warning("RadarSystem: " + enemy->path() + " has no AdventureBehaviour; its markers stay");
    }
    EnemyList.push_back(std::move(entry));
}

const game::RadarTypeInfo* RadarSystem::GetIconInfo(RadarTargetType type) const {
    for (const game::RadarTypeInfo& info : RadarTypeInfo)
        if (info.Type == type) return &info;
    return RadarTypeInfo.empty() ? nullptr : &RadarTypeInfo.front();
}

EnemyMap RadarSystem::CreateEnemyInfo(RadarTargetType type) {
    EnemyMap markers;
    const game::RadarTypeInfo* icons = GetIconInfo(type);
    if (!icons) log().error("RadarSystem: RadarTypeInfo is empty; markers have no icons");
    // Clones one template under Root. A missing template gives a null marker, and the target is
    // still registered.
    auto make = [&](const ObjectRef& original, bool arrow) -> engine::SceneObject* {
        engine::SceneObject* from = original.get();
        if (!from) return nullptr;
        engine::SceneObject* copy = world().instantiate(*from, Root.get());
        if (!copy) return nullptr;
        copy->setName(from->name());
        // The clone starts with the template's own placement, which is reset here. RadarDraw only
        // turns the arrow and does not move it, so this zero position is where the arrow stays.
        copy->transform().setLocalPosition(engine::Vec3(0));
        copy->transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
        copy->transform().setLocalScale(engine::Vec3(1));
        if (auto* rect = copy->getComponent<engine::RectTransform>()) rect->anchoredPosition = engine::Vec2(0);
        // Without icon data the clone keeps the template's sprite.
        if (auto* image = copy->getComponent<engine::Image>(); image && icons)
            image->sprite = arrow ? icons->ArrowIcon : icons->Icon;
        return copy;
    };
    markers.EnemyArrow = make(EnemyTarget, true);
    markers.EnemyPoint = make(EnemyPoint, false);
    return markers;
}

void RadarSystem::OnEnemyDestroy(AdventureBehaviour& obj) {
    for (size_t i = 0; i < EnemyList.size(); ++i)
        if (EnemyList[i].target.get() == &obj.object()) {
            // The subscription number lives in the entry, so it has to be used before removeEntry
            // erases it.
            obj.OnDestroyAction.unsubscribe(EnemyList[i].subscription);
            removeEntry(i);
            return;
        }
}

void RadarSystem::removeEntry(size_t index) {
    // A copy, not a reference: erasing the entry would leave a reference dangling or pointing at
    // the next entry.
    const EnemyMap markers = EnemyList[index].markers;
    EnemyList.erase(EnemyList.begin() + std::ptrdiff_t(index));
    for (const ObjectRef& marker : {markers.EnemyPoint, markers.EnemyArrow})
        if (engine::SceneObject* o = marker.get(); o && !o->destroyRequested()) world().destroy(*o);
}

const EnemyMap* RadarSystem::markersOf(const engine::SceneObject& object) const {
    for (const Entry& e : EnemyList)
        if (e.target.get() == &object) return &e.markers;
    return nullptr;
}

void RadarSystem::fixedUpdate() {
    engine::SceneObject* player = PlayerTarget.get();
    if (!player) return;
    // A pitch of 90 degrees looks straight down. The rotation must be set before drawing, because
    // worldToScreenPoint depends on it.
    transform().setEulerAngles(engine::Vec3(90, yawOf(*player), 0));
    RadarDraw();
}

void RadarSystem::RadarDraw() {
    engine::SceneObject* player = PlayerTarget.get();
    // Checked again because RadarDraw is also exposed as an op and can run without fixedUpdate.
    if (!player) return;
    const float playerYaw = yawOf(*player);
    // Shows the camera's yaw relative to the player's: camera 120 and player 90 turn the view 30
    // degrees clockwise. Without a camera the difference is 0.
    if (engine::SceneObject* view = PlayerView.get()) {
        const engine::SceneObject* camera = PlayerCamera.get();
        view->transform().setLocalRotation(screenTurn((camera ? yawOf(*camera) : playerYaw) - playerYaw));
    }
    // The radar camera's yaw is the player's (set each step); read back from
    // a camera looking straight down it would be ambiguous.
    if (engine::SceneObject* compass = Compass.get())
        compass->transform().setLocalRotation(glm::angleAxis(glm::radians(playerYaw), engine::Vec3(0, 0, 1)));
    engine::Camera* radarCamera = object().getComponent<engine::Camera>();
    if (!radarCamera) return;
    const engine::Screen& screen = world().screen();
    // The rect is a fraction of the screen, so 200 pixels on a screen 800 wide give 0.25.
    // Computing it on each draw keeps the square's size when the screen is resized.
    radarCamera->rect = {0, 0, kViewportPixels / float(screen.width()), kViewportPixels / float(screen.height())};

    const engine::Vec3 playerPosition = player->transform().position();
    // With the defaults this is 50 + 50 × 0.05 = 52.5. A target 15 units away horizontally is at
    // sqrt(2500 + 225), about 52.2, and counts as near; at 17 units it is about 52.8 and counts as
    // far.
    const float nearLimit = RadarDistance + RadarDistance * RadarArrow_Distance;
    float w = 0;
    if (engine::Image* background = Backgroung.get())
        if (auto* rect = background->object().getComponent<engine::RectTransform>()) w = rect->size().x;
    for (const Entry& entry : EnemyList) {
        engine::SceneObject* target = entry.target.get();
        if (!target) continue;
        const engine::Vec3 at = target->transform().position();
        // The vertical leg is RadarDistance for every target, so d varies only with the horizontal
        // offset.
        transform().setPosition(engine::Vec3(playerPosition.x, at.y + RadarDistance, playerPosition.z));
        const float d = glm::distance(transform().position(), at);
        engine::SceneObject* point = entry.markers.EnemyPoint.get();
        engine::SceneObject* arrow = entry.markers.EnemyArrow.get();
        if (d < nearLimit) {
            const engine::Vec3 s = radarCamera->worldToScreenPoint(at);
            // Maps 0..w on screen to -w/2..0: with w = 200, x = 100 gives -50 and x = 200 gives 0.
            if (point) placeMarker(*point, engine::Vec2((s.x - w) * 0.5f, (s.y - w) * 0.5f));
            if (arrow) arrow->setActive(false);
            if (point) point->setActive(true);
        } else {
            // The camera is turned to the target only to read its bearing. The downward rotation
            // must be put back, or the next near target would be projected from a tilted camera. A
            // bearing of 90 with a player yaw of 30 turns the arrow 60 degrees clockwise.
            const engine::Vec3 remembered = transform().eulerAngles();
            transform().lookAt(at);
            if (arrow) arrow->transform().setLocalRotation(screenTurn(transform().eulerAngles().y - playerYaw));
            transform().setEulerAngles(remembered);
            if (arrow) arrow->setActive(true);
            if (point) point->setActive(false);
        }
    }
}

void RadarSystem::reflect(engine::TypeBuilder<RadarSystem>& t) {
    using R = RadarSystem;
    t.name("RadarSystem")
        .base<engine::Behaviour>()
        .field("PlayerTarget", &R::PlayerTarget)
        .field("PlayerCamera", &R::PlayerCamera)
        .field("RadarDistance", &R::RadarDistance)
        .field("RadarArrow_Distance", &R::RadarArrow_Distance)
        .field("Backgroung", &R::Backgroung)
        .field("PlayerView", &R::PlayerView)
        .field("Compass", &R::Compass)
        .field("EnemyTarget", &R::EnemyTarget)
        .field("EnemyPoint", &R::EnemyPoint)
        .field("Root", &R::Root)
        .field("RadarTypeInfo", &R::RadarTypeInfo)
        .op("RadarDraw", &R::RadarDraw);
}

}  // namespace game
