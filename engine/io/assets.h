// Assets: the folder that holds scenes (scenes/NAME.json), templates
// (resources/NAME.json), pictures and sounds. Scene and template files are
// parsed once and kept; a template can be changed before it is instantiated
// (automation scripts configure services this way).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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

    // Sets `Component.field` of the object at `objectPath` ("/Root/Child",
    // names from the file's roots) of scene `scene` to `value` for every
    // later load of that scene: the value is written into the document
    // before it is built, so the object starts with it as if the file held
    // it. False with a reason when the scene, the object or the component
    // is not there.
    bool setSceneField(std::string_view scene, std::string_view objectPath, std::string_view componentField,
                       nlohmann::json value, std::string& error);
    // Writes the fields set by setSceneField into a freshly read document.
    void applySceneFields(std::string_view scene, nlohmann::json& document) const;

    // Reads and parses a JSON file; false with a reason (naming the file).
    static bool readJson(const std::filesystem::path& file, nlohmann::json& out, std::string& error);

    // The asset folder: COVERT_ASSETS when set, else the one the build was
    // made from, else "assets" beside the executable.
    static std::filesystem::path defaultRoot();

private:
    static bool validName(std::string_view name);
    std::filesystem::path m_root;
    std::map<std::string, nlohmann::json, std::less<>> m_templates;
    struct SceneField {
        std::string objectPath, component, field;
        nlohmann::json value;
    };
    std::map<std::string, std::vector<SceneField>, std::less<>> m_sceneFields;
};

}  // namespace engine
