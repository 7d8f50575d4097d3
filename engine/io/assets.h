// Assets: the folder that holds scenes (scenes/NAME.json), templates
// (resources/NAME.json), pictures and sounds. Scene and template files are
// parsed once and kept; a template can be changed before it is instantiated
// (automation scripts configure services this way).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Assets {
public:
    explicit Assets(std::filesystem::path root);

    const std::filesystem::path& root() const { return m_root; }

    // A name is a plain file stem: no folders, no "..". Empty when it is not.
    std::filesystem::path scenePath(std::string_view name) const;
    std::filesystem::path templatePath(std::string_view name) const;
    // An asset path below the root (e.g. "sprites/lock.png"); empty when it
    // would leave the root.
    std::filesystem::path resolve(std::string_view relative) const;
    bool exists(std::string_view relative) const;

    // The parsed template, with any overrides applied; nullptr and a reason
    // when it does not exist or does not parse.
    const nlohmann::json* templateDocument(std::string_view name, std::string& error);
    // Sets `Component.field` (a field of the first component of that type on
    // the template's root object) to `value` for later instantiations.
    // `value` is moved in: copying a json value recurses once per level of
    // nesting, which a hostile value can make deep enough to overflow.
    bool setTemplateField(std::string_view name, std::string_view componentField, nlohmann::json value,
                          std::string& error);

    // Reads and parses a JSON file; false with a reason (naming the file).
    static bool readJson(const std::filesystem::path& file, nlohmann::json& out, std::string& error);

    // The asset folder: COVERT_ASSETS when set, else the one the build was
    // made from, else "assets" beside the executable.
    static std::filesystem::path defaultRoot();

private:
    static bool validName(std::string_view name);
    std::filesystem::path m_root;
    std::map<std::string, nlohmann::json, std::less<>> m_templates;
};

}  // namespace engine
