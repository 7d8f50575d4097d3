// The platform layers a game reaches beyond its scene: web requests, the
// ads and analytics SDK stand-ins, the link handler, internet reachability
// and the install check. One Platform per world, a service of it:
//
//     Platform& p = platform(world());
//     auto request = p.web().get(url);
//     p.links().open("market://details?id=" + package);
//
// installPlatform (front ends call it through installEngineSystems) adds the
// frame pump, which runs in WorldSystem::beforeUpdate: web transfers
// advance, finished worker checks are collected, due ad answers are made,
// and then everything queued for the main thread is handed to its handlers.
// So every SDK callback runs on the main thread, after the fixed steps and
// before update, at the earliest in the frame after the call that caused
// it; a routine waiting on a request resumes in the frame it is answered.
//
// The defaults suit a headless run: links are only recorded, the ad network
// is simulated, web requests run in lockstep. A window client changes that
// here: links().setLauncher(std::make_shared<SystemLinkLauncher>()) and
// setLockstep(false).
#pragma once

#include <memory>

#include "engine/platform/ads_sdk.h"
#include "engine/platform/analytics_sdk.h"
#include "engine/platform/install_check.h"
#include "engine/platform/link_handler.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/platform/reachability.h"
#include "engine/platform/web_client.h"

namespace engine {

class World;

class Platform {
public:
    explicit Platform(World& world);
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    WebClient& web() { return m_web; }
    AdsSdk& ads() { return m_ads; }
    AnalyticsSdk& analytics() { return m_analytics; }
    LinkHandler& links() { return m_links; }
    Reachability& reachability() { return m_reachability; }
    InstallCheck& installs() { return m_installs; }
    MainThreadQueue& mainThread() { return m_mainThread; }

    // Lockstep (see engine/platform/web_client.h): each frame waits up to
    // `waitSeconds` of real time for web answers and dependency checks in
    // flight, so headless runs see them in the same frame on every machine.
    void setLockstep(bool on, double waitSeconds = 3.0);
    bool lockstep() const { return m_web.settings().lockstep; }

    // One frame's platform work; the installed system calls it.
    void pump();

private:
    World& m_world;
    // Declared first so that it outlives everything that posts to it.
    MainThreadQueue m_mainThread;
    WebClient m_web;
    AdsSdk m_ads;
    AnalyticsSdk m_analytics;
    LinkHandler m_links;
    Reachability m_reachability;
    InstallCheck m_installs;
};

// Provides the world's Platform (also as the services WebClient, AdsSdk,
// AnalyticsSdk, LinkHandler, Reachability and InstallCheck) and adds its
// frame pump. Installing twice returns the one already there.
Platform& installPlatform(World& world);
// The world's Platform, installed on first use.
Platform& platform(World& world);

}  // namespace engine
