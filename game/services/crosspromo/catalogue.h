// Reading a cross-promotion catalogue: a JSON array of objects whose members
// are taken in their text form. Both catalogue formats (HouseAdServerData's
// and HouseAdData's) go through here, so a document from a server is checked
// the same way whichever panel asked for it.
//
// A document is refused whole (no entry comes of it) when it is not JSON (the
// whole body is the document: bytes after a NUL are not ignored), is
// nested deeper than a catalogue ever is, is not an array, holds more entries
// than a catalogue ever does, or has an element that is not an object, lacks
// one of the members asked for, or holds one that is not a string or a
// finite number.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Behaviour;
class Routine;
}  // namespace engine

namespace game::catalogue {

inline constexpr size_t kMaxEntries = 1000;
inline constexpr size_t kMaxDepth = 32;

struct Parsed {
    // One row per element, the members in the order they were asked for.
    std::vector<std::vector<std::string>> entries;
    std::string error;  // empty when the document was accepted
    bool ok() const { return error.empty(); }
};

Parsed parse(std::string_view document, std::span<const std::string_view> members);

// True when `id` is one of the keys the game keeps its own progress under
// ("Levels", "Cash", "Chars" or "weaponsprefs" and digits, "LastWapon", ...):
// a catalogue entry with such an id would have its show counter overwrite the
// player's progress.
bool isGameKey(std::string_view id);

// Why a catalogue id cannot serve as a preference key and a link argument,
// or empty when it can.
std::string idRefusal(std::string_view id);

// The text shown in the log for a body from a server: valid UTF-8, cut to a
// length that keeps the log readable.
std::string forLog(std::string_view body);

// Downloads a catalogue for `owner` (whose routine this becomes): a failed
// request or an error page is logged as "ERROR: " and the reason; a body is
// logged (see forLog) and handed to `received`.
engine::Routine download(engine::Behaviour& owner, std::string url, std::function<void(std::string)> received);

}  // namespace game::catalogue
