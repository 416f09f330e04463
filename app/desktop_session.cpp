/*
 * Carries the window's state from one run to the next through the GameData window keys: the
 * options builder reads them before the window opens, and the session's destructor writes them
 * back. In between, each frame is bracketed by BeforeFrame, which stamps a start time, and
 * AfterFrame, which sleeps until one display period past that stamp when vsync is off. Preferences
 * are saved on focus loss as well as at the end.
 */
#include "app/desktop_session.h"

#include "engine/data/text_catalogue.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"
#include "engine/render/font_atlas.h"
#include "engine/render/render_system.h"
#include "game/flow/game_data.h"
#include "game/ui/language.h"
#include "game/ui/pause_menu.h"

#include <ctime>
#include <filesystem>
#include <thread>

namespace mv::app {

WindowOptions DesktopWindowOptions(const Options& options) {
    WindowOptions wo;
    wo.fullscreen = !options.headless && GameData::GetBool(GameData::OPT_FULLSCREEN, false);
    // Shots and scripted runs keep the fixed default, so their pictures and pixel positions do
    // not depend on the display they ran on.
    if (options.windowGiven || options.headless || !options.screenshot.empty() ||
        !options.script.empty()) {
        wo.width = options.windowWidth;
        wo.height = options.windowHeight;
        return wo;
    }
    const int w = GameData::GetInt(GameData::OPT_WINDOW_W, 0),
              h = GameData::GetInt(GameData::OPT_WINDOW_H, 0);
    // A size that was never stored reads as 0 and falls through to fitting the display. Only the
    // size is tested, so a negative position is passed on as stored.
    if (w > 0 && h > 0) {
        wo.width = w;
        wo.height = h;
        wo.x = GameData::GetInt(GameData::OPT_WINDOW_X, 0);
        wo.y = GameData::GetInt(GameData::OPT_WINDOW_Y, 0);
    } else {
        wo.fitToDisplay = true;
    }
    return wo;
}

bool StartLanguage(bool drawsText, std::string& error) {
    const std::string language = ChosenLanguage();
    ApplyLanguage(language);
    // The catalogue is asked after ApplyLanguage, so the font is looked up for the language in
    // effect. Runs that draw no text need no font.
    if (drawsText && FontAtlas::FindFontFile(TextCatalogue::language()).empty()) {
        error = "no font for the language \"" + TextCatalogue::language() +
                "\" found through fontconfig (install fonts-wqy-microhei)";
        return false;
    }
    log::Info("language: {0}", TextCatalogue::language());
    return true;
}

// The renderer is held as a reference to the caller's pointer, so that variable must outlive the
// session. The focus callback captures nothing and does not depend on this object's lifetime.
DesktopSession::DesktopSession(Window& window, RenderSystem*& renderer, std::string dataDir)
    : window_(window), renderer_(renderer), dataDir_(std::move(dataDir)) {
    window_.SetFocusLostCallback([] {
        PlayerPrefs::Save();
        PauseMenu::OnFocusLost();
    });
}

DesktopSession::~DesktopSession() {
    GameData::SetBool(GameData::OPT_FULLSCREEN, window_.fullscreen());
    // Full-screen or minimised geometry is not the windowed one, so the last stored place stays
    // for the next windowed run.
    if (!window_.fullscreen() && !window_.minimized()) {
        int x = 0, y = 0, w = 0, h = 0;
        window_.Geometry(x, y, w, h);
        GameData::SetInt(GameData::OPT_WINDOW_X, x);
        GameData::SetInt(GameData::OPT_WINDOW_Y, y);
        GameData::SetInt(GameData::OPT_WINDOW_W, w);
        GameData::SetInt(GameData::OPT_WINDOW_H, h);
    }
    PlayerPrefs::Save();
}

void DesktopSession::BeforeFrame(const Engine& engine) {
    while (window_.minimized() && !engine.quitRequested() && !window_.closeRequested()) {
        window_.WaitForEvents(250);
        window_.PumpEvents();
    }
    // Stamped after the wait, or the time spent minimised would count against this frame's
    // deadline.
    frameStart_ = std::chrono::steady_clock::now();
}

void DesktopSession::AfterFrame() {
    if (Input::GetKeyDown("F12")) SaveScreenshot();
    if (window_.vsync()) return;
    // Without vsync nothing else would hold a frame back: keep to the display's rate.
    const auto frame = std::chrono::microseconds(1'000'000 / window_.refreshRate());
    std::this_thread::sleep_until(frameStart_ + frame);
}

void DesktopSession::SaveScreenshot() {
    const std::string dir = PathIn(dataDir_, "screenshots");
    std::string why;
    try {
        EnsureDirectory(dir);
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        std::string file = PathIn(dir, std::string("mossvale-") + stamp + ".png");
        // Stamps resolve to a second, so another shot within it gets "-2", then "-3".
        for (int n = 2; std::filesystem::exists(file); ++n)
            file = PathIn(dir, std::string("mossvale-") + stamp + "-" + std::to_string(n) + ".png");
        if (renderer_ && renderer_->SaveScreenshot(file, why)) {
            log::Info("screenshot saved: {0}", file);
            return;
        }
    } catch (const std::exception& e) {
        why = e.what();
    }
    log::Warn("screenshot not saved: {0}", why);
}

}  // namespace mv::app
