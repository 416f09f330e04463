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
#include "engine/render/dev_overlay.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/ui/animator.h"
#include "engine/ui/ui_system.h"
#include "game/dev_aids.h"
#include "game/drawing/stroke_plane.h"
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

// What a run that cannot start exits with: 1 when something is missing or fails, 2 when a file
// the command line named cannot be read.
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;
// A screenshot without --frames is taken of the first frame.
constexpr int64_t kScreenshotFrames = 1;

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
    // The steps of Start, in order; each gives an exit code when the run cannot go on.
    std::optional<int> OpenDataDirectory();
    std::optional<int> OpenStores();
    std::optional<int> FindAssets();
    std::optional<int> ReadScript();
    void MakeEngine();
    std::optional<int> OpenWindow();
    void AddScriptRunner();
    std::optional<int> AddPlayers();
    void AddSystems();
    std::optional<int> LoadFirstScene();
    // The steps of Finish.
    void PrintSummary();
    bool WriteOutputs();
    void PrintMeasures();
    bool FlushPreferences();

    Options options_;
    std::string dataDir_;
    std::string assets_;
    std::vector<ScriptCommand> script_;
    uint64_t seed_ = 0;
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
    for (auto step : {&GameRun::OpenDataDirectory, &GameRun::OpenStores, &GameRun::FindAssets,
                      &GameRun::ReadScript})
        if (auto code = (this->*step)()) return code;
    MakeEngine();
    if (auto code = OpenWindow()) return code;
    AddScriptRunner();
    if (auto code = AddPlayers()) return code;
    AddSystems();
    if (auto code = LoadFirstScene()) return code;
    frames_ = options_.frames;
    if (!options_.screenshot.empty() && frames_ < 0) frames_ = kScreenshotFrames;
    loopStart_ = last_ = std::chrono::steady_clock::now();
    return std::nullopt;
}

// The data directory, and the log file in it.
std::optional<int> GameRun::OpenDataDirectory() {
    try {
        dataDir_ = options_.dataDir.empty() ? DefaultDataDirectory() : options_.dataDir;
        EnsureDirectory(dataDir_);
    } catch (const std::exception& e) {
        std::cerr << "mossvale: " << e.what() << "\n";
        return kExitFailed;
    }
    log::Init(PathIn(dataDir_, kLogFileName), options_.quiet     ? log::Terminal::Quiet
                                              : options_.verbose ? log::Terminal::Verbose
                                                                 : log::Terminal::Normal);
    return std::nullopt;
}

// The preferences store and the analytics, and the signals that flush the one at a stop.
std::optional<int> GameRun::OpenStores() {
    try {
        // Balance matches write a record each: they keep it in memory, away from the player's.
        PlayerPrefs::Install(options_.balance.empty() ? OpenSqlitePreferences(dataDir_)
                                                      : MakeMemoryPreferences());
    } catch (const PreferencesError& e) {
        std::cerr << "mossvale: " << e.what() << "\n";
        return kExitFailed;
    }
    page::OnHidden([] { PlayerPrefs::Save(); });
    InstallAnalytics(dataDir_, options_.cohort);
    InstallStopHandlers();
    return std::nullopt;
}

std::optional<int> GameRun::FindAssets() {
    assets_ = AssetRoot(options_);
    if (assets_.empty() || !std::filesystem::is_directory(assets_)) {
        std::cerr << "mossvale: no assets"
                  << (assets_.empty() ? std::string(" found") : " at " + assets_)
                  << " (use --assets DIR or MOSSVALE_ASSETS)\n";
        return kExitFailed;
    }
    log::Info("assets: {0}", assets_);
    Resources::SetRoot(assets_);
    return std::nullopt;
}

std::optional<int> GameRun::ReadScript() {
    if (options_.script.empty()) return std::nullopt;
    try {
        script_ = LoadInputScript(options_.script);
    } catch (const std::exception& e) {
        std::cerr << "mossvale: " << e.what() << "\n";
        return kExitBadInput;
    }
    return std::nullopt;
}

void GameRun::MakeEngine() {
    EngineOptions engineOptions;
    engineOptions.virtualClock = options_.headless;
    engineOptions.seed = seed_ = Seed(options_);
    engine_ = std::make_unique<Engine>(engineOptions);
    InstallSceneFiles(*engine_);
    Animator::SetClipRoot(assets_);
}

// A screenshot needs a GL context even in a headless run: then the window stays hidden.
std::optional<int> GameRun::OpenWindow() {
    bool scriptShoots = false;
    for (const ScriptCommand& c : script_)
        scriptShoots = scriptShoots || c.body.contains("screenshot");
    const bool wantsWindow = !options_.headless || !options_.screenshot.empty() || scriptShoots;
    if (std::string why; !StartLanguage(wantsWindow, why)) {
        std::cerr << "mossvale: " << why << "\n";
        return kExitFailed;
    }
    if (!wantsWindow) return std::nullopt;
    WindowOptions wo = DesktopWindowOptions(options_);
    wo.visible = !options_.headless;
    wo.requireDisplay = !options_.headless;
    std::string why;
    window_ = Window::Create(wo, why);
    if (!window_) {
        std::cerr << "mossvale: no window: " << why
                  << " (run with --headless to play without one)\n";
        return kExitFailed;
    }
    PixelImage icon;
    std::string iconError;
    if (LoadPng(PathIn(assets_, "Sprites/AppIcon.png"), icon, iconError))
        window_->SetIcon(icon);
    else
        log::Warn("window icon: {0}", iconError);
    Engine& engine = *engine_;
    window_->SetQuitCallback([&engine] { engine.RequestQuit(); });
    engine.AddSystem<WindowEvents>(*window_);
    return std::nullopt;
}

// What scripted runs and the browser page ask of the game. Added before the game's systems, so
// fed input is sampled in the same frame.
void GameRun::AddScriptRunner() {
    Engine& engine = *engine_;
    hooks_.worldToScreen = [](Vec2 world) { return StrokePlaneToScreen(world); };
    hooks_.locate = LocateClickTarget;
    hooks_.screenshot = [this](const std::string& file) {
        std::string why;
        if (renderer_ && renderer_->SaveScreenshot(file, why)) return true;
        log::Error("screenshot {0}: {1}", file, renderer_ ? why : std::string("no renderer"));
        return false;
    };
    hooks_.dump = [&engine](const std::string& file) { return WriteGameState(engine, file); };
    if (!options_.script.empty())
        engine.AddSystem<InputScriptSystem>(engine, std::move(script_), hooks_);
    AnswerThePage(engine, hooks_);
}

// The built-in players and the memory log.
std::optional<int> GameRun::AddPlayers() {
    Engine& engine = *engine_;
    if (options_.autoplay > 0)
        autoplay_ = engine.AddSystem<Autoplay>(engine, options_.autoplay, seed_);
    if (!options_.balance.empty()) {
        std::vector<BalanceCase> cases;
        std::string why;
        if (!ReadBalanceCases(options_.balance, cases, why)) {
            std::cerr << "mossvale: " << why << "\n";
            return kExitBadInput;
        }
        balance_ = engine.AddSystem<Balance>(engine, std::move(cases), seed_);
    }
    if (options_.memoryLog) engine.AddSystem<MemoryLog>(engine);
    return std::nullopt;
}

// The game's systems, the renderer, the desktop's aids and the host.
void GameRun::AddSystems() {
    Engine& engine = *engine_;
    SystemOptions systems;
    systems.audioDevice = !options_.headless;
    systems.devAids = options_.dev;
    AddGameSystems(engine, systems);
    renderer_ = engine.AddSystem<RenderSystem>(engine, window_.get());
    if (window_ && !options_.headless) desktop_.emplace(*window_, renderer_, dataDir_);
    if (options_.dev)
        engine.AddSystem<DevOverlay>(engine, *renderer_,
                                     [&engine] { return DevPanelLines(engine); });
    const auto hostMode = ParseHostMode(options_.host);
    InstallHost(engine,
                hostMode ? *hostMode : DefaultHostMode(options_.headless, options_.autoplay > 0),
                options_.channel);
    if (!options_.geoEndpoint.empty()) geo::SetEndpoint(options_.geoEndpoint);
}

std::optional<int> GameRun::LoadFirstScene() {
    const std::string scene = options_.scene.empty() ? "Loading" : options_.scene;
    std::string error;
    if (!engine_->LoadSceneNow(scene, error)) {
        std::cerr << "mossvale: " << error << "\n";
        return kExitFailed;
    }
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
        failedCode_ = kExitFailed;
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
    if (failedCode_) return failedCode_;
    int code = balance_ && balance_->failed() ? kExitFailed : 0;
    PrintSummary();
    if (!WriteOutputs()) code = kExitFailed;
    PrintMeasures();
    // Progress the player believes saved must not vanish with a success code.
    if (!FlushPreferences() && code == 0) code = kExitFailed;
    return code;
}

void GameRun::PrintSummary() {
    if (!autoplay_) return;
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart_).count();
    std::printf("%s\n", autoplay_->Summary().c_str());
    std::printf("played %.1f game seconds in %.3f s\n", engine_->time().unscaledTime, wallSeconds);
}

// The screenshot and the state dump the command line asked for; false if one failed.
bool GameRun::WriteOutputs() {
    bool written = true;
    if (!options_.screenshot.empty() && !hooks_.screenshot(options_.screenshot)) written = false;
    if (!options_.dumpState.empty() && !WriteGameState(*engine_, options_.dumpState))
        written = false;
    return written;
}

void GameRun::PrintMeasures() {
    if (options_.fpsReport) {
        PrintFrameTimes(std::move(frameMs_), std::move(workMs_), std::move(driverMs_));
        std::printf("first frame drawn at %.6f s since the epoch\n",
                    std::chrono::duration<double>(firstFrame_.time_since_epoch()).count());
    }
    if (options_.memoryLog) PrintPeakMemory();
}

bool GameRun::FlushPreferences() {
    PlayerPrefs::Save();
    if (PlayerPrefs::Flush()) return true;
    std::cerr << "mossvale: the last save failed: " << PlayerPrefs::SaveProblem() << "\n";
    return false;
}

}  // namespace

int RunGame(const Options& options) {
    auto run = std::make_unique<GameRun>(options);
    if (auto code = run->Start()) return *code;
    return RunMainLoop(std::move(run));
}

}  // namespace mv::app
