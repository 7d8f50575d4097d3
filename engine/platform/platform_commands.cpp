/*
 * Registers script commands that steer the simulated platform and check what the game did with it.
 * Setting commands reach the world's Platform through platform(), which installs it if needed, and
 * change its ads, reachability or install state. The serve commands share one local web server per
 * runner, whose address scripts read from the variable HTTP. The expect commands scan the runner's
 * records and, on a miss, list what was seen instead. Malformed input gives an error result, while
 * a well-formed command whose condition does not hold gives a failed one.
 */
#include "engine/platform/platform_commands.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/automation/script_runner.h"
#include "engine/platform/local_web_server.h"
#include "engine/platform/platform.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

using Args = std::vector<std::string>;

// Leaves `out` untouched when it returns false, so callers must check the result before they read
// their uninitialised bool.
bool parseOnOff(const std::string& token, bool& out) {
    if (token == "on")
        out = true;
    else if (token == "off")
        out = false;
    else
        return false;
    return true;
}

bool parseFormat(const std::string& token, AdFormat& out) { return adFormatFromName(token, out); }

// One server per run: later `serve` lines add routes to it. The runner keeps
// it alive; this only finds it again.
std::shared_ptr<LocalWebServer> serverOf(ScriptRunner& runner) {
    static std::mutex mutex;
    static std::map<const ScriptRunner*, std::weak_ptr<LocalWebServer>> servers;
    std::lock_guard lock(mutex);
    // Dropping dead entries first means a new runner that happens to reuse an old one's address
    // gets a fresh server, not a null pointer from lock().
    std::erase_if(servers, [](auto& entry) { return entry.second.expired(); });
    if (auto it = servers.find(&runner); it != servers.end()) return it->second.lock();
    auto server = std::make_shared<LocalWebServer>();
    servers[&runner] = server;
    runner.keepAlive(server);
    runner.setVariable("HTTP", server->baseUrl());
    return server;
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again: "a" to "aa" turns "ba" into "baa" and stops. `from` must not be empty, or the
// search would match at every position without end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

// A record's value in its text form: strings as they are, numbers written out.
std::string textOf(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// An event named "level" with param "id" and value 3 reads "level id=3"; without a param only the
// name is shown.
std::string describeEvent(const Record& r) {
    std::string s = textOf(r.data.value("name", nlohmann::json("")));
    if (r.data.contains("param"))
        s += " " + textOf(r.data["param"]) + "=" + textOf(r.data.value("value", nlohmann::json("")));
    return s;
}

// Joins the descriptions of the records of one kind with commas, giving "events since the mark: a,
// b", or "no events since the mark" when there are none.
template <class Describe>
std::string listSinceMark(ScriptRunner& r, std::string_view kind, const char* what, Describe describe) {
    std::string seen;
    for (const Record& record : r.records())
        if (record.kind == kind) seen += (seen.empty() ? "" : ", ") + describe(record);
    return seen.empty() ? std::string("no ") + what + " since the mark"
                        : std::string(what) + " since the mark: " + seen;
}

// With fewer than three arguments only the name has to match. Values are compared as text, so the
// argument 3 matches both the number 3 and the string "3", but not 1.0 against 1, since that
// number is written out as "1.0".
bool eventMatches(const Record& r, const Args& a) {
    if (r.kind != "event" || textOf(r.data.value("name", nlohmann::json(""))) != a[0]) return false;
    if (a.size() < 3) return true;
    return r.data.contains("param") && textOf(r.data["param"]) == a[1] && r.data.contains("value") &&
           textOf(r.data["value"]) == a[2];
}

size_t countSinceMark(ScriptRunner& r, const std::function<bool(const Record&)>& match) {
    size_t n = 0;
    for (const Record& record : r.records())
        if (match(record)) ++n;
    return n;
}

}  // namespace

// The two numbers in each entry are the fewest and the most arguments. Handlers index `a` without
// checking its size, so these bounds must stay in step with what they read.
void registerPlatformCommands(ScriptCommands& c) {
    c.add({"ads-fill", "ads-fill banner|interstitial|rewarded on|off", 2, 2, [](ScriptRunner& r, const Args& a) {
               AdFormat format;
               bool on;
               if (!parseFormat(a[0], format))
                   return CommandResult::error("FORMAT is banner, interstitial or rewarded");
               if (!parseOnOff(a[1], on)) return CommandResult::error("expected on or off");
               platform(r.world()).ads().simulation().of(format).fill = on;
               return CommandResult::ok();
           }});
    c.add({"ads-latency", "ads-latency banner|interstitial|rewarded SECONDS", 2, 2, [](ScriptRunner& r, const Args& a) {
               AdFormat format;
               if (!parseFormat(a[0], format))
                   return CommandResult::error("FORMAT is banner, interstitial or rewarded");
               char* end = nullptr;
               double s = std::strtod(a[1].c_str(), &end);
               // strtod stops at the first character it cannot use, so `end` must reach the end of
               // the text: "1.5" passes and "1.5s" does not. The empty check is needed because for
               // "" both pointers are equal, and isfinite refuses "inf" and "nan", which strtod
               // accepts.
               if (a[1].empty() || end != a[1].c_str() + a[1].size() || !std::isfinite(s) || s < 0)
                   return CommandResult::error("SECONDS must be a number of seconds, 0 or more");
               platform(r.world()).ads().simulation().of(format).latency = s;
               return CommandResult::ok();
           }});
    c.add({"ads-close", "ads-close", 0, 0, [](ScriptRunner& r, const Args&) {
               if (!platform(r.world()).ads().closeShownAd()) return CommandResult::failed("no ad is on screen");
               return CommandResult::ok();
           }});
    c.add({"ads-watch", "ads-watch", 0, 0, [](ScriptRunner& r, const Args&) {
               if (!platform(r.world()).ads().finishShownVideo())
                   return CommandResult::failed("no rewarded video is on screen");
               return CommandResult::ok();
           }});
    c.add({"network", "network on|off", 1, 1, [](ScriptRunner& r, const Args& a) {
               bool on;
               if (!parseOnOff(a[0], on)) return CommandResult::error("expected on or off");
               // The override holds until it is set again; neither argument hands the answer back
               // to the device.
               platform(r.world()).reachability().setOverride(on);
               return CommandResult::ok();
           }});
    c.add({"installed", "installed PACKAGE", 1, 1, [](ScriptRunner& r, const Args& a) {
               std::string error;
               if (!platform(r.world()).installs().add(a[0], error)) return CommandResult::error(error);
               return CommandResult::ok();
           }});
    c.add({"serve", "serve URLPATH FILE [STATUS]", 2, 3, [](ScriptRunner& r, const Args& a) {
               if (!a[0].starts_with('/')) return CommandResult::error("URLPATH starts with /");
               int status = 200;
               if (a.size() == 3) {
                   char* end = nullptr;
                   long v = std::strtol(a[2].c_str(), &end, 10);
                   // The whole token must be a decimal number in range: 404 passes, while "40x",
                   // 99 and 600 are refused.
                   if (a[2].empty() || end != a[2].c_str() + a[2].size() || v < 100 || v > 599)
                       return CommandResult::error("STATUS is an HTTP status, 100 to 599");
                   status = int(v);
               }
               std::filesystem::path file(a[1]);
               // Relative paths start at the script's directory, so a script finds its files
               // whatever the working directory is.
               if (file.is_relative()) file = r.scriptDir() / file;
               std::ifstream in(file, std::ios::binary);
               if (!in) return CommandResult::error("cannot read " + file.string());
               std::stringstream body;
               // The file is read whole now, so later changes to it do not alter the answer.
               body << in.rdbuf();
               // Fetched only once the arguments and the file have proved good, so a rejected line
               // does not start a server.
               auto server = serverOf(r);
               LocalWebServer::Response response;
               response.status = status;
               response.contentType = LocalWebServer::contentTypeFor(file.filename().string());
               response.body = body.str();
               // The server's address is known only at run time, so JSON files write ${HTTP} in
               // its place: "${HTTP}/a.png" becomes the base URL followed by /a.png. Other content
               // types are served byte for byte.
               if (response.contentType == "application/json")
                   response.body = replaceAll(std::move(response.body), "${HTTP}", server->baseUrl());
               server->answer(a[0], std::move(response));
               return CommandResult::ok();
           }});
    c.add({"serve-hang", "serve-hang URLPATH", 1, 1, [](ScriptRunner& r, const Args& a) {
               if (!a[0].starts_with('/')) return CommandResult::error("URLPATH starts with /");
               serverOf(r)->hang(a[0]);
               return CommandResult::ok();
           }});
    c.add({"expect-event", "expect-event NAME [PARAM VALUE]", 1, 3, [](ScriptRunner& r, const Args& a) {
               // The bounds of 1 to 3 let two arguments through, which would otherwise be matched
               // by name alone with PARAM ignored.
               if (a.size() == 2) return CommandResult::error("give both PARAM and VALUE, or neither");
               if (countSinceMark(r, [&](const Record& rec) { return eventMatches(rec, a); }) == 0)
                   return CommandResult::failed(listSinceMark(r, "event", "events", describeEvent));
               return CommandResult::ok();
           }});
    // Takes a name only, so an event of that name counts whatever its parameters are.
    c.add({"expect-no-event", "expect-no-event NAME", 1, 1, [](ScriptRunner& r, const Args& a) {
               size_t n = countSinceMark(r, [&](const Record& rec) { return eventMatches(rec, a); });
               if (n != 0) return CommandResult::failed("found " + std::to_string(n) + " matching event(s)");
               return CommandResult::ok();
           }});
    c.add({"expect-link", "expect-link URL", 1, 1, [](ScriptRunner& r, const Args& a) {
               // The URL must match in full, as exact text; there is no prefix or pattern
               // matching.
               auto match = [&](const Record& rec) {
                   return rec.kind == "link" && textOf(rec.data.value("url", nlohmann::json(""))) == a[0];
               };
               if (countSinceMark(r, match) == 0)
                   return CommandResult::failed(listSinceMark(r, "link", "links", [](const Record& rec) {
                       return textOf(rec.data.value("url", nlohmann::json("")));
                   }));
               return CommandResult::ok();
           }});
}

}  // namespace engine
