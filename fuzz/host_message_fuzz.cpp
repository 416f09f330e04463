// Host messages are text from another process. Each input line is one message to the bridge:
// its first byte picks the operation, the rest is the argument. Whatever arrives, in whatever
// order, the bridge must not crash; a refused message is logged by the delivery.
#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "game/game_setup.h"
#include "game/host/android_tool.h"
#include "services/geo/geo_client.h"
#include "services/host/scripted_host.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

namespace {

// What the host sends, then a few calls the game makes of itself, then one no type has.
constexpr const char* kOperations[] = {
    "AdSuccessCallBack", "SetPlatform", "AdZiTanChestCallBack", "AdZiTanYuanShengCallBack",
    "AdChestCallBack",   "SetVersion",  "ShowBaoXiang",         "ChaPing",
    "TimerAD",           "AdNumAdd",    "CallGameOver",         "NoSuchOperation"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mv::RegisterGameTypes();
    mv::Resources::SetRoot(MOSSVALE_SOURCE_ASSETS);
    mv::geo::SetEndpoint("");  // a location check fails at once instead of reaching out
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mv::log::Capture quiet;
    mv::PlayerPrefs::Install(mv::MakeMemoryPreferences());
    mv::HostActivity::Install(std::make_shared<mv::ScriptedHost>());
    {
        mv::Engine engine;
        mv::AddGameSystems(engine);
        engine.RegisterScene("Empty", [](mv::Engine& e, std::string&) {
            e.CreateGameObject("Ground");
            return true;
        });
        std::string error;
        if (!engine.LoadSceneNow("Empty", error)) return 0;
        mv::AndroidTool::Instance();
        engine.Frame();

        const std::string text(reinterpret_cast<const char*>(data), size);
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            if (line.empty()) continue;
            const unsigned char pick = static_cast<unsigned char>(line[0]);
            engine.SendMessage(mv::AndroidTool::objName, kOperations[pick % std::size(kOperations)],
                               line.substr(1));
            engine.Frame();
        }
    }
    mv::HostActivity::Install(nullptr);
    return 0;
}
