/*
 * Builds an engine without an audio device around the real canvas, and lets tests drive the
 * screens in virtual time and read them by path. Construction installs empty preferences and
 * recording analytics before it adds the systems and sets the asset folders. StartLevel() then
 * stores a save record, creates the controller and the canvas and runs one frame; until then gc,
 * canvas and ui are null. To start another level in the same test, destroy the old canvas and
 * controller and run a frame first.
 */
#pragma once
// A headless game engine with the real canvas of the game scene and a live controller.

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "engine/input/input.h"
#include "engine/platform/preferences.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/animator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_data.h"
#include "game/flow/save_game.h"
#include "game/game_setup.h"
#include "game/ui/rank.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_types.h"
#include "services/analytics/recording_analytics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace mv::test {

// Colour tiers run from 0 to 7, so the table needs eight entries. Tests compare labels with the
// same table that the controller receives.
inline const std::vector<Color> kRankColors = {
    Color(0.49f, 0.70f, 0.26f), Color(0.16f, 0.71f, 0.96f), Color(0.67f, 0.28f, 0.74f),
    Color(1.00f, 0.65f, 0.15f), Color(0.94f, 0.33f, 0.31f), Color(0.15f, 0.78f, 0.85f),
    Color(1.00f, 0.84f, 0.31f), Color(0.94f, 0.38f, 0.57f)};

class ScreensTest : public ::testing::Test {
public:
    // Setup() runs in the initialiser list because analytics is a reference and must be bound
    // there. The engine member is declared earlier and so already exists by then.
    explicit ScreensTest(const std::string& cohort = {}) : analytics(Setup(cohort)) {
        // Every type (the canvas holds the economy's panels), but only the systems the screens
        // need.
        RegisterGameTypes();
        engine.AddSystem<InputSystem>(engine);
        engine.AddSystem<TweenSystem>();
        engine.AddSystem<UiSystem>(engine);
        AudioOptions audio;
        audio.openDevice = false;
        engine.AddSystem<AudioSystem>(engine, audio);
        // MOSSVALE_ASSETS runs the same tests against another asset folder.
        const char* root = std::getenv("MOSSVALE_ASSETS");
        Resources::SetRoot(root ? root : MOSSVALE_SOURCE_ASSETS);
        Animator::SetClipRoot(root ? root : MOSSVALE_SOURCE_ASSETS);
    }
    // This body runs before the members are destroyed, so no tween is left pointing at objects of
    // the dying engine.
    ~ScreensTest() override { Tween::KillAll(); }

    static RecordingAnalytics& Setup(const std::string& cohort) {
        PlayerPrefs::Install(MakeMemoryPreferences());
        // The cache outlives a test, so it is dropped once the new store is in place; otherwise
        // values of the previous test could be read.
        GameData::ResetCache();
        return InstallRecordingAnalytics(cohort);
    }

    // The level as the scene starts it: controller, then canvas, then the first frame.
    void StartLevel(int gamesWin, int coins = 0) {
        SaveGame record;
        record.gamesWin = gamesWin;
        record.Coins = coins;
        // Stored before the controller exists, so that it starts from these wins and coins.
        StoreSaveRecord(record);
        GameObject* game = engine.CreateGameObject("GameController");
        gc = game->AddComponent<GameController>();
        gc->rankColors = kRankColors;
        GameObject* canvasTemplate = Resources::LoadTemplate("UI/Canvas");
        ASSERT_NE(canvasTemplate, nullptr) << "UI/Canvas did not load";
        canvas = Instantiate(canvasTemplate);
        canvas->name = "Canvas";
        ui = canvas->GetComponent<UIManager>();
        ASSERT_NE(ui, nullptr);
        engine.Frame();
    }

    // Rounds up to whole frames at 60 a second. The small subtraction absorbs floating-point
    // excess: 0.2 s gives 12 frames even if the product lands just above 12.
    void Seconds(double s) { engine.RunFrames(static_cast<int64_t>(std::ceil(s * 60.0 - 1e-6))); }

    GameObject* At(const std::string& path) {
        Transform* t = canvas->transform().Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // A missing object counts as not shown. The answer is the object's own switch, whatever its
    // parents are set to.
    bool Shown(const std::string& path) {
        GameObject* g = At(path);
        return g && g->activeSelf();
    }
    std::string TextAt(const std::string& path) {
        GameObject* g = At(path);
        Text* t = g ? g->GetComponent<Text>() : nullptr;
        // A missing label yields a text with its path, so a failed comparison names the culprit.
        return t ? t->text : "<no label " + path + ">";
    }
    // The names of the shown children of a badge folder.
    std::string ShownBadges(const std::string& folder) {
        // Names are joined in child order, as in "10,20", so a match with a single name also
        // proves that the other badges are hidden.
        std::string out;
        if (GameObject* g = At(folder))
            for (Transform* c : g->transform().children())
                if (c->gameObject()->activeSelf())
                    out += (out.empty() ? "" : ",") + c->gameObject()->name;
        return out;
    }

    Engine engine;
    RecordingAnalytics& analytics;
    GameController* gc = nullptr;
    GameObject* canvas = nullptr;
    UIManager* ui = nullptr;
};

}  // namespace mv::test
