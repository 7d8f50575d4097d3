// Automation commands that speak of the player's kit (docs/automation.md).
#pragma once

namespace engine {
class ScriptCommands;
}

namespace game {

// aim REF TARGET: REF's view centre onto TARGET's collider centre. The
// first-person player turns its body (heading) and its camera (pitch);
// anything else turns its own rotation.
// expect-cursor captured|free: whether the game holds the pointer captured.
// touch-input on|off: the player uses a touch screen (or not), as a front
// end says when fingers (or keys and the mouse) are used.
void registerKitCommands(engine::ScriptCommands& commands);

}  // namespace game
