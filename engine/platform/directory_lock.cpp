/*
 * Holds a data directory for one process through an flock on a file in it. The kernel drops the
 * lock when the holder ends, so a file left behind by a crash blocks nobody: the lock counts, not
 * the file's presence.
 */
#include "engine/platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"

namespace mv {
namespace {

constexpr const char* kLockFileName = "mossvale.lock";

}  // namespace

DirectoryLock::DirectoryLock(const std::string& directory) {
    const std::string path = PathIn(directory, kLockFileName);
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        throw PreferencesError("cannot open lock file '" + path + "': " + std::strerror(errno));
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because reading the holder and closing can overwrite errno. The close has
        // to be done here: the destructor does not run when the constructor throws.
        const int error = errno;
        const std::string holder = ReadHolder();
        close(fd_);
        if (error == EWOULDBLOCK) {
            throw PreferencesError("the data directory '" + directory +
                                   "' is in use by another Mossvale process" + holder +
                                   "; close it or choose another data directory");
        }
        throw PreferencesError("cannot lock '" + path + "': " + std::strerror(error));
    }
    // The holder's pid, so the next one to try can say who has it.
    const std::string pid = std::to_string(getpid()) + "\n";
    // Only once the lock is held; clearing the file earlier would wipe the real holder's pid.
    if (ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] ssize_t n = pwrite(fd_, pid.data(), pid.size(), 0);
    }
}

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
}

std::string DirectoryLock::ReadHolder() const {
    char buffer[32] = {};
    // Reads at most 31 bytes, so the text stays null-terminated for strtol.
    const ssize_t n = pread(fd_, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return {};
    const long pid = std::strtol(buffer, nullptr, 10);
    return pid > 0 ? " (pid " + std::to_string(pid) + ")" : std::string();
}

}  // namespace mv
