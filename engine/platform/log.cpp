#include "engine/platform/log.h"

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
        store_->lines.emplace_back(msg.payload.begin(), msg.payload.end());
    }
    void flush_() override {}

private:
    std::shared_ptr<Capture::Store> store_;
};

}  // namespace

void Init(const std::string& filePath, Terminal terminal) {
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
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::warn);
    spdlog::set_default_logger(logger);
    spdlog::cfg::load_env_levels();
}

Capture::Capture()
    : store_(std::make_shared<Store>()), sink_(std::make_shared<CaptureSink>(store_)) {
    auto logger = spdlog::default_logger();
    logger->sinks().push_back(sink_);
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
    return static_cast<int>(
        std::count_if(store_->lines.begin(), store_->lines.end(),
                      [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

void Capture::Clear() {
    std::lock_guard lock(store_->mutex);
    store_->lines.clear();
}

}  // namespace mv::log
