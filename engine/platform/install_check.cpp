/*
 * Keeps a text file of package names, one a line, and looks names up in it. Both isInstalled() and
 * add() get the path from file() and treat an empty path as having no data folder; nothing is
 * cached between calls.
 */
#include "engine/platform/install_check.h"

#include <fstream>
#include <system_error>

#include "engine/input/input.h"

namespace engine {
namespace {

std::string_view trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    size_t a = s.find_first_not_of(blanks);
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(blanks);
    // For " com.a\r", a is 1 and b is 5, so five characters remain. The "\r" matters because
    // getline strips only the "\n".
    return s.substr(a, b - a + 1);
}

}  // namespace

std::filesystem::path InstallCheck::file() const {
    const auto& dir = m_application.dataDir();
    // Without this test the bare file name would point into the working directory.
    return dir.empty() ? std::filesystem::path() : dir / kFileName;
}

bool InstallCheck::isInstalled(std::string_view package) const {
    package = trim(package);
    // An empty name would otherwise match a blank line.
    if (package.empty()) return false;
    std::filesystem::path path = file();
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // A missing file fails the first read and ends as not installed.
    while (std::getline(in, line))
        if (trim(line) == package) return true;
    return false;
}

bool InstallCheck::add(std::string_view package, std::string& error) {
    if (package.empty() || package.find_first_of(" \t\r\n") != std::string_view::npos) {
        error = "a package name is one word";
        return false;
    }
    std::filesystem::path path = file();
    if (path.empty()) {
        error = "there is no data folder";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // A file edited by hand may lack its last line break.
    bool needsBreak = false;
    // Opened at the end, so tellg() is the size; an empty file has no last byte to look at.
    if (std::ifstream in(path, std::ios::binary | std::ios::ate); in && in.tellg() > 0) {
        in.seekg(-1, std::ios::end);
        needsBreak = in.get() != '\n';
    }
    // Duplicates are not looked for: a second equal line changes no lookup.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (needsBreak) out << '\n';
    out << package << '\n';
    out.flush();
    // Also catches a folder that could not be created above.
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace engine
