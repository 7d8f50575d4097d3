// Cross-promotion catalogues, as a server may send them: the body is read in
// both formats, and every entry of the server format goes through the id
// check and becomes the link a click would open.
//
// Besides not crashing: an accepted document is all of the body (JSON has no
// raw NUL byte, so a body with one is not a catalogue), has no more entries
// than the limit, and a row per entry with every member asked for; an id the
// check lets through is never one of the game's own preference keys.
#include <cstring>

#include "engine/platform/link_handler.h"
#include "fuzz_support.h"
#include "game/services/crosspromo/catalogue.h"
#include "game/services/crosspromo/house_ad_server_data.h"

namespace {

using covert_fuzz::fail;
namespace catalogue = game::catalogue;

constexpr std::string_view kServerMembers[] = {"id", "name", "image_url", "value", "desc"};
constexpr std::string_view kHostMembers[] = {"id_android", "id_ios",        "name", "image_url",
                                             "value_ios",  "value_android", "desc"};

catalogue::Parsed parseChecked(std::string_view body, std::span<const std::string_view> members) {
    catalogue::Parsed parsed = catalogue::parse(body, members);
    if (!parsed.ok()) {
        if (!parsed.entries.empty()) fail("a refused catalogue kept entries");
        return parsed;
    }
    if (body.find('\0') != std::string_view::npos) fail("a body with a NUL byte was accepted as a catalogue");
    if (parsed.entries.size() > catalogue::kMaxEntries) fail("more entries than the limit were accepted");
    for (const auto& row : parsed.entries)
        if (row.size() != members.size()) fail("an entry's row lacks members");
    return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    catalogue::forLog(body);

    catalogue::Parsed server = parseChecked(body, kServerMembers);
    for (const auto& row : server.entries) {
        const std::string& id = row[0];
        catalogue::forLog(row[2]);
        if (!catalogue::idRefusal(id).empty()) continue;
        if (catalogue::isGameKey(id)) fail("the id check let a preference key of the game through");
        engine::LinkHandler::refusal(game::houseAdLink(id));
    }
    parseChecked(body, kHostMembers);
    return 0;
}
