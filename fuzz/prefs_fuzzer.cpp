// The preference store opening a file it finds in the data folder, damaged
// or not: the input is the store's file and, after it, its write-ahead log.
// The first four bytes (little-endian) say how long the file is; what
// follows it is the log, if anything.
//
// Besides not crashing or throwing: a file the store sets aside is kept
// exactly as it was found, and the store it goes on with keeps a setting
// unless it says it cannot be written.
#include <cstring>
#include <iterator>

#include "engine/prefs/preference_store.h"
#include "fuzz_support.h"

namespace {

using namespace covert_fuzz;

std::vector<uint8_t> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchDir dir;
    if (size < 4) return 0;
    uint32_t length;
    std::memcpy(&length, data, 4);
    std::span<const uint8_t> rest(data + 4, size - 4);
    std::span<const uint8_t> file = rest.first(std::min<size_t>(length, rest.size()));
    std::span<const uint8_t> wal = rest.subspan(file.size());

    dir.clear();
    const fs::path store = dir.path() / "prefs.db";
    writeFile(store, file);
    if (!wal.empty()) writeFile(dir.path() / "prefs.db-wal", wal);

    engine::Log log;
    log.setEchoToStderr(std::getenv("COVERT_FUZZ_LOG") != nullptr);
    {
        engine::SqlitePreferenceStore prefs(store, log);
        prefs.getInt("Cash");
        prefs.hasKey("Levels1");
        prefs.all();
        prefs.setInt("Cash", 1234);
        // A healthy store that cannot be written is read as it is, and says so.
        if (!prefs.readOnly() && prefs.getInt("Cash") != 1234) fail("the store did not keep a setting");
        prefs.deleteKey("Cash");
    }
    std::error_code ec;
    const fs::path aside = dir.path() / "prefs.db.damaged";
    if (fs::exists(aside, ec) && readFile(aside) != std::vector<uint8_t>(file.begin(), file.end()))
        fail("the store set its file aside changed");
    return 0;
}
