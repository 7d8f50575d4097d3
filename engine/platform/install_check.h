// Which other apps are installed, for the cross-promotion's "skip what the
// player already has". The desktop has no package manager to ask: a package
// counts as installed when its name is a line of `installed-apps.txt` in the
// data folder (surrounding blanks ignored). Scripts add lines with
// `installed PACKAGE`.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Application;

class InstallCheck {
public:
    static constexpr const char* kFileName = "installed-apps.txt";

    explicit InstallCheck(const Application& application) : m_application(application) {}

    // Reads the file every time, so a change made while the game runs counts.
    // No data folder or no file: nothing is installed.
    bool isInstalled(std::string_view package) const;
    // Appends a line; false with the reason when the name cannot be a line
    // (empty, blanks or line breaks in it) or the file cannot be written.
    bool add(std::string_view package, std::string& error);

    std::filesystem::path file() const;

private:
    const Application& m_application;
};

}  // namespace engine
