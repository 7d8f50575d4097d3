/*
 * Checks links, records them and passes accepted ones to an optional launcher. LinkHandler::open()
 * records before it acts on a refusal, so refused links show up in the Recorder too.
 * SystemLinkLauncher starts one process per link and collects ended ones at the next launch or in
 * its destructor.
 */
#include "engine/platform/link_handler.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/automation/recorder.h"
#include "engine/core/log.h"
#include "engine/platform/utf8.h"
#include "engine/scene/world.h"

// POSIX leaves this declaration to the program; it must stay outside the namespace to name the C
// library's variable.
extern char** environ;

namespace engine {

// --- SystemLinkLauncher ---------------------------------------------------------------

SystemLinkLauncher::~SystemLinkLauncher() { reap(); }

void SystemLinkLauncher::reap() {
    std::erase_if(m_children, [](pid_t pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        // waitpid gives 0 for a child still running, which stays listed. ECHILD means there is no
        // such child left to collect, so the pid is dropped.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

bool SystemLinkLauncher::launch(const std::string& url, std::string& error) {
    reap();
    // Copies, because argv takes pointers to non-const characters.
    std::string program = m_program;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener has no business reading the game's input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself instead of setting errno. Success says that the
    // process started, not that the link opened.
    if (rc != 0) {
        error = "cannot start " + program + ": " + std::strerror(rc);
        return false;
    }
    m_children.push_back(pid);
    return true;
}

// --- LinkHandler ------------------------------------------------------------------------

std::string LinkHandler::refusal(std::string_view url) {
    if (url.empty()) return "the link is empty";
    // Unsigned, or UTF-8 bytes from 0x80 up could be negative and be refused as control
    // characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return "the link holds spaces or control characters";
    size_t colon = url.find(':');
    std::string scheme;
    if (colon != std::string_view::npos)
        for (char c : url.substr(0, colon)) scheme += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (scheme != "http" && scheme != "https" && scheme != "market")
        return "only http, https and market links are opened";
    return {};
}

bool LinkHandler::open(std::string_view url) {
    std::string safe = validUtf8(url);
    std::string why = refusal(url);
    // A difference means that something had to be repaired; a reason found by refusal() takes
    // precedence.
    if (safe != url && why.empty()) why = "the link is not valid UTF-8";
    nlohmann::json data = {{"url", safe}};
    if (!why.empty()) data["refused"] = true;
    m_world.service<Recorder>().record("link", std::move(data));
    if (!why.empty()) {
        // Dumped as JSON so that line breaks in a refused link are escaped in the log.
        m_world.log().error("link refused (" + why + "): " + nlohmann::json(safe).dump());
        return false;
    }
    if (!m_launcher) return true;
    std::string error;
    // Here `url` equals `safe`, since a link that needed repair was refused above.
    if (!m_launcher->launch(std::string(url), error)) {
        m_world.log().error("cannot open the link " + safe + ": " + error);
        return false;
    }
    return true;
}

}  // namespace engine
