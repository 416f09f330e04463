/*
 * Sets up the default spdlog logger, makes text fit for a single log line, and collects logged
 * lines for code that wants to look at them. Init builds a logger with a terminal sink and perhaps
 * a file sink and makes it the default. A Capture adds its own sink to the logger that is the
 * default at that moment, so it has to be made after Init, which would replace that logger. Sink
 * and Capture share one Store under the Store's mutex. Clean stands apart and touches no logger.
 */
#include "engine/platform/log.h"

#include "engine/platform/page.h"

#include <spdlog/cfg/env.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>

namespace mv::log {

namespace {

class CaptureSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit CaptureSink(std::shared_ptr<Capture::Store> store) : store_(std::move(store)) {}

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        std::lock_guard lock(store_->mutex);
        // Copied, because the payload is a view that lasts only for this call.
        store_->lines.emplace_back(msg.payload.begin(), msg.payload.end());
    }
    void flush_() override {}

private:
    std::shared_ptr<Capture::Store> store_;
};

// The length of the UTF-8 sequence starting at `at` and its code point; 0 when it is not one
// (overlong forms and surrogates included).
size_t DecodeOne(std::string_view s, size_t at, char32_t& cp) {
    // Does not check the range: the caller must pass at < s.size(), and the length test below
    // covers the other bytes.
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[at + i]); };
    const unsigned char lead = b(0);
    size_t n = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    // 0xC0 and 0xC1 could only begin overlong forms, leads above 0xF4 would pass 0x10FFFF, and
    // 0x80 to 0xBF are continuation bytes; these fall through to the 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    if (at + n > s.size()) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 80 AE goes 0x2, 0x80, 0x202E.
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    // The smallest code point that needs n bytes. E0 80 AF decodes to 0x2F, below 0x800, and is
    // refused as overlong.
    const char32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Characters that change how a terminal or an editor shows the rest of the line.
bool Hidden(char32_t cp) {
    // Must come first, as a tab is also below 0x20. A newline is hidden, so a text cannot begin a
    // log line of its own.
    if (cp == '\t') return false;
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E ||
           cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string Clean(std::string_view text) {
    std::string out;
    out.reserve(std::min(text.size(), kMaxLineBytes) + 16);
    size_t at = 0;
    while (at < text.size()) {
        // Measures the escaped output and is tested between characters, so none is cut in half;
        // the result can pass the limit by one escape and this note.
        if (out.size() >= kMaxLineBytes) {
            out += fmt::format(" ... ({} bytes in all)", text.size());
            break;
        }
        char32_t cp = 0;
        const size_t n = DecodeOne(text, at, cp);
        if (n == 0) {
            // Skips a single byte, so that decoding picks up again at the next valid character. A
            // stray FF becomes \x{ff}.
            out += fmt::format("\\x{{{:02x}}}", static_cast<unsigned char>(text[at]));
            ++at;
        } else if (Hidden(cp)) {
            out += fmt::format("\\u{{{:x}}}", static_cast<uint32_t>(cp));
            at += n;
        } else {
            out.append(text.substr(at, n));
            at += n;
        }
    }
    return out;
}

void Init(const std::string& filePath, Terminal terminal) {
    // A page has no log file anyone can open: its console is the whole log.
    if (page::Exists() && terminal == Terminal::Normal) terminal = Terminal::Verbose;
    std::vector<spdlog::sink_ptr> sinks;
    auto stderrSink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    stderrSink->set_level(terminal == Terminal::Quiet    ? spdlog::level::err
                          : terminal == Terminal::Normal ? spdlog::level::warn
                                                         : spdlog::level::trace);
    stderrSink->set_pattern("mossvale: [%l] %v");
    sinks.push_back(stderrSink);
    if (!filePath.empty()) {
        try {
            // Rotated by starts, not by size: one file a run, with no size limit to speak of.
            auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
                filePath, size_t(1) << 30, kKeptLogFiles, true);
            file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
            sinks.push_back(file);
        } catch (const spdlog::spdlog_ex& e) {
            fprintf(stderr, "mossvale: cannot open log file %s: %s\n", filePath.c_str(), e.what());
        }
    }
    auto logger = std::make_shared<spdlog::logger>("mossvale", sinks.begin(), sinks.end());
    // The logger's level is applied before the sinks' own, so even a Verbose terminal gets no
    // debug lines until this is lowered.
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::warn);
    spdlog::set_default_logger(logger);
    // Last, so that levels from the environment win over the one set above.
    spdlog::cfg::load_env_levels();
}

Capture::Capture()
    : store_(std::make_shared<Store>()), sink_(std::make_shared<CaptureSink>(store_)) {
    auto logger = spdlog::default_logger();
    logger->sinks().push_back(sink_);
    // Only ever lowers the level: a logger already at trace stays there.
    if (logger->level() > spdlog::level::debug) logger->set_level(spdlog::level::debug);
}

Capture::~Capture() {
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<std::string> Capture::Lines() const {
    std::lock_guard lock(store_->mutex);
    return store_->lines;
}

bool Capture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

int Capture::Count(std::string_view text) const {
    std::lock_guard lock(store_->mutex);
    // Counts lines, not occurrences: a line that holds the text twice counts once.
    return static_cast<int>(
        std::count_if(store_->lines.begin(), store_->lines.end(),
                      [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

void Capture::Clear() {
    std::lock_guard lock(store_->mutex);
    store_->lines.clear();
}

}  // namespace mv::log
