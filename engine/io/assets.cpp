/*
 * Turns asset names into paths below one root folder and reads JSON documents from there. Template
 * documents are loaded on first request and kept in memory, where setTemplateField can change them
 * for later readers. Rejected names give an empty path, and failed reads return false or null with
 * a reason in the error string, so callers test the result before using it.
 */
#include "engine/io/assets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace engine {

Assets::Assets(std::filesystem::path root) : m_root(std::move(root)) {}

// A name must be a single path component, because scenePath and templatePath append it to a fixed
// folder. Either slash would reach into another folder, and a NUL would cut the path short in
// system calls.
bool Assets::validName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::filesystem::path Assets::scenePath(std::string_view name) const {
    if (!validName(name)) return {};
    return m_root / "scenes" / (std::string(name) + ".json");
}

std::filesystem::path Assets::templatePath(std::string_view name) const {
    if (!validName(name)) return {};
    return m_root / "resources" / (std::string(name) + ".json");
}

// Unlike validName this allows subfolders, as in "sprites/lock.png". An absolute path has to be
// refused because joining it with operator/ would discard the root.
std::filesystem::path Assets::resolve(std::string_view relative) const {
    std::filesystem::path rel(relative);
    if (relative.empty() || rel.is_absolute()) return {};
    // Compares whole components, so "a/../b" is refused while "a/..b" passes.
    for (const auto& part : rel)
        if (part == "..") return {};
    return m_root / rel;
}

bool Assets::exists(std::string_view relative) const {
    std::filesystem::path p = resolve(relative);
    // The error_code overload reports a missing or unreachable file as false instead of throwing.
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

bool Assets::readJson(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
    // Anything that goes wrong while reading a document is the document's
    // fault, not the run's: it becomes a reason naming the file, whatever
    // the library throws (a number beyond double's range is not a parse
    // error to nlohmann, and a folder in place of a file fails only on read).
    try {
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        if (in) buffer << in.rdbuf();
        // Streaming an empty file inserts no characters, which sets the buffer's fail bit, so an
        // empty file is reported here and never reaches the parser.
        if (!in || in.bad() || !buffer) {
            error = file.string() + ": cannot be read";
            return false;
        }
        // Assigned after the whole text has parsed, so a syntax error leaves the caller's document
        // as it was.
        out = nlohmann::json::parse(buffer.str());
    } catch (const nlohmann::json::parse_error& e) {
        error = file.string() + ": not valid JSON: " + e.what();
        return false;
    } catch (const std::exception& e) {
        error = file.string() + ": cannot be read as JSON: " + e.what();
        return false;
    }
    return true;
}

// A kept document is returned without touching the disk, including any changes made by
// setTemplateField. Failures are not kept, so the next call tries the file again.
const nlohmann::json* Assets::templateDocument(std::string_view name, std::string& error) {
    auto it = m_templates.find(name);
    if (it != m_templates.end()) return &it->second;
    std::filesystem::path file = templatePath(name);
    if (file.empty()) {
        error = "\"" + std::string(name) + "\" is not a template name";
        return nullptr;
    }
    std::error_code ec;
    // Checked ahead of readJson so that a missing template gets its own message.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "template \"" + std::string(name) + "\" not found (" + file.string() + ")";
        return nullptr;
    }
    nlohmann::json doc;
    if (!readJson(file, doc, error)) return nullptr;
    return &m_templates.emplace(std::string(name), std::move(doc)).first->second;
}

// Changes the copy in memory, never the file. It sets the field on the first component of the
// given type on the root object, which is the first entry of "objects".
bool Assets::setTemplateField(std::string_view name, std::string_view componentField, nlohmann::json value,
                              std::string& error) {
    const nlohmann::json* doc = templateDocument(name, error);
    if (!doc) return false;
    // The call above has put the document in the map, so this find cannot miss.
    nlohmann::json& d = m_templates.find(name)->second;
    // Splits at the first dot: "Door.speed.max" gives component "Door" and the single key
    // "speed.max", not a nested field.
    size_t dot = componentField.find('.');
    if (dot == std::string_view::npos) {
        error = "expected Component.field, got \"" + std::string(componentField) + "\"";
        return false;
    }
    std::string component(componentField.substr(0, dot));
    std::string field(componentField.substr(dot + 1));
    // contains is false for anything but a JSON object, so the indexing after it cannot throw on a
    // document of another shape.
    if (!d.contains("objects") || !d["objects"].is_array() || d["objects"].empty()) {
        error = "template \"" + std::string(name) + "\" has no root object";
        return false;
    }
    nlohmann::json& root = d["objects"][0];
    // The template is checked only when it is built; until then any entry
    // may have the wrong shape and must not throw here.
    if (root.is_object() && root.contains("components") && root["components"].is_array()) {
        for (auto& c : root["components"]) {
            if (c.is_object() && c.contains("type") && c["type"] == component) {
                // Indexing adds a null "fields" when the component has none, and the assignment
                // below turns that null into an object.
                nlohmann::json& fields = c["fields"];
                if (!fields.is_null() && !fields.is_object()) {
                    error = "template \"" + std::string(name) + "\": " + component + ".fields is not an object";
                    return false;
                }
                fields[field] = std::move(value);
                return true;
            }
        }
    }
    error = "template \"" + std::string(name) + "\" has no " + component + " on its root object";
    return false;
}

// Tries the environment variable, the folder set at build time, then "assets" beside the
// executable. The variable wins without a check that its folder exists; an empty one counts as
// unset.
std::filesystem::path Assets::defaultRoot() {
    if (const char* env = std::getenv("COVERT_ASSETS"); env && *env) return env;
    std::error_code ec;
#ifdef COVERT_DEFAULT_ASSET_DIR
    if (std::filesystem::is_directory(COVERT_DEFAULT_ASSET_DIR, ec)) return COVERT_DEFAULT_ASSET_DIR;
#endif
    char buffer[4096];
    // readlink writes no terminator, so one byte is held back for it; a failure returns -1 and
    // skips this step.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) {
        buffer[n] = '\0';
        std::filesystem::path beside = std::filesystem::path(buffer).parent_path() / "assets";
        if (std::filesystem::is_directory(beside, ec)) return beside;
    }
    // Last resort, relative to the working directory and not checked.
    return "assets";
}

}  // namespace engine
