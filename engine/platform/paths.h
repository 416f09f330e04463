#pragma once
// Where the game keeps its saves, settings and log on this machine.

#include <stdexcept>
#include <string>

namespace mv {

class PathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// $XDG_DATA_HOME/mossvale, or ~/.local/share/mossvale when XDG_DATA_HOME is unset or relative.
std::string DefaultDataDirectory();

// Creates `path` and its parents when missing. Throws PathError naming the path and the reason
// when it cannot be created, is not a directory, or cannot be written.
void EnsureDirectory(const std::string& path);

// `name` inside `directory` ("mossvale.log", "prefs.sqlite3").
std::string PathIn(const std::string& directory, const std::string& name);

// Writes `text` to `path` through a file beside it that is renamed over it, so a full disk or a
// crash never leaves half a file. False with the reason in `error`; then `path` is untouched.
bool WriteFileReplacing(const std::string& path, const std::string& text, std::string& error);

inline constexpr const char* kLogFileName = "mossvale.log";

// The places the game's assets may be, in the order they are tried.
struct AssetSearch {
    std::string option;           // --assets: taken as it is, even when missing (a clear error)
    std::string environment;      // $MOSSVALE_ASSETS
    std::string binaryDirectory;  // the binary's folder: <bindir>/../share/mossvale is tried
    std::string sourceTree;       // a developer's build names its source tree's assets
};

// The first of option, environment, <bindir>/../share/mossvale and sourceTree that is set and
// (but for the option) a directory; empty when none is.
std::string FindAssetRoot(const AssetSearch& search);

// The folder of the running binary.
std::string BinaryDirectory();

}  // namespace mv
