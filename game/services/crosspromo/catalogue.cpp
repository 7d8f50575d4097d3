/*
 * Fetches a cross-promotion catalogue and turns its JSON into rows of text. download gets the body
 * and passes it to a callback; parse checks a document in two passes, first for depth and syntax
 * without storing values, then as a tree from which it takes the requested members. Parsing is all
 * or nothing: the first bad entry refuses the whole document with a message that names it.
 * idRefusal judges a single id separately, and parse does not call it.
 */
#include "game/services/crosspromo/catalogue.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/io/json_text.h"
#include "engine/platform/platform.h"
#include "engine/platform/utf8.h"
#include "engine/scene/world.h"
#include "game/menus/settings_values.h"
#include "game/services/ads/ads_mediator.h"
#include "game/state/static_variables.h"
#include "game/state/weapon_stats.h"

namespace game::catalogue {
namespace {

using Json = nlohmann::json;

// Refuses a document nested deeper than kMaxDepth before any value of it is
// built, so a hostile one cannot make the tree that holds it deep.
class DepthCheck : public nlohmann::json_sax<Json> {
public:
    // A callback that returns true lets the parser go on. Plain values add no depth, so they are
    // simply let through.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        error = "not JSON (at byte " + std::to_string(position) + "): " + e.what();
        return false;
    }

    std::string error;

private:
    bool enter() {
        // Counts open arrays and objects: [{}] reaches depth 2. Exactly kMaxDepth levels pass, and
        // one more returns false, which stops the parser.
        if (++m_depth > kMaxDepth) {
            error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
            return false;
        }
        return true;
    }
    bool leave() {
        // Closing a level gives its depth back, so siblings do not add up: [{},{}] also peaks at
        // 2.
        --m_depth;
        return true;
    }
    size_t m_depth = 0;
};

const char* kindOf(const Json& v) {
    // Words a value that has already been refused. Finite numbers and strings do not get this far,
    // which is why a float can be described as not finite.
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_float:
            return "a number that is not finite";
        default:
            return "of another kind";
    }
}

// A string as it is, an integer in decimal, a finite number as JSON writes it.
bool textOf(const Json& v, std::string& out) {
    switch (v.type()) {
        case Json::value_t::string:
            out = v.get<std::string>();
            return true;
        case Json::value_t::number_integer:
            out = std::to_string(v.get<int64_t>());
            return true;
        // Kept apart from the signed case because values above the int64_t maximum fit only in
        // uint64_t.
        case Json::value_t::number_unsigned:
            out = std::to_string(v.get<uint64_t>());
            return true;
        case Json::value_t::number_float:
            if (!std::isfinite(v.get<double>())) return false;
            // Keeps the fraction, so 1.0 becomes "1.0", while the integer 1 and the string "1"
            // both become "1".
            out = v.dump();
            return true;
        default:
            return false;
    }
}

bool digitsOnly(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// Each row holds the values in the order of members, not of the document: for members id and name,
// [{"name":"A","id":7}] gives the row "7", "A". Members not asked for are ignored, and an empty
// array gives no rows and no error.
Parsed parse(std::string_view document, std::span<const std::string_view> members) {
    Parsed result;
    if (result.error = engine::nulByteError(document); !result.error.empty()) return result;
    DepthCheck check;
    if (!Json::sax_parse(document.begin(), document.end(), &check)) {
        result.error = check.error.empty() ? "not JSON" : check.error;
        return result;
    }
    // The last argument turns exceptions off, so a failure comes back as a discarded value, tested
    // next, and not as a throw.
    Json doc = Json::parse(document.begin(), document.end(), nullptr, false);
    if (doc.is_discarded()) {
        result.error = "not JSON";
        return result;
    }
    if (!doc.is_array()) {
        result.error = std::string("not an array but ") + (doc.is_string()   ? "a string"
                                                           : doc.is_number() ? "a number"
                                                                             : kindOf(doc));
        return result;
    }
    // Tested before any row is built; exactly kMaxEntries entries are still accepted.
    if (doc.size() > kMaxEntries) {
        result.error = "holds " + std::to_string(doc.size()) + " entries, more than " + std::to_string(kMaxEntries);
        return result;
    }
    std::vector<std::vector<std::string>> entries;
    for (size_t i = 0; i < doc.size(); ++i) {
        const Json& element = doc[i];
        std::string where = "entry " + std::to_string(i);
        if (!element.is_object()) {
            result.error = where + " is not an object";
            return result;
        }
        std::vector<std::string> row;
        for (std::string_view member : members) {
            auto it = element.find(std::string(member));
            if (it == element.end()) {
                result.error = where + " lacks \"" + std::string(member) + "\"";
                return result;
            }
            std::string text;
            if (!textOf(*it, text)) {
                result.error = where + ": \"" + std::string(member) + "\" is " + kindOf(*it) + ", not text or a number";
                return result;
            }
            row.push_back(std::move(text));
        }
        entries.push_back(std::move(row));
    }
    // Filled in only once every entry has passed, so a refusal halfway leaves no partial rows
    // behind.
    result.entries = std::move(entries);
    return result;
}

// An entry's id also serves as the key of its show counter, so an id equal to one of the game's
// keys would share that key's stored value.
bool isGameKey(std::string_view id) {
    for (const std::string& prefix :
         {StaticVariables::LevelPrefs, StaticVariables::Cash, StaticVariables::CharPrefs, WeaponStats::WeaponPrefs})
        if (id.starts_with(prefix) && digitsOnly(id.substr(prefix.size()))) return true;
    for (std::string_view key :
         {std::string_view("LastWapon"), std::string_view("screen"),
          std::string_view(Ads_Mediator::RateUS_NewShow_Pref), std::string_view("houseAdCounter"),
          std::string_view("HouseAdTottleCount"), std::string_view("Game Type")})
        if (id == key) return true;
    // Settings keys match on the prefix alone, whatever follows it.
    return id.starts_with(GameSettings::kKeyPrefix);
}

std::string idRefusal(std::string_view id) {
    if (id.empty()) return "its id is empty";
    // Read as unsigned so that the bytes of non-ASCII UTF-8 text, 0x80 and above, do not turn
    // negative and pass for control characters.
    for (unsigned char c : id)
        if (c < 0x20 || c == 0x7F) return "its id holds control characters";
    if (isGameKey(id)) return "its id is one of the game's own preference keys";
    return {};
}

std::string forLog(std::string_view body) {
    constexpr size_t kShown = 4096;
    if (body.size() <= kShown) return engine::validUtf8(body);
    // The cut counts bytes and can split a character, so validUtf8 runs after it. A body of 5000
    // bytes logs its first 4096 and then "... (5000 bytes)".
    return engine::validUtf8(body.substr(0, kShown)) + "... (" + std::to_string(body.size()) + " bytes)";
}

// url and received are taken by value so that they live in the routine across the wait. owner is
// only a reference and must still exist when the routine resumes. On failure received is not
// called.
engine::Routine download(engine::Behaviour& owner, std::string url, std::function<void(std::string)> received) {
    auto request = engine::platform(owner.world()).web().get(url);
    co_await request->finished();
    // An error page is no catalogue: a status of 400 or more counts as a
    // failure like a refused connection.
    if (!request->succeeded()) {
        owner.world().log().warning("ERROR: " + request->error());
        co_return;
    }
    // Copied out of the request so that the receiver gets a string of its own.
    std::string text(request->text());
    owner.world().log().info(forLog(text));
    received(std::move(text));
}

}  // namespace game::catalogue
