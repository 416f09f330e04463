#pragma once
// The data directory's lock file, for the preferences store.

#include <string>

namespace mv {

// An advisory lock on the data directory, held while the store is open. SQLite's own locking
// would let two games share the file and overwrite each other's saves.
class DirectoryLock {
public:
    // Throws PreferencesError when another process holds the directory or the lock file cannot
    // be made.
    explicit DirectoryLock(const std::string& directory);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    std::string ReadHolder() const;

    int fd_ = -1;
};

}  // namespace mv
