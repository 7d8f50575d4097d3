/*
 * Checks the stores that keep named integers, one in memory and one in a SQLite file. A
 * parameterised suite holds both to the same contract; the rest puts the file-backed store through
 * damaged files, locks, failed writes, a killed process and folders it may not write. The pattern
 * is to prepare a file, open a store on it in an inner scope, and then look at the log, the values
 * and the files left on disk. Tests that restrict or kill a process do so in a forked child that
 * reports back through a pipe. The end of the file covers how the default data folder is chosen
 * from the environment.
 */
#include "engine/prefs/preference_store.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>

#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::MemoryPreferenceStore;
using engine::PreferenceStore;
using engine::SqlitePreferenceStore;

// A folder of its own for each test, so files from one never meet another.
class TempFolder {
public:
    // The process id separates test processes and the counter separates folders within one.
    // Removing the path first clears leftovers of an earlier process that had the same id.
    TempFolder() {
        static std::atomic<int> counter{0};
        m_path = fs::path(::testing::TempDir()) /
                 ("covert-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempFolder() {
        // The error_code form is used because an exception must not leave a destructor. A folder
        // that cannot be removed is simply left.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    // A copy would delete the folder while the other object still used it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

struct QuietLog : Log {
    QuietLog() { setEchoToStderr(false); }
    // Picks out the Error entries, so tests can demand an exact number of errors without counting
    // warnings or notes.
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const engine::LogEntry& entry : entries())
            if (entry.level == LogLevel::Error) texts.push_back(entry.text);
        return texts;
    }
};

// Gives an empty string for a file that cannot be opened, so it does not tell a missing file from
// an empty one.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The parent folder has to exist, because a stream does not create
// folders.
void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The standard fixes what mt19937 yields for a seed, so the same size and seed give the same bytes
// again. Tests use this to rebuild the expected content instead of keeping it.
std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(random() & 0xFF);
    return bytes;
}

// Writes a database the way another program would, bypassing the store.
void makeDatabase(const fs::path& path, const char* sql) {
    // Returns void because the ASSERT macros return from the function without a value.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // The message is copied before SQLite frees it, and the connection is closed before the
    // assertion, so a failing statement does not leave the file open.
    std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// What a path holds, to show a moved file or folder is kept unchanged.
std::string contentsOf(const fs::path& path) {
    // A folder becomes one line, such as "folder: keep-me.txt=user data". Names are sorted because
    // a directory is listed in no particular order. Subfolders are not descended into.
    if (!fs::is_directory(path)) return readBytes(path);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string listing = "folder:";
    for (const std::string& name : names) listing += " " + name + "=" + readBytes(path / name);
    return listing;
}

// Looks for the marker anywhere in the name, so numbered names and a moved "-wal" file are found
// as well.
std::vector<fs::path> damagedFilesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".damaged") != std::string::npos) found.push_back(entry.path());
    return found;
}

// Keys that break a store which splices keys into SQL, treats them as C
// strings, folds case or trims them.
const std::vector<std::pair<std::string, int>>& trickyKeys() {
    // Each key has a value of its own, so two keys that a store runs together show up as a wrong
    // value. Keys with a zero byte are built with an explicit length, since the string would
    // otherwise end at that byte: "nul\0inside" needs its 10.
    static const std::vector<std::pair<std::string, int>> keys = {
        {"plain", 1},
        {"", 2},
        {"it's", 3},
        {"say \"hi\"", 4},
        {"a;b", 5},
        {"'; DROP TABLE prefs; --", 6},
        {"\" OR 1=1 --", 7},
        {"Plain", 8},
        {"plain ", 9},
        {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", 10},
        {std::string("nul\0inside", 10), 11},
        {std::string("nul\0", 4), 12},
        {std::string(100'000, 'k'), 13},
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"zero", 0},
    };
    return keys;
}

// ---------------------------------------------------------------------------
// The contract both stores share.

struct StoreKind {
    // Describes one store to run the contract against. The log is passed by reference and must
    // outlive the store that is made.
    const char* name;
    std::function<std::unique_ptr<PreferenceStore>(const fs::path& folder, Log& log)> make;
};

// Lets GoogleTest show the name of the parameter in its messages instead of the raw bytes of the
// struct.
void PrintTo(const StoreKind& kind, std::ostream* out) { *out << kind.name; }

class PreferenceStoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { store = GetParam().make(folder.path(), log); }
    // Applies to each test of the suite: ordinary use, odd keys included, must not log an error.
    void TearDown() override { EXPECT_EQ(log.errors(), std::vector<std::string>{}); }

    // Declared in this order so that the store is destroyed first, then the log it writes to, then
    // the folder its file is in.
    TempFolder folder;
    QuietLog log;
    std::unique_ptr<PreferenceStore> store;
};

TEST_P(PreferenceStoreContract, TrickyKeysRoundTrip) {
    // All keys are written before the first is read, so a key that overwrites a similar one, such
    // as "Plain" and "plain", is noticed.
    for (const auto& [key, value] : trickyKeys()) store->setInt(key, value);

    for (const auto& [key, value] : trickyKeys()) {
        EXPECT_TRUE(store->hasKey(key)) << key.substr(0, 40);
        // The key is cut to 40 characters in messages because one of them is 100,000 long.
        EXPECT_EQ(store->getInt(key, -99), value) << key.substr(0, 40);
    }
    // The map puts the keys in byte order, and all() has to match that order: the empty key first,
    // and "Plain" before "plain".
    std::map<std::string, int> expected(trickyKeys().begin(), trickyKeys().end());
    EXPECT_EQ(store->all(), (std::vector<std::pair<std::string, int>>(expected.begin(), expected.end())));
}

TEST_P(PreferenceStoreContract, MissingKeysSetOverwriteAndDelete) {
    EXPECT_EQ(store->getInt("missing"), 0);
    EXPECT_EQ(store->getInt("missing", 42), 42);
    EXPECT_FALSE(store->hasKey("missing"));
    // Deleting a key that is not there must do nothing and, through TearDown, must log nothing.
    store->deleteKey("missing");

    store->setInt("level", 3);
    store->setInt("level", 7);
    EXPECT_EQ(store->getInt("level", 0), 7);
    // Writing the same key again replaces its value and does not add a second row.
    EXPECT_EQ(store->all().size(), 1u);

    store->deleteKey("level");
    EXPECT_FALSE(store->hasKey("level"));
    EXPECT_EQ(store->getInt("level", -1), -1);
    EXPECT_TRUE(store->all().empty());
}

TEST_P(PreferenceStoreContract, EmptyViewWithoutDataIsTheEmptyKey) {
    // This view has a null data pointer, unlike "". SQLite takes a null text pointer as NULL, so a
    // store that passed it straight on would not find the key under "".
    store->setInt(std::string_view{}, 5);
    EXPECT_EQ(store->getInt(""), 5);
    EXPECT_TRUE(store->hasKey(std::string_view{}));
    ASSERT_EQ(store->all().size(), 1u);
    EXPECT_EQ(store->all()[0].first, "");
}

// Runs the contract once for each store. The memory store ignores folder and log, and the last
// argument makes the names end in Memory or Sqlite instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Stores, PreferenceStoreContract,
    ::testing::Values(StoreKind{"Memory",
                                [](const fs::path&, Log&) -> std::unique_ptr<PreferenceStore> {
                                    return std::make_unique<MemoryPreferenceStore>();
                                }},
                      StoreKind{"Sqlite",
                                [](const fs::path& folder, Log& log) -> std::unique_ptr<PreferenceStore> {
                                    return std::make_unique<SqlitePreferenceStore>(folder / "prefs.db", log);
                                }}),
    [](const ::testing::TestParamInfo<StoreKind>& kind) { return std::string(kind.param.name); });

// ---------------------------------------------------------------------------
// The file-backed store.

class SqlitePreferenceStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    QuietLog log;
    // The "nested" folder does not exist at first, so opening a store here also requires it to
    // create the parent. Tests that write the file themselves must create the folder. It has to be
    // declared after folder, which it is computed from.
    fs::path file = folder.path() / "nested" / "prefs.db";
};

TEST_F(SqlitePreferenceStoreTest, FreshStoreReadsWhatAnotherWrote) {
    {
        SqlitePreferenceStore writer(file, log);
        for (const auto& [key, value] : trickyKeys()) writer.setInt(key, value);

        // Opened while the writer still is, so it shows that values reach the file when setInt
        // returns and not when the store closes.
        SqlitePreferenceStore whileOpen(file, log);
        EXPECT_EQ(whileOpen.getInt("'; DROP TABLE prefs; --"), 6);
        EXPECT_EQ(whileOpen.all(), writer.all());
    }
    // Both earlier stores are closed by now, so these values can come only from the file.
    SqlitePreferenceStore later(file, log);
    std::map<std::string, int> expected(trickyKeys().begin(), trickyKeys().end());
    EXPECT_EQ(later.all(), (std::vector<std::pair<std::string, int>>(expected.begin(), expected.end())));
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
}

// One way a file can be unusable: make puts it at the given path, and movedAside says whether the
// store should set it aside or can take it as it is.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool movedAside;
};

void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

// Holds no members because each test makes its own folder and log in its body.
class DamagedStoreTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideKeptAndReplaced) {
    TempFolder folder;
    QuietLog log;
    fs::path file = folder.path() / "prefs.db";
    GetParam().make(file);
    // Taken before the store opens the file, so that any change made while examining it would show
    // in the moved copy.
    std::string before = contentsOf(file);

    {
        // The scope closes the store before the files are inspected. Inside it the replacement
        // must be empty and must work at once.
        SqlitePreferenceStore store(file, log);
        EXPECT_TRUE(store.all().empty());
        store.setInt("volume", 80);
        EXPECT_EQ(store.getInt("volume"), 80);
    }

    fs::path moved = file.string() + ".damaged";
    if (GetParam().movedAside) {
        ASSERT_TRUE(fs::exists(moved));
        // Compared inside EXPECT_TRUE so that a failure does not print kilobytes of binary data.
        EXPECT_TRUE(contentsOf(moved) == before) << "the moved file was changed";
        std::vector<std::string> errors = log.errors();
        // One error for one incident, and it must name the new place so that a user can find the
        // old data.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(moved.string()), std::string::npos) << errors[0];
    } else {
        EXPECT_EQ(damagedFilesIn(folder.path()), std::vector<fs::path>{});
        EXPECT_EQ(log.errors(), std::vector<std::string>{});
    }

    // The replacement is a healthy store: it opens again without complaint.
    log.clear();
    // The log was cleared, so any error now comes from reopening. The final count shows that the
    // replacement was not itself moved aside.
    SqlitePreferenceStore reopened(file, log);
    EXPECT_EQ(reopened.getInt("volume"), 80);
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
    EXPECT_EQ(damagedFilesIn(folder.path()).size(), GetParam().movedAside ? 1u : 0u);
}

// The rows go from bytes that are no database, through cut-off databases, to sound databases of
// the wrong shape and a folder. The empty file is the exception: SQLite reads zero bytes as a new,
// empty database, so nothing is lost and nothing is moved.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStoreTest,
    ::testing::Values(DamageCase{"GarbageBytes", [](const fs::path& file) { writeBytes(file, randomBytes(8192, 1)); },
                                 true},
                      DamageCase{"TruncatedDatabase",
                                 [](const fs::path& file) {
                                     // 2000 rows fill many pages. Cutting the file in half leaves
                                     // a sound header that promises pages which are gone, so
                                     // checking the header alone would not notice.
                                     makeDatabase(file,
                                                  "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                                                  "WITH RECURSIVE n(i) AS"
                                                  " (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                                                  "INSERT INTO prefs SELECT 'setting-number-' || i, i FROM n;");
                                     fs::resize_file(file, fs::file_size(file) / 2);
                                 },
                                 true},
                      DamageCase{"HeaderOnly",
                                 [](const fs::path& file) {
                                     makeDatabase(file,
                                                  "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);");
                                     // An SQLite header takes 100 bytes. The first 60 still begin
                                     // with the right signature but do not make a complete header.
                                     fs::resize_file(file, 60);
                                 },
                                 true},
                      DamageCase{"WrongColumns",
                                 [](const fs::path& file) {
                                     // The table has the expected name but other columns, so
                                     // looking for the name is not enough.
                                     makeDatabase(file,
                                                  "CREATE TABLE prefs(name TEXT, value TEXT);"
                                                  "INSERT INTO prefs VALUES('a', 'b');");
                                 },
                                 true},
                      DamageCase{"SomeoneElsesDatabase",
                                 [](const fs::path& file) {
                                     // A sound database without a prefs table belongs to something
                                     // else. Adding a table to it would alter foreign data, so it
                                     // too is set aside whole.
                                     makeDatabase(file, "CREATE TABLE scores(player TEXT, points INTEGER);");
                                 },
                                 true},
                      DamageCase{"FolderInItsPlace",
                                 [](const fs::path& file) {
                                     // Moving must work for a folder as well, with the file inside
                                     // it kept.
                                     fs::create_directories(file);
                                     writeBytes(file / "keep-me.txt", "user data");
                                 },
                                 true},
                      DamageCase{"EmptyFile", [](const fs::path& file) { writeBytes(file, ""); }, false}),
    [](const ::testing::TestParamInfo<DamageCase>& damage) { return std::string(damage.param.name); });

TEST_F(SqlitePreferenceStoreTest, RepeatedDamageTakesTheNextFreeNameAndBringsTheLogAlong) {
    fs::create_directories(file.parent_path());
    // The first name has no number and the second has 2, so there is no ".damaged.1".
    const std::vector<std::string> suffixes = {".damaged", ".damaged.2", ".damaged.3"};
    for (size_t i = 0; i < suffixes.size(); ++i) {
        // Each round overwrites the healthy replacement that the last round left, since that store
        // was closed at the end of the loop body. Different seeds tell the three files apart
        // later.
        writeBytes(file, randomBytes(4096, unsigned(10 + i)));
        // SQLite keeps recent changes in a "-wal" file beside the database. It has to move along,
        // or it would be left next to a new database it does not belong to.
        writeBytes(file.string() + "-wal", randomBytes(1000, unsigned(20 + i)));
        SqlitePreferenceStore store(file, log);
        EXPECT_TRUE(store.all().empty());
    }
    for (size_t i = 0; i < suffixes.size(); ++i) {
        fs::path moved = file.string() + suffixes[i];
        EXPECT_TRUE(readBytes(moved) == randomBytes(4096, unsigned(10 + i))) << moved;
        EXPECT_TRUE(readBytes(moved.string() + "-wal") == randomBytes(1000, unsigned(20 + i))) << moved;
    }
    // One error per round: the moved "-wal" file is not reported separately.
    EXPECT_EQ(log.errors().size(), suffixes.size());
}

TEST_F(SqlitePreferenceStoreTest, ThrowsOnlyWhenNoStoreCanBeMadeAtAll) {
    // A plain file stands where the parent folder should be, so the folder cannot be created and
    // there is no place for a database.
    writeBytes(folder.path() / "nested", "a file where the folder should be");
    EXPECT_THROW(SqlitePreferenceStore(file, log), std::runtime_error);
    // The obstacle is not the store's own file, so it is neither moved nor changed.
    EXPECT_EQ(readBytes(folder.path() / "nested"), "a file where the folder should be");
}

TEST_F(SqlitePreferenceStoreTest, HandEditedValuesThatAreNotIntsReadAsAbsent) {
    fs::create_directories(file.parent_path());
    // The column type does not force integers in SQLite: 'loud' stays text and 1.5 stays a real
    // number. The other two lie just outside an int. Cut to 32 bits, 4294967297 would read as 1
    // and -2147483649 as 2147483647, so a plain cast would invent believable values.
    makeDatabase(file,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                 "INSERT INTO prefs VALUES('text', 'loud'), ('real', 1.5), ('huge', 4294967297),"
                 "('tiny', -2147483649), ('fine', 12);");
    SqlitePreferenceStore store(file, log);
    for (const char* key : {"text", "real", "huge", "tiny"}) {
        EXPECT_FALSE(store.hasKey(key)) << key;
        EXPECT_EQ(store.getInt(key, -5), -5) << key;
    }
    EXPECT_EQ(store.all(), (std::vector<std::pair<std::string, int>>{{"fine", 12}}));
    // An unreadable row does not block its key: setting it replaces the bad value.
    store.setInt("huge", 1);
    EXPECT_EQ(store.getInt("huge"), 1);
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
}

TEST_F(SqlitePreferenceStoreTest, StoreLockedByAnotherProgramIsLeftAloneAndTheRunKeepsWorking) {
    {
        SqlitePreferenceStore store(file, log);
        store.setInt("kept", 1);
    }
    // A second connection plays the other program. In write-ahead mode BEGIN EXCLUSIVE alone would
    // still let others read, so the locking mode is set too, which shuts them out entirely.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        // A lock is not damage, so the file must stay where it is. The constructor reports one
        // error, and the store still remembers values for this run.
        SqlitePreferenceStore store(file, log);
        EXPECT_EQ(log.errors().size(), 1u);
        store.setInt("this-run", 2);
        EXPECT_EQ(store.getInt("this-run"), 2);
    }
    // Closing the connection drops its open transaction and releases the lock.
    sqlite3_close(holder);

    log.clear();
    // "kept" is back and "this-run" is absent: what was set during the lock lived only as long as
    // that store object.
    SqlitePreferenceStore after(file, log);
    EXPECT_EQ(after.all(), (std::vector<std::pair<std::string, int>>{{"kept", 1}}));
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
    EXPECT_EQ(damagedFilesIn(file.parent_path()), std::vector<fs::path>{});
}

// Caps how large this process may grow any file, as a full disk would.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes) {
        // The limit belongs to the whole process, so both the old limit and the old signal handler
        // are saved to be put back.
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // makes the write fail with an error the store can handle. This comes before the limit is
        // lowered so that no write is caught in between.
        m_savedHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit capped = m_saved;
        // Only the soft limit changes. The hard one stays, so the destructor can raise the limit
        // again without special rights.
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap() {
        // Undone in reverse: the limit goes first, while the signal is still ignored.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        signal(SIGXFSZ, m_savedHandler);
    }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit m_saved{};
    sighandler_t m_savedHandler = SIG_DFL;
};

TEST_F(SqlitePreferenceStoreTest, FailedWriteIsLoggedWithItsKeyAndTheStoreCarriesOn) {
    SqlitePreferenceStore store(file, log);
    store.setInt("before", 1);
    std::string bigKey = "too-big-" + std::string(200'000, 'x');
    {
        // The cap is measured from the larger of the two files and leaves 64 KiB to grow. The
        // 200,000-character key cannot fit in that, while the small write after it can. The "-wal"
        // file exists because the store is still open.
        uintmax_t largest = std::max(fs::file_size(file), fs::file_size(file.string() + "-wal"));
        FileSizeCap cap(largest + 64 * 1024);
        store.setInt(bigKey, 2);
        // The value must not be served from memory when it did not reach the file.
        EXPECT_EQ(store.getInt(bigKey, -1), -1);
        // The failed write must not leave the store stuck: a small one right after it succeeds
        // under the same cap.
        store.setInt("during", 3);
    }
    store.setInt("after", 4);

    std::vector<std::string> errors = log.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'too-big-xxx"), std::string::npos) << errors[0].substr(0, 300);
    // The key alone has 200,008 characters, so the message has to show a shortened form of it.
    EXPECT_LT(errors[0].size(), 1000u);
    EXPECT_EQ(store.all(), (std::vector<std::pair<std::string, int>>{{"after", 4}, {"before", 1}, {"during", 3}}));
}

TEST_F(SqlitePreferenceStoreTest, EveryReturnedWriteSurvivesSigkill) {
    // Enough finished writes to make the kill land in the middle of steady work.
    constexpr int kKillAfter = 60;
    auto keyFor = [](int i) { return "write-" + std::to_string(i); };
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe exits from here: the child must not run the
        // parent's test teardown or flush its buffers.
        close(fds[0]);
        // An exception must not climb out of the child into the test framework, which would carry
        // on there as a second test run.
        try {
            // A log of the child's own; the parent's copy of the fixture is left alone.
            QuietLog childLog;
            SqlitePreferenceStore store(file, childLog);
            for (int i = 1; i < 1'000'000; ++i) {
                store.setInt(keyFor(i), i);
                // The number is sent after setInt has returned, so each number in the pipe stands
                // for a write the store had declared done.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
            }
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }
    // The parent must give up its writing end, or read would never see the end of the pipe once
    // the child is dead.
    close(fds[1]);
    int reported = 0;
    int count = 0;
    while (reported < kKillAfter && read(fds[0], &count, sizeof count) == sizeof count) reported = count;
    kill(child, SIGKILL);
    int status = 0;
    // Waiting first makes sure that the child is gone and its end of the pipe closed, so the
    // reading loop below drains what is left and then stops.
    waitpid(child, &status, 0);
    // Writes that returned just before the signal landed are still in the pipe.
    while (read(fds[0], &count, sizeof count) == sizeof count) reported = count;
    close(fds[0]);
    // Tells a real kill from an early exit: codes 2, 3 and 0 would mean that the child stopped by
    // itself and the test proved nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own, status " << status;
    ASSERT_GE(reported, kKillAfter);

    // Opening the store here also has to recover whatever the killed process left beside the
    // database.
    SqlitePreferenceStore store(file, log);
    std::vector<int> lost;
    // Checks exactly the reported writes. One more may have been stored just before its number was
    // sent, which is allowed and not examined.
    for (int i = 1; i <= reported; ++i)
        if (store.getInt(keyFor(i), -1) != i) lost.push_back(i);
    EXPECT_EQ(lost, std::vector<int>{}) << "of " << reported << " reported writes";
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
    EXPECT_EQ(damagedFilesIn(file.parent_path()), std::vector<fs::path>{});
}

// How a child process is kept from writing a folder. Root passes over file
// modes, and tests often run as root, so the child gives that up first.
enum class Restriction { AsUnprivilegedUser, ReadOnlyMount };

// Serves as both user and group id, and as the owner the test gives to the files.
constexpr uid_t kNobody = 65534;

// Sets up the calling (child) process; empty on success, else why not.
std::string restrict(Restriction how, const fs::path& folder) {
    if (how == Restriction::ReadOnlyMount) {
        // A mount namespace of its own, so nothing outside the child sees it.
        if (unshare(CLONE_NEWNS) != 0) return "cannot make a mount namespace";
        // Mounts may be shared between namespaces, so they are made private first. Otherwise the
        // read-only mount could spread back to the machine.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "cannot make mounts private";
        // Binding the folder onto itself makes it a mount that can have flags of its own. It takes
        // a second call to make it read-only, because the flag is not applied by the first bind.
        if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return "cannot mount the folder read-only";
        return {};
    }
    // Without root rights the file modes already apply, so there is nothing to give up.
    if (geteuid() != 0) return {};
    // Groups come before the user, because a process that is no longer root may not change its
    // groups. All three ids are set, so the process cannot switch back.
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0)
        return "cannot become an unprivileged user";
    return {};
}

// Runs `body` in a child process restricted as `how` says and returns its
// report, or "skip: WHY" when the machine does not allow the restriction.
std::string inRestrictedChild(Restriction how, const fs::path& folder, const std::function<std::string()>& body) {
    // The two ends carry the report from child to parent. Failed expectations in a child would not
    // reach the parent's test, so a body returns text and the caller checks it.
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        close(fds[0]);
        std::string report;
        try {
            std::string refused = restrict(how, folder);
            // The body runs only when the restriction took hold; otherwise it would test an
            // unrestricted folder and pass or fail for the wrong reason.
            report = refused.empty() ? body() : "skip: " + refused;
        } catch (const std::exception& e) {
            report = std::string("threw: ") + e.what();
        }
        // A write to a pipe may take only part of the text, so it goes on from where the last one
        // stopped.
        for (size_t done = 0; done < report.size();) {
            ssize_t n = write(fds[1], report.data() + done, report.size() - done);
            if (n <= 0) _exit(2);
            done += size_t(n);
        }
        // Leaves without running destructors or exit handlers, so the child does not delete the
        // parent's test folder.
        _exit(0);
    }
    close(fds[1]);
    std::string report;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) report.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    // Comes after reading to the end. A report larger than the pipe's buffer would otherwise block
    // the child while the parent waited for it to exit.
    waitpid(child, &status, 0);
    return report;
}

TEST_F(SqlitePreferenceStoreTest, AHealthyStoreThatCannotBeWrittenKeepsTheProgressReadable) {
    struct Case {
        const char* name;
        Restriction how;
        // Takes the path of the database and sets the modes from outside, before the child starts.
        // Null for the mount, which the child makes for itself.
        std::function<void(const fs::path& file)> restrictFiles;  // and undo with the same call on false
        const char* reason;
    };
    // Returns a function that keeps the mode by value, since it is called after this one has
    // ended. The next helper does the same for the folder around the file.
    auto fileMode = [](fs::perms perms) { return [perms](const fs::path& file) { fs::permissions(file, perms); }; };
    auto folderMode = [](fs::perms perms) {
        return [perms](const fs::path& file) { fs::permissions(file.parent_path(), perms); };
    };
    using P = fs::perms;
    const fs::perms readOnly = P::owner_read | P::group_read | P::others_read;
    // The execute bits stay, giving 0555: without them the child could not reach the file inside
    // the folder, and the test would be about a missing file.
    const fs::perms folderReadOnly = readOnly | P::owner_exec | P::group_exec | P::others_exec;
    const Case cases[] = {
        {"file mode 0444", Restriction::AsUnprivilegedUser, fileMode(readOnly), "the file is read-only"},
        {"folder mode 0555", Restriction::AsUnprivilegedUser, folderMode(folderReadOnly), "its folder is read-only"},
        {"read-only mount", Restriction::ReadOnlyMount, nullptr, "it is on a read-only file system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from an empty place. This relies on the modes being restored further
        // down.
        fs::remove_all(file.parent_path());
        {
            SqlitePreferenceStore store(file, log);
            store.setInt("Cash", 500);
            store.setInt("Levels", 3);
        }
        // Taken once the store is closed, when SQLite has folded its "-wal" file into the main
        // one, so these bytes hold all the progress.
        std::string before = readBytes(file);
        // As root, the files are handed to the user the child becomes. In the first row the folder
        // then stays writable for the child, leaving the file's mode as the single obstacle.
        if (geteuid() == 0) {
            for (const fs::path& p : {file.parent_path(), file}) ASSERT_EQ(chown(p.c_str(), kNobody, kNobody), 0);
        }
        if (c.restrictFiles) c.restrictFiles(file);

        std::string report = inRestrictedChild(c.how, file.parent_path(), [&] {
            QuietLog childLog;
            SqlitePreferenceStore store(file, childLog);
            std::string r = "readOnly=" + std::to_string(store.readOnly()) +
                            " Cash=" + std::to_string(store.getInt("Cash")) +
                            " Levels=" + std::to_string(store.getInt("Levels"));
            // Tries to change a stored value. The next reading must still be 500, so a read-only
            // store shows what is on disk and not a change it could not save.
            store.setInt("Cash", 1);
            r += " then Cash=" + std::to_string(store.getInt("Cash"));
            for (const std::string& e : childLog.errors()) r += "\n" + e;
            return r;
        });
        // Restored before any check and before the skip, so that the next row and the folder's
        // destructor can remove the files.
        fs::permissions(file.parent_path(),
                        P::owner_all | P::group_read | P::group_exec | P::others_read | P::others_exec);
        fs::permissions(file, P::owner_read | P::owner_write | P::group_read | P::others_read);
        if (report.starts_with("skip: ")) {
            // Moves on to the next row instead of skipping the test, since a machine that refuses
            // mounts can still check the file modes.
            std::cout << "[ SKIPPED  ] " << c.name << ": " << report << "\n";
            continue;
        }

        // The flag prints as 1 when the store is read-only. Both values are read from the file,
        // and the line break shows that at least one error follows.
        EXPECT_TRUE(report.starts_with("readOnly=1 Cash=500 Levels=3 then Cash=500\n")) << report;
        EXPECT_NE(report.find("\npreferences: " + file.string() + " cannot be written (" + c.reason +
                              "); the progress in it is read as stored, and changes in this run will not be saved"),
                  std::string::npos)
            << report;
        // The attempted write is reported separately, with its key, besides the message from
        // opening the store.
        EXPECT_NE(report.find("\npreferences: could not write 'Cash' in " + file.string()), std::string::npos)
            << report;
        // Being unable to write must not be confused with damage, or sound progress would be moved
        // aside and lost from view.
        EXPECT_EQ(report.find("damaged"), std::string::npos) << report;
        EXPECT_TRUE(readBytes(file) == before) << "the store's file was changed";
        EXPECT_EQ(damagedFilesIn(file.parent_path()), std::vector<fs::path>{});
        log.clear();
        // With the modes back to normal, the same file opens with both values and without an
        // error.
        SqlitePreferenceStore reopened(file, log);
        EXPECT_EQ(reopened.all(), (std::vector<std::pair<std::string, int>>{{"Cash", 500}, {"Levels", 3}}));
        EXPECT_EQ(log.errors(), std::vector<std::string>{});
    }
}

TEST_F(SqlitePreferenceStoreTest, ADamagedStoreThatCannotBeMovedAsideIsLeftAndTheRunGoesOn) {
    fs::create_directories(file.parent_path());
    // Seed 7 is used again at the end to rebuild these bytes for comparison.
    writeBytes(file, randomBytes(4096, 7));
    std::string report = inRestrictedChild(Restriction::ReadOnlyMount, file.parent_path(), [&] {
        QuietLog childLog;
        SqlitePreferenceStore store(file, childLog);
        // Unlike the healthy read-only store, this one has no stored progress to protect, so it
        // keeps new values in memory: readOnly is 0 and Cash reads back as 1.
        store.setInt("Cash", 1);
        std::string r =
            "readOnly=" + std::to_string(store.readOnly()) + " Cash=" + std::to_string(store.getInt("Cash"));
        for (const std::string& e : childLog.errors()) r += "\n" + e;
        return r;
    });
    // There is a single case here, so the whole test is marked as skipped when the machine refuses
    // the mount.
    if (report.starts_with("skip: ")) GTEST_SKIP() << report;
    EXPECT_TRUE(report.starts_with("readOnly=0 Cash=1\npreferences: " + file.string() + " cannot be used (")) << report;
    // The message carries both facts: why the file could not be set aside and that this run's
    // settings will be lost.
    EXPECT_NE(report.find(") and cannot be moved aside (renaming it: Read-only file system); settings changed in this "
                          "run will not be saved"),
              std::string::npos)
        << report;
    EXPECT_TRUE(readBytes(file) == randomBytes(4096, 7));
}

// ---------------------------------------------------------------------------

// Sets or unsets environment variables for one scope.
class ScopedEnv {
public:
    ~ScopedEnv() {
        // Goes backwards so that a name set twice ends with its oldest value: for A, then B, then
        // C, the saved B is put back first and A last.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) apply(it->first, it->second);
    }
    void set(const char* name, std::optional<std::string> value) {
        // The pointer from getenv may go stale once the variable changes, so its text is copied
        // before apply runs.
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        apply(name, value);
    }

private:
    // No value removes the variable, while an empty string sets it to nothing. The tests need both
    // states.
    static void apply(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(DefaultDataDir, FollowsTheEnvironmentInOrder) {
    using Env = std::optional<std::string>;
    struct Case {
        // std::nullopt stands for an unset variable, which is not the same as an empty one.
        Env covert, xdg, home;
        fs::path expected;
    };
    // The last resort is a folder below the current directory, so the expected path depends on
    // where the test is run.
    const fs::path here = fs::current_path() / ".covert-data";
    // The first variable that is set and not empty wins, and an empty one counts as unset.
    // COVERT_DATA_DIR is taken as it stands, while the others get a suffix: "/xdg" becomes
    // "/xdg/covert" and "/home/ana" becomes "/home/ana/.local/share/covert".
    const Case cases[] = {
        {"/games/covert-data", "/xdg", "/home/ana", "/games/covert-data"},
        {"", "/xdg", "/home/ana", "/xdg/covert"},
        {std::nullopt, "/xdg", "/home/ana", "/xdg/covert"},
        {std::nullopt, "", "/home/ana", "/home/ana/.local/share/covert"},
        {std::nullopt, std::nullopt, "/home/ana", "/home/ana/.local/share/covert"},
        {std::nullopt, std::nullopt, std::nullopt, here},
        {"", "", "", here},
    };
    for (const Case& c : cases) {
        // Made anew for each row, so the real environment is back before the next row begins and
        // after the last one.
        ScopedEnv env;
        env.set("COVERT_DATA_DIR", c.covert);
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        EXPECT_EQ(engine::defaultDataDir(), c.expected)
            << "COVERT_DATA_DIR=" << c.covert.value_or("(unset)") << " XDG_DATA_HOME=" << c.xdg.value_or("(unset)")
            << " HOME=" << c.home.value_or("(unset)");
    }
}

}  // namespace
