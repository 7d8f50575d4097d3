// The preference store: integers under string keys that live across runs.
//
// Contract (the game relies on each point):
// - getInt of a missing key reads 0; getInt(key, fallback) reads fallback.
// - setInt is durable when it returns: a crash or SIGKILL right after it loses
//   nothing that was written.
// - Any UTF-8 key works; keys are bound as parameters, never spliced into SQL.
// - Opening never fails the game: a store that is damaged (it does not open as
//   a database, fails its integrity check or has the wrong tables) is moved
//   aside (kept for inspection), the error is logged, and a fresh store takes
//   its place.
// - A healthy store that cannot be written (file mode, read-only folder or
//   file system) is not damaged: it is left untouched, the error says what is
//   wrong, reads give the stored values and every write fails with a logged
//   error.
// - Nothing fails loudly at run time either: a read or write that fails (disk
//   full, I/O error) is logged with its key; a failed read yields the fallback
//   (hasKey false, all() empty).
// - A stored value that is not an integer within int's range (possible only
//   when the file was edited by hand) reads as absent until it is set again.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual int getInt(std::string_view key) const { return getInt(key, 0); }
    virtual int getInt(std::string_view key, int fallback) const = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    // Not used by the game (it never deletes); automation scripts and tests do.
    virtual void deleteKey(std::string_view key) = 0;
    // Every key and value, sorted by key.
    virtual std::vector<std::pair<std::string, int>> all() const = 0;
};

// Kept in memory only: for tests and for runs that must leave no trace.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    using PreferenceStore::getInt;  // keep getInt(key) callable on this type
    int getInt(std::string_view key, int fallback) const override;
    void setInt(std::string_view key, int value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    std::vector<std::pair<std::string, int>> all() const override;

private:
    std::map<std::string, int, std::less<>> m_values;
};

// SQLite in WAL mode, one file. See the contract above.
//
// Used from one thread. `log` must outlive the store.
class SqlitePreferenceStore final : public PreferenceStore {
public:
    // Opens (or creates) the store at `file`, creating its folder. Never
    // throws for a bad file: see the contract. Throws std::runtime_error only
    // when not even a fresh store can be made (the folder is not writable).
    //
    // - A file is only read until it has proven to be a healthy store, so one
    //   that is set aside is exactly as it was found. It goes to
    //   `<file>.damaged`, or `.damaged.2`, `.damaged.3`, ... whichever is free;
    //   its -wal, -shm and -journal files are renamed alongside it
    //   (`<file>.damaged-wal`, ...). An empty file is simply a new store.
    // - Damage is looked for here only; damage that appears later shows up as
    //   logged read or write failures and is set aside on the next open.
    // - A file that another process keeps locked (past a one-second wait) is
    //   left alone: the error is logged and this run's settings live in memory
    //   only, so they are not saved. So is a damaged file that cannot be moved
    //   aside, and a read-only file that cannot be read either.
    // - A healthy file that cannot be written is opened for reading only (see
    //   the contract); readOnly() tells, so a front end can refuse to run.
    //   Read-only, the file is assumed not to change under the store.
    SqlitePreferenceStore(std::filesystem::path file, Log& log);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    using PreferenceStore::getInt;  // keep getInt(key) callable on this type
    int getInt(std::string_view key, int fallback) const override;
    void setInt(std::string_view key, int value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    std::vector<std::pair<std::string, int>> all() const override;

    const std::filesystem::path& file() const { return m_file; }
    // True when the file was found healthy but cannot be written.
    bool readOnly() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::filesystem::path m_file;
};

// The user's data folder: COVERT_DATA_DIR when set, else
// $XDG_DATA_HOME/covert, else ~/.local/share/covert. A --data-dir option of a
// front end takes precedence over all of these and is passed in directly.
// A variable that is set but empty counts as unset. Without HOME it is
// `.covert-data` in the current folder (made absolute when that is known).
std::filesystem::path defaultDataDir();

}  // namespace engine
