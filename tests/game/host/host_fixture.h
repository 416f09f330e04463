#pragma once
// An engine with every game system, a memory preferences store, a scripted host and a log
// capture; a trivial scene "Empty" to reload.

#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "game/game_setup.h"
#include "game/host/android_tool.h"
#include "services/geo/geo_client.h"
#include "services/host/scripted_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace mv {

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Install(MakeMemoryPreferences());
        Resources::SetRoot(MOSSVALE_SOURCE_ASSETS);
        geo::SetEndpoint("");
        host = std::make_shared<ScriptedHost>();
        HostActivity::Install(host);
        engine = std::make_unique<Engine>();
        AddGameSystems(*engine);
        engine->RegisterScene("Empty", [](Engine& e, std::string&) {
            e.CreateGameObject("Ground");
            return true;
        });
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Empty", error)) << error;
    }
    void TearDown() override {
        engine.reset();
        HostActivity::Install(nullptr);
        geo::SetEndpoint("");
    }

    // The bridge, with its first frame run (so its start-up check has begun).
    AndroidTool& Bridge(bool testMode = false) {
        AndroidTool& tool = AndroidTool::Instance();
        tool.TestMode = testMode;
        engine->Frame();
        return tool;
    }
    void Send(const std::string& operation, const std::string& arg) {
        engine->SendMessage(AndroidTool::objName, operation, arg);
        engine->Frame();
    }
    // Runs frames (virtual time) until `done` or `realSeconds` of wall time pass; the frames run.
    int RunUntil(const std::function<bool()>& done, double realSeconds = 5.0) {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        int frames = 0;
        while (!done() && std::chrono::steady_clock::now() < end) {
            engine->Frame();
            ++frames;
        }
        return frames;
    }

    log::Capture logs;
    std::shared_ptr<ScriptedHost> host;
    std::unique_ptr<Engine> engine;
};

}  // namespace mv
