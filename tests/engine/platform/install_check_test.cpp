/*
 * Checks how installed packages are looked up in a plain text list, one package to a line, in the
 * data folder. The fixture only picks a folder name; a test creates the folder by writing a list
 * and points the world at it.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/platform/platform.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;

class InstallCheckTest : public covert_test::WorldFixture {
protected:
    InstallCheckTest() {
        // The folder is not created here, so a test can also run without one.
        dir = fs::temp_directory_path() / ("covert-installs-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        makeWorld();
    }
    ~InstallCheckTest() override { fs::remove_all(dir); }
    engine::InstallCheck& installs() { return engine::platform(*world).installs(); }
    void writeList(const std::string& text) {
        fs::create_directories(dir);
        // Binary mode keeps the line breaks exactly as the test spells them.
        std::ofstream(dir / "installed-apps.txt", std::ios::binary) << text;
    }
    fs::path dir;
};

TEST_F(InstallCheckTest, APackageIsInstalledWhenItIsALineOfTheList) {
    world->application().setDataDir(dir);
    // Spaces, a tab and a carriage return around a name are ignored. The blank line does not make
    // the empty name count as installed.
    writeList("com.example.one\n  com.example.two\t\r\n\ncom.example.three");  // no final line break
    struct Case {
        const char* package;
        bool installed;
    } cases[] = {
        {"com.example.one", true}, {"com.example.two", true},   {"com.example.three", true},
        {"com.example", false},  // a prefix of a line is not the line
        {"example.one", false},    {"com.example.four", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(installs().isInstalled(c.package), c.installed) << c.package;
}

TEST_F(InstallCheckTest, NothingIsInstalledWithoutAListOrAFolder) {
    EXPECT_FALSE(installs().isInstalled("com.example.one"));
    world->application().setDataDir(dir);
    // Now a folder is set, but it does not exist on disk.
    EXPECT_FALSE(installs().isInstalled("com.example.one"));
}

// The list ends without a line break, so plain appending would join both names into
// "com.example.onecom.example.two" and neither would be found. A name with a space or an empty
// name is refused.
TEST_F(InstallCheckTest, AddedPackagesCountAtOnceEvenAfterAHandEditedLastLine) {
    world->application().setDataDir(dir);
    writeList("com.example.one");
    std::string error;
    ASSERT_TRUE(installs().add("com.example.two", error)) << error;
    EXPECT_TRUE(installs().isInstalled("com.example.one"));
    EXPECT_TRUE(installs().isInstalled("com.example.two"));
    EXPECT_FALSE(installs().add("two words", error));
    EXPECT_FALSE(installs().add("", error));
}

}  // namespace
