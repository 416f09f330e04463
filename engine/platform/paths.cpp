/*
 * Builds the paths the game uses, prepares its data directory, replaces files whole and looks for
 * the assets. Directory problems are thrown as PathError, WriteFileReplacing reports through its
 * result and error text, and FindAssetRoot answers with an empty string when nothing fits.
 */
#include "engine/platform/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace mv {
namespace {

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    // No usable $HOME (a service account, a stripped environment): ask the user database.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives result 0 with `found` null, so both are tested. pw_dir points
    // into `buffer`; the returned string copies it before the buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    throw PathError("cannot find the home directory: HOME is unset and the user has no entry");
}

}  // namespace

std::string DefaultDataDirectory() {
    // Relative values are to be ignored: they would depend on the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return PathIn(xdg, "mossvale");
    }
    // With HOME=/home/u this gives /home/u/.local/share/mossvale.
    return PathIn(PathIn(HomeDirectory(), ".local/share"), "mossvale");
}

void EnsureDirectory(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) throw PathError("the data directory path is empty");
    std::error_code ec;
    if (fs::exists(path, ec) && !fs::is_directory(path, ec)) {
        throw PathError("'" + path + "' exists and is not a directory");
    }
    fs::create_directories(path, ec);
    // An "already exists" error is left to the next check, which tells a directory from anything
    // else.
    if (ec && ec != std::errc::file_exists) {
        throw PathError("cannot create directory '" + path + "': " + ec.message());
    }
    if (!fs::is_directory(path, ec)) {
        throw PathError("'" + path + "' exists and is not a directory");
    }
    // Creating files in a directory takes both write and search permission.
    if (access(path.c_str(), W_OK | X_OK) != 0) {
        throw PathError("directory '" + path + "' is not writable: " + std::strerror(errno));
    }
}

std::string PathIn(const std::string& directory, const std::string& name) {
    // An empty directory leaves the name relative to the working directory.
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

bool WriteFileReplacing(const std::string& path, const std::string& text, std::string& error) {
    // The same directory means the same filesystem, which rename needs to replace the target in
    // one step. The pid keeps two processes from writing to one temporary file.
    const std::string tmp = path + ".tmp." + std::to_string(getpid());
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + tmp + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    // write may take only part: if 4 of 10 bytes go out, the next call starts at offset 4 with 6
    // left. An interrupted call is repeated.
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // EIO stands in when errno is zero, so a short write always counts as a failure.
    int failure = done < text.size() ? (errno != 0 ? errno : EIO) : 0;
    // A full disk may show only when the data is forced out or the file closed.
    if (failure == 0 && fsync(fd) != 0) failure = errno;
    // Closes after a failure too, to release the descriptor, but keeps the earlier error as the
    // reason.
    if (close(fd) != 0 && failure == 0) failure = errno;
    // Renamed only once the data is synced and closed; until then the old file stays in place.
    if (failure == 0 && std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        unlink(tmp.c_str());
        return false;
    }
    if (failure != 0) {
        error = "cannot write " + path + ": " + std::strerror(failure);
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::string FindAssetRoot(const AssetSearch& search) {
    namespace fs = std::filesystem;
    if (!search.option.empty()) return search.option;
    std::error_code ec;
    // Passing `ec` keeps is_directory from throwing, so an unreadable candidate just moves the
    // search on.
    auto usable = [&ec](const std::string& dir) {
        return !dir.empty() && fs::is_directory(dir, ec);
    };
    if (usable(search.environment)) return search.environment;
    if (!search.binaryDirectory.empty()) {
        // /opt/game/bin becomes /opt/game/share/mossvale. A trailing slash would make parent_path
        // strip only the slash.
        const std::string installed =
            (fs::path(search.binaryDirectory).parent_path() / "share" / "mossvale").string();
        if (usable(installed)) return installed;
    }
    if (usable(search.sourceTree)) return search.sourceTree;
    return {};
}

std::string BinaryDirectory() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Where the /proc link cannot be read, the working directory stands in.
    return ec ? std::filesystem::current_path().string() : self.parent_path().string();
}

}  // namespace mv
