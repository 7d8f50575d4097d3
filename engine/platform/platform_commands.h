// The platform's automation commands (docs/automation-platform.md): the
// simulated ad network, reachability, installed apps, a local web server,
// and expectations on analytics events and opened links.
#pragma once

namespace engine {

class ScriptCommands;

void registerPlatformCommands(ScriptCommands& commands);

}  // namespace engine
