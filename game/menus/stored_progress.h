// The stored values the menus read, each brought to the nearest state a menu
// can show. The preference store keeps whatever was written (an old build, a
// hand-edited file, a crash between two writes), and a menu must neither
// crash on it nor index past its arrays: a value out of range is read as the
// nearest valid one and logged once per world and value, not every frame.
#pragma once

#include <string_view>

namespace engine {
class Component;
}

namespace game {

// The number of levels the menus offer.
constexpr int kLevelCount = 10;

// Stored "Levels" within 1..kLevelCount.
int storedLevels(const engine::Component& reader);
// Stored "Cash", never below 0.
int storedCash(const engine::Component& reader);
// A stored index within 0..count - 1 (0 when count is 0); `what` names it in
// the log line.
int storedIndex(const engine::Component& reader, std::string_view what, int value, int count);

}  // namespace game
