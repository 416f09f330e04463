#pragma once
// A headless engine with every system and type, the real assets, a memory preferences store and
// an analytics recorder: the game as the app runs it, minus window, sound device and disk.

#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/data/scene_files.h"
#include "engine/input/input.h"
#include "engine/platform/preferences.h"
#include "engine/render/render_system.h"
#include "engine/ui/animator.h"
#include "game/game_setup.h"
#include "services/analytics/recording_analytics.h"

#include <memory>
#include <string>

namespace mv::testing {

class GameWorld {
public:
    explicit GameWorld(std::string cohort = {}, uint64_t seed = 1)
        : analytics(InstallRecordingAnalytics(std::move(cohort))) {
        Resources::SetRoot(MOSSVALE_SOURCE_ASSETS);
        Animator::SetClipRoot(MOSSVALE_SOURCE_ASSETS);
        if (!keepPrefs) PlayerPrefs::Install(MakeMemoryPreferences());
        EngineOptions options;
        options.seed = seed;
        engine = std::make_unique<Engine>(options);
        InstallSceneFiles(*engine);
        AddGameSystems(*engine);
        engine->AddSystem<RenderSystem>(*engine, nullptr);
    }

    // Loads a scene and runs `frames` frames; false with the reason in `error`.
    bool Load(const std::string& scene, int frames, std::string& error) {
        if (!engine->LoadSceneNow(scene, error)) return false;
        engine->RunFrames(frames);
        return true;
    }
    void Frames(int n) { engine->RunFrames(n); }
    void Seconds(float s) { engine->RunFrames(static_cast<int64_t>(s * 60.f + 0.5f)); }

    // Set before making a world to keep the store of the previous one (a relaunch).
    static inline bool keepPrefs = false;

    RecordingAnalytics& analytics;
    std::unique_ptr<Engine> engine;
};

}  // namespace mv::testing
