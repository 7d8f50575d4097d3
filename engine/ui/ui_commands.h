// Automation commands of the UI and the pointer (docs/automation.md):
//   drag REF DX DY SECONDS   a pointer pressed at the centre of REF's
//                            rectangle moves by (DX, DY) canvas units over
//                            SECONDS of frames, one step a frame, and is
//                            released: the event system's begin-drag, drag
//                            and end-drag, as the mouse or a finger gives them
//   mouse BUTTON down|up     a mouse button as the input layer sees it
//                            (0 left, 1 right/secondary, 2 middle)
//   expect-local-rotation REF X Y Z [TOLERANCE]
//                            the object's local rotation is within TOLERANCE
//                            degrees (default 0.5) of Euler (X, Y, Z)
#pragma once

namespace engine {

class ScriptCommands;

void registerUiCommands(ScriptCommands& commands);

}  // namespace engine
