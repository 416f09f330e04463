#pragma once
// Logging for the whole game: warnings and errors on stderr, everything from info up in a log file
// that is rotated at every start (the three before it are kept), and a capture that tests read
// back. SPDLOG_LEVEL (trace, debug, info, warn, error) sets what is logged at all.

#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace mv::log {

enum class Terminal {
    Quiet,    // errors only
    Normal,   // warnings and errors
    Verbose,  // every line that is logged
};

inline constexpr int kKeptLogFiles = 3;  // older logs beside the current one

// Sends log lines to stderr and, when a path is given, to that file, which starts afresh after
// the earlier ones are moved aside (name.1.log is the newest of them).
void Init(const std::string& filePath = {}, Terminal terminal = Terminal::Normal);

// What reaches the log of a message: text from outside (host messages, replies, records) may
// hold anything, so control characters, bidirectional overrides and bytes that are not UTF-8
// are written as escapes ("\u{9b}", "\x{ff}"), and a line is cut after kMaxLineBytes.
inline constexpr size_t kMaxLineBytes = 4096;
std::string Clean(std::string_view text);

// Placeholders are fmt's: "loaded; gamesPlayed: {0}, gamesWin: {1}".
template <class... Args>
void Write(spdlog::level::level_enum level, fmt::format_string<Args...> f, Args&&... args) {
    if (!spdlog::should_log(level)) return;
    spdlog::log(level, "{}", Clean(fmt::format(f, std::forward<Args>(args)...)));
}
template <class... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
    Write(spdlog::level::debug, f, std::forward<Args>(args)...);
}
template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(spdlog::level::info, f, std::forward<Args>(args)...);
}
template <class... Args>
void Warn(fmt::format_string<Args...> f, Args&&... args) {
    Write(spdlog::level::warn, f, std::forward<Args>(args)...);
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(spdlog::level::err, f, std::forward<Args>(args)...);
}

// Records every line logged while it lives (message text only, without level or time).
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<std::string> Lines() const;
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear();

    struct Store {
        std::mutex mutex;
        std::vector<std::string> lines;
    };

private:
    std::shared_ptr<Store> store_;
    std::shared_ptr<spdlog::sinks::sink> sink_;
};

}  // namespace mv::log
