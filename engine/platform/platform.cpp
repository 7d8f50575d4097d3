/*
 * Builds the world's Platform on first use, publishes it and its parts as services, and adds a
 * system whose beforeUpdate pumps it each frame. PlatformSystem shares ownership, so the Platform
 * lives at least as long as the system that calls it.
 */
#include "engine/platform/platform.h"

#include "engine/scene/world.h"

namespace engine {
namespace {

class PlatformSystem final : public WorldSystem {
public:
    explicit PlatformSystem(std::shared_ptr<Platform> platform) : m_platform(std::move(platform)) {}
    void beforeUpdate(World&) override { m_platform->pump(); }

private:
    std::shared_ptr<Platform> m_platform;
};

}  // namespace

Platform::Platform(World& world)
    : m_world(world),
      m_web(world.time()),
      m_ads(world, m_mainThread),
      m_analytics(world, m_mainThread),
      m_links(world),
      m_installs(world.application()) {}

void Platform::setLockstep(bool on, double waitSeconds) {
    // Edits a copy of the current settings and writes it back whole, so the settings not named
    // here keep their values.
    WebSettings s = m_web.settings();
    s.lockstep = on;
    s.lockstepWait = waitSeconds;
    m_web.setSettings(std::move(s));
}

void Platform::pump() {
    m_web.pump();
    const WebSettings& s = m_web.settings();
    m_analytics.pump(s.lockstep ? s.lockstepWait : 0.0);
    m_ads.pump();
    // Drained last, so that whatever the pumps above have queued is handled in this same frame.
    m_mainThread.drain(m_world.log(), m_world.time().frameCount());
}

Platform& installPlatform(World& world) {
    if (Platform* existing = world.findService<Platform>()) return *existing;
    auto p = std::make_shared<Platform>(world);
    world.provide<Platform>(p);
    // The same objects under their own types, for code that asks for one.
    world.provide<WebClient>(std::shared_ptr<WebClient>(p, &p->web()));
    // These pointers share p's reference count but point at a member: holding one keeps the whole
    // Platform alive, and no part is deleted by itself.
    world.provide<AdsSdk>(std::shared_ptr<AdsSdk>(p, &p->ads()));
    world.provide<AnalyticsSdk>(std::shared_ptr<AnalyticsSdk>(p, &p->analytics()));
    world.provide<LinkHandler>(std::shared_ptr<LinkHandler>(p, &p->links()));
    world.provide<Reachability>(std::shared_ptr<Reachability>(p, &p->reachability()));
    world.provide<InstallCheck>(std::shared_ptr<InstallCheck>(p, &p->installs()));
    world.addSystem(std::make_unique<PlatformSystem>(p));
    return *p;
}

Platform& platform(World& world) {
    if (Platform* existing = world.findService<Platform>()) return *existing;
    return installPlatform(world);
}

}  // namespace engine
