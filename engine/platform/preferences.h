#pragma once
// The preferences store: ints, floats and strings by key, with defaults. Sets are visible at
// once; Save writes every changed key in one transaction. On disk it is prefs.sqlite3 in the
// data directory, one table prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL),
// type one of 'int', 'float', 'string'.

#include <memory>
#include <stdexcept>
#include <string>

namespace mv {

class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
    virtual std::string GetString(const std::string& key,
                                  const std::string& defaultValue) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Writes what changed since the last Save in one transaction and waits a moment for it: on
    // return it is on disk, unless the disk was slow or the file is locked by another program;
    // then it goes on disk as soon as it can, without the caller waiting.
    virtual void Save() = 0;
    // Save without the wait, for what is stored often (the moment the game was last seen).
    virtual void SaveSoon() { Save(); }
    // Waits until everything saved is on disk, or one more attempt failed; true when on disk.
    virtual bool Flush() { return SaveProblem().empty(); }
    // Why the latest write failed (a full disk, say); empty while writes succeed. A failed
    // write is tried again until it works.
    virtual std::string SaveProblem() const { return {}; }
};

// Kept in memory only (tests, and the fallback when the data directory cannot be used).
std::unique_ptr<PreferencesStore> MakeMemoryPreferences();
// prefs.sqlite3 in `dataDirectory`. A second process on the same directory gets
// PreferencesError; a damaged file is logged once and replaced by an empty store.
std::unique_ptr<PreferencesStore> OpenSqlitePreferences(const std::string& dataDirectory);

// The store the game uses, reached from anywhere: PlayerPrefs::GetInt("gamesWin", 0).
struct PlayerPrefs {
    static void Install(std::unique_ptr<PreferencesStore> store);
    static PreferencesStore& Store();  // a memory store until one is installed

    static int GetInt(const std::string& key, int defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(const std::string& key, float defaultValue = 0.f) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(const std::string& key, const std::string& defaultValue = {}) {
        return Store().GetString(key, defaultValue);
    }
    static void SetInt(const std::string& key, int v) { Store().SetInt(key, v); }
    static void SetFloat(const std::string& key, float v) { Store().SetFloat(key, v); }
    static void SetString(const std::string& key, const std::string& v) {
        Store().SetString(key, v);
    }
    static bool HasKey(const std::string& key) { return Store().HasKey(key); }
    static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static void Save() { Store().Save(); }
    static void SaveSoon() { Store().SaveSoon(); }
    static bool Flush() { return Store().Flush(); }
    static std::string SaveProblem() { return Store().SaveProblem(); }
};

}  // namespace mv
