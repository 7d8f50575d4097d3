// Automation commands of the collision world (docs/automation.md):
//   move REF X Y Z                    set the world position
//   turn REF X Y Z                    set the world rotation, Euler degrees
//   expect-near REF X Y Z [TOLERANCE] the world position is within TOLERANCE
//                                     (default 0.01) of (X, Y, Z)
// move and turn bring the collision world up to date at once, so a ray cast
// or a controller's Move right after sees the object where it was put.
#pragma once

namespace engine {

class ScriptCommands;

void registerPhysicsCommands(ScriptCommands& commands);

}  // namespace engine
