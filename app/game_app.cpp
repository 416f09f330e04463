#include "app/game_app.h"

#include "app/autoplay.h"
#include "app/balance.h"
#include "app/desktop_session.h"
#include "app/memory_log.h"
#include "app/page_answers.h"

#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/data/scene_files.h"
#include "engine/input/input_script.h"
#include "engine/platform/log.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/page.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/dev_overlay.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/ui/animator.h"
#include "engine/ui/ui_system.h"
#include "game/dev_aids.h"
#include "game/flow/state_dump.h"
#include "game/game_setup.h"
#include "services/analytics/desktop_analytics.h"
#include "services/analytics/web_analytics.h"
#include "services/geo/geo_client.h"
#include "services/host/desktop_host.h"
#include "services/host/web_host.h"

#include <signal.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace mv::app {
namespace {

// A build tree leaves a note beside the binary naming its source tree's assets; an installed
// binary has none, so nothing of the build machine is compiled in.
std::string SourceTreeAssets(const std::string& binaryDirectory) {
    std::ifstream note(PathIn(binaryDirectory, "mossvale-source-assets"));
    std::string line;
    std::getline(note, line);
    return line;
}

std::string AssetRoot(const Options& o) {
    AssetSearch search;
    search.option = o.assets;
    if (const char* env = std::getenv("MOSSVALE_ASSETS")) search.environment = env;
    search.binaryDirectory = BinaryDirectory();
    search.sourceTree = SourceTreeAssets(search.binaryDirectory);
    return FindAssetRoot(search);
}

uint64_t Seed(const Options& o) {
    if (o.seedGiven) return o.seed;
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
           static_cast<uint64_t>(getpid());
}

double Percentile(std::vector<double>& v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * (v.size() - 1)))];
}

// `workMs` is each frame's time without the wait that keeps to the display's rate, `driverMs`
// the part of it in GL (the draw calls, the copy to the window, the swap); the rest is ours
// (update, physics, UI, building the draw lists).
void PrintFrameTimes(std::vector<double> ms, std::vector<double> workMs,
                     std::vector<double> driverMs) {
    if (ms.empty()) return;
    const double p50 = Percentile(ms, 0.5), p90 = Percentile(ms, 0.9), p99 = Percentile(ms, 0.99);
    std::printf("frame time over %zu frames: p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                ms.size(), p50, p90, p99, ms.back());
    if (workMs.size() != driverMs.size() || workMs.empty()) return;
    std::vector<double> ownMs(workMs.size());
    for (size_t i = 0; i < workMs.size(); ++i) ownMs[i] = workMs[i] - driverMs[i];
    const double w50 = Percentile(workMs, 0.5), w99 = Percentile(workMs, 0.99);
    const double o50 = Percentile(ownMs, 0.5), o99 = Percentile(ownMs, 0.99);
    std::printf(
        "frame work: p50 %.2f ms, p99 %.2f ms; ours p50 %.2f ms, p99 %.2f ms; GL driver "
        "p50 %.2f ms, p99 %.2f ms\n",
        w50, w99, o50, o99, Percentile(driverMs, 0.5), Percentile(driverMs, 0.99));
}

// SIGTERM and SIGINT end the run as a quit would, so what was set reaches the disk. SDL keeps
// these handlers when it finds them in place.
std::atomic<bool> stopSignalled{false};

void OnStopSignal(int) {
    stopSignalled = true;
}

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// In the browser the page keeps the analytics lines and plays the host; an automatic or silent
// host (--host auto|off) is the desktop's there too.
void InstallAnalytics(const std::string& dataDir, const std::optional<std::string>& cohort) {
    if (page::Exists())
        Analytics::Install(std::make_unique<WebAnalytics>(cohort));
    else
        Analytics::Install(std::make_unique<DesktopAnalytics>(dataDir, cohort));
}

void InstallHost(Engine& engine, HostMode mode, const std::string& channel) {
    // The page's host plays the videos in the page, whether a window's host or the full
    // simulation was asked for.
    if (page::Exists() && (mode == HostMode::Sim || mode == HostMode::Desktop))
        InstallWebHost();
    else
        InstallDesktopHost(engine, mode, channel);
}

// Everything a run of the game holds, on the heap: in the browser the frames are called by the
// page long after RunGame's stack is gone.
class GameRun final : public MainLoop {
public:
    explicit GameRun(const Options& options) : options_(options) {}
    ~GameRun() override { StopAnsweringThePage(); }

    // Sets the game up; an exit code when it cannot start.
    std::optional<int> Start();
    bool Frame() override;
    int Finish() override;
    bool paced() const override { return !options_.headless; }

private:
    Options options_;
    std::string dataDir_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Window> window_;
    RenderSystem* renderer_ = nullptr;
    std::optional<DesktopSession> desktop_;
    ScriptHooks hooks_;
    Autoplay* autoplay_ = nullptr;
    Balance* balance_ = nullptr;
    int64_t frames_ = -1;
    int64_t frame_ = 0;
    int failedCode_ = 0;
    std::vector<double> frameMs_, workMs_, driverMs_;
    // On the system clock, so that whoever started us can tell how long start-up took.
    std::chrono::system_clock::time_point firstFrame_{};
    std::chrono::steady_clock::time_point loopStart_, last_;
};

std::optional<int> GameRun::Start() {
    const Options& options = options_;
    std::string& dataDir = dataDir_;
    try {
        dataDir = options.dataDir.empty() ? DefaultDataDirectory() : options.dataDir;
        EnsureDirectory(dataDir);
    } catch (const std::exception& e) {
        std::cerr << "mossvale: " << e.what() << "\n";
        return 1;
    }
    log::Init(PathIn(dataDir, kLogFileName), options.quiet     ? log::Terminal::Quiet
                                             : options.verbose ? log::Terminal::Verbose
                                                               : log::Terminal::Normal);

    try {
        // Balance matches write a record each: they keep it in memory, away from the player's.
        PlayerPrefs::Install(options.balance.empty() ? OpenSqlitePreferences(dataDir)
                                                     : MakeMemoryPreferences());
    } catch (const PreferencesError& e) {
        std::cerr << "mossvale: " << e.what() << "\n";
        return 1;
    }
    page::OnHidden([] { PlayerPrefs::Save(); });
    InstallAnalytics(dataDir, options.cohort);
    InstallStopHandlers();

    const std::string assets = AssetRoot(options);
    if (assets.empty() || !std::filesystem::is_directory(assets)) {
        std::cerr << "mossvale: no assets"
                  << (assets.empty() ? std::string(" found") : " at " + assets)
                  << " (use --assets DIR or MOSSVALE_ASSETS)\n";
        return 1;
    }
    log::Info("assets: {0}", assets);
    Resources::SetRoot(assets);

    std::vector<ScriptCommand> script;
    if (!options.script.empty()) {
        try {
            script = LoadInputScript(options.script);
        } catch (const std::exception& e) {
            std::cerr << "mossvale: " << e.what() << "\n";
            return 2;
        }
    }

    EngineOptions engineOptions;
    engineOptions.virtualClock = options.headless;
    engineOptions.seed = Seed(options);
    engine_ = std::make_unique<Engine>(engineOptions);
    Engine& engine = *engine_;
    InstallSceneFiles(engine);
    Animator::SetClipRoot(assets);

    // A screenshot needs a GL context even in a headless run: then the window stays hidden.
    bool scriptShoots = false;
    for (const ScriptCommand& c : script)
        scriptShoots = scriptShoots || c.body.contains("screenshot");
    const bool wantsWindow = !options.headless || !options.screenshot.empty() || scriptShoots;
    if (std::string why; !StartLanguage(wantsWindow, why)) {
        std::cerr << "mossvale: " << why << "\n";
        return 1;
    }
    if (wantsWindow) {
        WindowOptions wo = DesktopWindowOptions(options);
        wo.visible = !options.headless;
        wo.requireDisplay = !options.headless;
        std::string why;
        window_ = Window::Create(wo, why);
        if (!window_) {
            std::cerr << "mossvale: no window: " << why
                      << " (run with --headless to play without one)\n";
            return 1;
        }
        PixelImage icon;
        std::string iconError;
        if (LoadPng(PathIn(assets, "Sprites/AppIcon.png"), icon, iconError))
            window_->SetIcon(icon);
        else
            log::Warn("window icon: {0}", iconError);
        window_->SetQuitCallback([&engine] { engine.RequestQuit(); });
        engine.AddSystem<WindowEvents>(*window_);
    }

    hooks_.worldToScreen = [](Vec2 world) -> std::optional<Vec2> {
        const Camera* camera = Camera::main();
        if (!camera) return std::nullopt;
        const Vec3 p = camera->WorldToScreenPoint({world.x, world.y, 0.f});
        return Vec2(p.x, p.y);
    };
    hooks_.locate = LocateClickTarget;
    hooks_.screenshot = [this](const std::string& file) {
        std::string why;
        if (renderer_ && renderer_->SaveScreenshot(file, why)) return true;
        log::Error("screenshot {0}: {1}", file, renderer_ ? why : std::string("no renderer"));
        return false;
    };
    hooks_.dump = [&engine](const std::string& file) { return WriteGameState(engine, file); };
    if (!options.script.empty())
        engine.AddSystem<InputScriptSystem>(engine, std::move(script), hooks_);
    AnswerThePage(engine, hooks_);

    if (options.autoplay > 0)
        autoplay_ = engine.AddSystem<Autoplay>(engine, options.autoplay, engineOptions.seed);

    if (!options.balance.empty()) {
        std::vector<BalanceCase> cases;
        std::string why;
        if (!ReadBalanceCases(options.balance, cases, why)) {
            std::cerr << "mossvale: " << why << "\n";
            return 2;
        }
        balance_ = engine.AddSystem<Balance>(engine, std::move(cases), engineOptions.seed);
    }

    if (options.memoryLog) engine.AddSystem<MemoryLog>(engine);

    SystemOptions systems;
    systems.audioDevice = !options.headless;
    systems.devAids = options.dev;
    AddGameSystems(engine, systems);
    renderer_ = engine.AddSystem<RenderSystem>(engine, window_.get());
    if (window_ && !options.headless) desktop_.emplace(*window_, renderer_, dataDir);
    if (options.dev)
        engine.AddSystem<DevOverlay>(engine, *renderer_,
                                     [&engine] { return DevPanelLines(engine); });

    const auto hostMode = ParseHostMode(options.host);
    InstallHost(engine,
                hostMode ? *hostMode : DefaultHostMode(options.headless, options.autoplay > 0),
                options.channel);
    if (!options.geoEndpoint.empty()) geo::SetEndpoint(options.geoEndpoint);

    const std::string scene = options.scene.empty() ? "Loading" : options.scene;
    std::string error;
    if (!engine.LoadSceneNow(scene, error)) {
        std::cerr << "mossvale: " << error << "\n";
        return 1;
    }

    frames_ = options.frames;
    if (!options.screenshot.empty() && frames_ < 0) frames_ = 1;
    loopStart_ = last_ = std::chrono::steady_clock::now();
    return std::nullopt;
}

bool GameRun::Frame() {
    Engine& engine = *engine_;
    if (engine.quitRequested()) return false;
    if (frames_ >= 0 && frame_ >= frames_) return false;
    if (stopSignalled) return false;
    if (desktop_) desktop_->BeforeFrame(engine);
    const auto workStart = std::chrono::steady_clock::now();
    engine.Frame();
    const auto workEnd = std::chrono::steady_clock::now();
    if (desktop_) desktop_->AfterFrame();
    if (!engine.failedSceneLoad().empty()) {
        std::cerr << "mossvale: " << engine.failedSceneLoad() << "\n";
        failedCode_ = 1;
        return false;
    }
    if (frame_ == 0) firstFrame_ = std::chrono::system_clock::now();
    if (options_.fpsReport) {
        const auto now = std::chrono::steady_clock::now();
        frameMs_.push_back(std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
        if (renderer_ && !renderer_->headless()) {
            const RenderStats& stats = renderer_->lastStats();
            workMs_.push_back(
                std::chrono::duration<double, std::milli>(workEnd - workStart).count());
            driverMs_.push_back(1e3 * (stats.submitSeconds + stats.presentSeconds));
        }
    }
    ++frame_;
    return true;
}

int GameRun::Finish() {
    const Options& options = options_;
    Engine& engine = *engine_;
    if (failedCode_) return failedCode_;
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart_).count();
    int code = balance_ && balance_->failed() ? 1 : 0;
    if (autoplay_) {
        std::printf("%s\n", autoplay_->Summary().c_str());
        std::printf("played %.1f game seconds in %.3f s\n", engine.time().unscaledTime,
                    wallSeconds);
    }
    if (!options.screenshot.empty() && !hooks_.screenshot(options.screenshot)) code = 1;
    if (!options.dumpState.empty() && !WriteGameState(engine, options.dumpState)) code = 1;
    if (options.fpsReport) {
        PrintFrameTimes(std::move(frameMs_), std::move(workMs_), std::move(driverMs_));
        std::printf("first frame drawn at %.6f s since the epoch\n",
                    std::chrono::duration<double>(firstFrame_.time_since_epoch()).count());
    }
    if (options.memoryLog) PrintPeakMemory();
    PlayerPrefs::Save();
    // Progress the player believes saved must not vanish with a success code.
    if (!PlayerPrefs::Flush()) {
        std::cerr << "mossvale: the last save failed: " << PlayerPrefs::SaveProblem() << "\n";
        if (code == 0) code = 1;
    }
    return code;
}

}  // namespace

int RunGame(const Options& options) {
    auto run = std::make_unique<GameRun>(options);
    if (auto code = run->Start()) return *code;
    return RunMainLoop(std::move(run));
}

}  // namespace mv::app
