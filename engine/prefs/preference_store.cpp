#include "engine/prefs/preference_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// MemoryPreferenceStore

int MemoryPreferenceStore::getInt(std::string_view key, int fallback) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? fallback : it->second;
}

void MemoryPreferenceStore::setInt(std::string_view key, int value) {
    auto it = m_values.find(key);
    if (it != m_values.end())
        it->second = value;
    else
        m_values.emplace(std::string(key), value);
}

bool MemoryPreferenceStore::hasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

void MemoryPreferenceStore::deleteKey(std::string_view key) {
    auto it = m_values.find(key);
    if (it != m_values.end()) m_values.erase(it);
}

std::vector<std::pair<std::string, int>> MemoryPreferenceStore::all() const {
    return {m_values.begin(), m_values.end()};
}

// ---------------------------------------------------------------------------
// SqlitePreferenceStore

namespace {

// Long enough for another process's short write to finish, short enough that
// a set on the main thread never stalls the game for noticeably long.
constexpr int kBusyTimeoutMs = 1000;

// The files SQLite keeps next to a database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Resets a statement when a call is done with it, so the next call starts
// clean even after a failed step and no binding outlives the key it points at.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : m_statement(statement) {}
    ~StatementUse() {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* m_statement;
};

int bindKey(sqlite3_stmt* statement, std::string_view key) {
    // An empty view may carry a null pointer, which SQLite binds as NULL; the
    // empty key is a key like any other, so always hand it real bytes.
    const char* bytes = key.data() != nullptr ? key.data() : "";
    return sqlite3_bind_text64(statement, 1, bytes, key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Only values the game could have written count; anything else (a hand-edited
// file) reads as absent rather than as a silently truncated number.
std::optional<int> columnInt(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) return std::nullopt;
    sqlite3_int64 value = sqlite3_column_int64(statement, column);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

std::string columnString(sqlite3_stmt* statement, int column) {
    // Read the blob view so a key holding a NUL byte comes back whole.
    const void* bytes = sqlite3_column_blob(statement, column);
    int size = sqlite3_column_bytes(statement, column);
    return bytes != nullptr ? std::string(static_cast<const char*>(bytes), size_t(size)) : std::string();
}

// A key as it appears in a log line: quoted, control bytes escaped so the line
// stays one line, and cut short (on a character boundary) when it is huge.
std::string describeKey(std::string_view key) {
    constexpr size_t kMaxShown = 120;
    size_t shown = key.size();
    if (shown > kMaxShown) {
        shown = kMaxShown;
        while (shown > 0 && (static_cast<unsigned char>(key[shown]) & 0xC0) == 0x80) --shown;
    }
    std::string text = "'";
    for (char c : key.substr(0, shown)) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            text += "\\x";
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        } else {
            text += c;
        }
    }
    text += "'";
    if (shown < key.size()) text += "... (" + std::to_string(key.size()) + " bytes)";
    return text;
}

std::string withSuffix(const fs::path& path, std::string_view suffix) {
    std::string name = path.string();
    name += suffix;
    return name;
}

bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Renames the damaged store and its companion files out of the way, to the
// first `.damaged`, `.damaged.2`, ... that is free for all of them, so nothing
// already set aside by an earlier run is overwritten.
fs::path moveAside(const fs::path& file) {
    for (int attempt = 1; attempt <= 10000; ++attempt) {
        std::string ending = attempt == 1 ? std::string(".damaged") : ".damaged." + std::to_string(attempt);
        fs::path target = withSuffix(file, ending);
        bool taken = pathExists(target);
        for (const char* suffix : kCompanionSuffixes) taken = taken || pathExists(withSuffix(target, suffix));
        if (taken) continue;

        std::error_code ec;
        fs::rename(file, target, ec);
        if (ec) throw std::runtime_error("renaming it: " + ec.message());
        for (const char* suffix : kCompanionSuffixes) {
            fs::path companion = withSuffix(file, suffix);
            if (!pathExists(companion)) continue;
            // A stale write-ahead log left in place would be replayed into the
            // fresh store, so failing to move one is as bad as failing above.
            fs::rename(companion, withSuffix(target, suffix), ec);
            if (ec) throw std::runtime_error("renaming " + companion.string() + ": " + ec.message());
        }
        return target;
    }
    throw std::runtime_error("no free name to move it to");
}

enum class OpenOutcome {
    Ok,
    Unusable,     // damaged, not a database, wrong schema: move it aside
    InUse,        // healthy as far as we know, but locked by someone else: keep it
    CannotWrite,  // the file, its folder or its file system refuses writes: keep it
    Fatal,        // nothing a fresh file would fix (out of memory)
};

struct OpenResult {
    OpenOutcome outcome = OpenOutcome::Ok;
    std::string reason;
};

OpenOutcome classify(int code, bool regularFile) {
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return OpenOutcome::InUse;
        case SQLITE_NOMEM:
            return OpenOutcome::Fatal;
        // A write-ahead log needs its -shm file beside the store; a folder or
        // file system that refuses to make one shows up as these, and so does
        // a file that refuses to be opened for writing. Only a regular file
        // can be a store that is merely read-only (a folder in its place is
        // simply not one).
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            return regularFile ? OpenOutcome::CannotWrite : OpenOutcome::Unusable;
        default:
            return OpenOutcome::Unusable;
    }
}

// Says which of the usual reasons keeps `file` from being written, in words
// a player can act on; `fallback` (SQLite's own words) when none applies.
std::string whyNotWritable(const fs::path& file, const std::string& fallback) {
    fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    struct statvfs volume {};
    if (statvfs(folder.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0)
        return "it is on a read-only file system";
    if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) return "the file is read-only";
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0) return "its folder is read-only";
    return fallback;
}

// SQLite reads "?", "#" and "%" in a URI file name as syntax.
std::string uriFileName(const fs::path& file) {
    std::string uri = "file:";
    for (char c : file.string()) {
        if (c == '?' || c == '#' || c == '%') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri;
}

}  // namespace

struct SqlitePreferenceStore::Impl {
    explicit Impl(Log& sink) : log(sink) {}
    ~Impl() { close(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    Log& log;
    sqlite3* db = nullptr;
    bool persistent = true;
    bool regularFile = false;  // the store's path held a regular file when opened
    bool readOnly = false;
    Statement get, set, remove, list;

    void close() {
        get.reset();
        set.reset();
        remove.reset();
        list.reset();
        if (db != nullptr) sqlite3_close_v2(db);
        db = nullptr;
    }

    OpenResult failure(int code, std::string_view during) const {
        std::string reason(during);
        reason += ": ";
        reason += db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        return {classify(code, regularFile), std::move(reason)};
    }

    // Runs a statement that yields at most one row of interest and returns the
    // first column of its first row as text ("" when it yields no row).
    int queryText(const char* sql, std::string& first) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
        Statement statement(raw);
        if (rc != SQLITE_OK) return rc;
        first.clear();
        rc = sqlite3_step(statement.get());
        if (rc == SQLITE_ROW) {
            first = columnString(statement.get(), 0);
            while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
            }
        }
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    OpenResult checkSchema(bool& isNew) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(
            db, "SELECT count(*), coalesce(sum(type = 'table' AND name = 'prefs'), 0) FROM sqlite_master", -1, &raw,
            nullptr);
        Statement objects(raw);
        if (rc != SQLITE_OK || (rc = sqlite3_step(objects.get())) != SQLITE_ROW)
            return failure(rc, "reading the schema");
        bool hasTable = sqlite3_column_int(objects.get(), 1) != 0;
        bool isEmpty = sqlite3_column_int(objects.get(), 0) == 0;
        objects.reset();

        if (!hasTable) {
            // Someone else's database is not ours to add a table to.
            if (!isEmpty) return {OpenOutcome::Unusable, "it is a database without preferences in it"};
            isNew = true;
            return {};
        }

        rc = sqlite3_prepare_v2(
            db, "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &raw,
            nullptr);
        Statement columns(raw);
        if (rc != SQLITE_OK) return failure(rc, "reading the table layout");
        std::vector<std::string> layout;
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
            layout.push_back(columnString(columns.get(), 0) + " " + columnString(columns.get(), 1) + " " +
                             std::to_string(sqlite3_column_int(columns.get(), 2)) + " " +
                             std::to_string(sqlite3_column_int(columns.get(), 3)));
        }
        if (rc != SQLITE_DONE) return failure(rc, "reading the table layout");
        // name, type, NOT NULL, position in the primary key
        const std::vector<std::string> expected = {"key TEXT 0 1", "value INTEGER 1 0"};
        if (layout != expected) return {OpenOutcome::Unusable, "its prefs table has the wrong columns"};
        return {};
    }

    OpenResult prepareStatements() {
        struct Entry {
            Statement* statement;
            const char* sql;
        };
        const Entry entries[] = {
            {&get, "SELECT value FROM prefs WHERE key = ?1"},
            {&set,
             "INSERT INTO prefs(key, value) VALUES(?1, ?2)"
             " ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
            {&remove, "DELETE FROM prefs WHERE key = ?1"},
            {&list, "SELECT key, value FROM prefs ORDER BY key"},
        };
        for (const Entry& entry : entries) {
            sqlite3_stmt* raw = nullptr;
            int rc = sqlite3_prepare_v3(db, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
            entry.statement->reset(raw);
            if (rc != SQLITE_OK) return failure(rc, "preparing statements");
        }
        return {};
    }

    // Opens `name` and proves it is a healthy preference store (or makes it
    // one, when it is new). On failure the connection is left closed.
    OpenResult open(const std::string& name, const std::string& shownName) {
        OpenResult result = tryOpen(name, shownName);
        if (result.outcome != OpenOutcome::Ok) close();
        return result;
    }

    // Opens a store that cannot be written for reading only and proves it is
    // healthy, so the progress in it still counts. Ok with `readOnly` set;
    // Unusable when it is damaged; anything else when it cannot be read.
    OpenResult openReadOnly(const fs::path& file) {
        OpenResult result = tryOpenReadOnly(file.string(), SQLITE_OPEN_READONLY);
        // A store in WAL mode needs a -shm file to be read, which a read-only
        // folder or file system cannot hold. Declared immutable, SQLite reads
        // the main file alone; that is all there is to read when no write-ahead
        // log with data lies beside it.
        std::error_code ec;
        fs::path wal = withSuffix(file, "-wal");
        bool walHasData = pathExists(wal) && fs::file_size(wal, ec) != 0;
        if (result.outcome == OpenOutcome::CannotWrite && !walHasData) {
            close();
            result = tryOpenReadOnly(uriFileName(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        }
        if (result.outcome != OpenOutcome::Ok) close();
        return result;
    }

    OpenResult tryOpenReadOnly(const std::string& name, int flags) {
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) return failure(rc, "opening to read");
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        readOnly = true;
        if (OpenResult health = checkHealth(); health.outcome != OpenOutcome::Ok) return health;
        return prepareStatements();
    }

    // Damage is looked for before anything is written: switching the journal
    // mode rewrites the header.
    OpenResult checkHealth(bool* isNew = nullptr) {
        std::string check;
        if (int rc = queryText("PRAGMA quick_check", check); rc != SQLITE_OK) return failure(rc, "checking");
        if (check != "ok") return {OpenOutcome::Unusable, "quick_check: " + check};
        bool empty = false;
        if (OpenResult schema = checkSchema(empty); schema.outcome != OpenOutcome::Ok) return schema;
        // A read-only file with no table yet holds no progress to read.
        if (empty && readOnly) return {OpenOutcome::CannotWrite, "it holds no preferences yet"};
        if (isNew) *isNew = empty;
        return {};
    }

    OpenResult tryOpen(const std::string& name, const std::string& shownName) {
        readOnly = false;
        int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return failure(rc, "opening");
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // Closing normally checkpoints the write-ahead log into the file and
        // deletes it. Until the file is known to be ours, closing must leave
        // both exactly as they were so they can be set aside intact.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // SQLite quietly falls back to read-only when the file is not
        // writable (file mode, read-only mount).
        if (sqlite3_db_readonly(db, "main") == 1)
            return {OpenOutcome::CannotWrite, "attempt to write a readonly database"};

        bool isNew = false;
        if (OpenResult health = checkHealth(&isNew); health.outcome != OpenOutcome::Ok) return health;

        std::string mode;
        if ((rc = queryText("PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return failure(rc, "switching to WAL");
        if (mode != "wal" && persistent)
            log.warning("preferences: " + shownName + " cannot use a write-ahead log (journal mode '" + mode +
                        "'); continuing without one");
        // FULL makes every commit reach the disk before setInt returns.
        if ((rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return failure(rc, "setting synchronous mode");
        if (isNew) {
            // Another copy of the game may be making the same new file.
            rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
                              nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return failure(rc, "creating the table");
        }
        if (OpenResult prepared = prepareStatements(); prepared.outcome != OpenOutcome::Ok) return prepared;
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return {};
    }

    void logFailure(const std::string& what, const fs::path& file) const {
        log.error("preferences: could not " + what + " in " + file.string() + ": " + sqlite3_errmsg(db));
    }

    std::optional<int> read(std::string_view key, const fs::path& file) const {
        sqlite3_stmt* statement = get.get();
        StatementUse use(statement);
        int rc = bindKey(statement, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) return columnInt(statement, 0);
        if (rc != SQLITE_DONE) logFailure("read " + describeKey(key), file);
        return std::nullopt;
    }
};

SqlitePreferenceStore::SqlitePreferenceStore(fs::path file, Log& log)
    : m_impl(std::make_unique<Impl>(log)), m_file(std::move(file)) {
    if (m_file.empty()) throw std::runtime_error("preferences: no file given for the store");
    std::string shown = m_file.string();

    std::error_code ec;
    if (m_file.has_parent_path()) fs::create_directories(m_file.parent_path(), ec);
    if (ec) throw std::runtime_error("preferences: cannot create the folder for " + shown + ": " + ec.message());
    m_impl->regularFile = fs::is_regular_file(m_file, ec);

    // This run's settings live in memory only; the file is left as it is.
    auto keepInMemory = [&](const std::string& why) {
        log.error("preferences: " + shown + " " + why + "; settings changed in this run will not be saved");
        m_impl->persistent = false;
        OpenResult memory = m_impl->open(":memory:", shown);
        if (memory.outcome != OpenOutcome::Ok)
            throw std::runtime_error("preferences: cannot make an in-memory store: " + memory.reason);
    };

    OpenResult first = m_impl->open(shown, shown);
    switch (first.outcome) {
        case OpenOutcome::Ok:
            return;
        case OpenOutcome::Fatal:
            throw std::runtime_error("preferences: cannot open " + shown + ": " + first.reason);
        case OpenOutcome::InUse:
            // Moving a file another process is writing would split its data
            // between two files; leave it alone.
            keepInMemory("is in use by another process (" + first.reason + ")");
            return;
        case OpenOutcome::CannotWrite: {
            // A store that cannot be written still holds the player's
            // progress; it is not damaged, so it stays where it is and is read.
            std::string why = whyNotWritable(m_file, first.reason);
            OpenResult readable = m_impl->openReadOnly(m_file);
            if (readable.outcome == OpenOutcome::Ok) {
                log.error("preferences: " + shown + " cannot be written (" + why +
                          "); the progress in it is read as stored, and changes in this run will not be saved");
                return;
            }
            if (readable.outcome != OpenOutcome::Unusable) {
                keepInMemory("cannot be written (" + why + "): " + readable.reason);
                return;
            }
            first = readable;
            break;
        }
        case OpenOutcome::Unusable:
            break;
    }

    // Nothing there to set aside means the folder itself refuses a new file.
    if (!pathExists(m_file)) throw std::runtime_error("preferences: cannot create " + shown + ": " + first.reason);
    fs::path movedTo;
    try {
        movedTo = moveAside(m_file);
    } catch (const std::runtime_error& e) {
        keepInMemory("cannot be used (" + first.reason + ") and cannot be moved aside (" + e.what() + ")");
        return;
    }
    log.error("preferences: " + shown + " cannot be used (" + first.reason + "); moved it to " + movedTo.string() +
              " and started a fresh store");
    m_impl->regularFile = false;
    OpenResult fresh = m_impl->open(shown, shown);
    if (fresh.outcome != OpenOutcome::Ok)
        throw std::runtime_error("preferences: cannot create a fresh " + shown + ": " + fresh.reason);
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

bool SqlitePreferenceStore::readOnly() const { return m_impl->readOnly; }

int SqlitePreferenceStore::getInt(std::string_view key, int fallback) const {
    return m_impl->read(key, m_file).value_or(fallback);
}

bool SqlitePreferenceStore::hasKey(std::string_view key) const { return m_impl->read(key, m_file).has_value(); }

void SqlitePreferenceStore::setInt(std::string_view key, int value) {
    sqlite3_stmt* statement = m_impl->set.get();
    StatementUse use(statement);
    int rc = bindKey(statement, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) m_impl->logFailure("write " + describeKey(key), m_file);
}

void SqlitePreferenceStore::deleteKey(std::string_view key) {
    sqlite3_stmt* statement = m_impl->remove.get();
    StatementUse use(statement);
    int rc = bindKey(statement, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) m_impl->logFailure("delete " + describeKey(key), m_file);
}

std::vector<std::pair<std::string, int>> SqlitePreferenceStore::all() const {
    sqlite3_stmt* statement = m_impl->list.get();
    StatementUse use(statement);
    std::vector<std::pair<std::string, int>> values;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (std::optional<int> value = columnInt(statement, 1)) values.emplace_back(columnString(statement, 0), *value);
    }
    if (rc != SQLITE_DONE) {
        m_impl->logFailure("list the keys", m_file);
        return {};
    }
    return values;
}

// ---------------------------------------------------------------------------

fs::path defaultDataDir() {
    auto variable = [](const char* name) -> const char* {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0' ? value : nullptr;
    };
    if (const char* dir = variable("COVERT_DATA_DIR")) return fs::path(dir);
    if (const char* xdg = variable("XDG_DATA_HOME")) return fs::path(xdg) / "covert";
    if (const char* home = variable("HOME")) return fs::path(home) / ".local" / "share" / "covert";
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return ec ? fs::path(".covert-data") : here / ".covert-data";
}

}  // namespace engine
