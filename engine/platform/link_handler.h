// The link handler: where the game's "open this link" goes (store pages,
// rate-us, a promoted app).
//
// Every link handed to it is recorded in the world's Recorder (kind "link",
// {"url": ...}; a refused one also carries "refused": true). Only http,
// https and market links are accepted; anything else, or a link with
// spaces or control characters in it, is refused and logged. Headless runs
// stop there. A front end with a desktop turns on a launcher, which hands
// accepted links to the system's opener as one argument of a new process:
// no shell ever sees a link.
#pragma once

#include <sys/types.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

class LinkLauncher {
public:
    virtual ~LinkLauncher() = default;
    // Starts whatever opens the link; false with the reason when it cannot.
    virtual bool launch(const std::string& url, std::string& error) = 0;
};

// Runs `program url` (found on PATH when the name has no slash) with
// posix_spawn: the link is argv[1], never parsed by a shell. Children are
// reaped as they end; none is waited for.
class SystemLinkLauncher final : public LinkLauncher {
public:
    explicit SystemLinkLauncher(std::string program = "xdg-open") : m_program(std::move(program)) {}
    ~SystemLinkLauncher() override;
    bool launch(const std::string& url, std::string& error) override;

private:
    void reap();
    std::string m_program;
    std::vector<pid_t> m_children;
};

class LinkHandler {
public:
    explicit LinkHandler(World& world) : m_world(world) {}

    // Records the link, then hands it to the launcher when it is accepted
    // and a launcher is set. True when it was accepted (and launched, if a
    // launcher is set).
    bool open(std::string_view url);

    // Null (the default): links are only recorded.
    void setLauncher(std::shared_ptr<LinkLauncher> launcher) { m_launcher = std::move(launcher); }
    LinkLauncher* launcher() const { return m_launcher.get(); }

    // Empty when the link may be opened, otherwise why not.
    static std::string refusal(std::string_view url);

private:
    World& m_world;
    std::shared_ptr<LinkLauncher> m_launcher;
};

}  // namespace engine
