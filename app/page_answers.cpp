#include "app/page_answers.h"

#include "engine/platform/page.h"
#include "game/flow/state_dump.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>

namespace mv::app {
namespace {

// Screen pixels, origin at the bottom left, as {"x":..,"y":..}; {"error":..} when there is none.
std::string PointAnswer(const std::optional<Vec2>& at, const std::string& why) {
    nlohmann::json out;
    if (at) {
        out["x"] = at->x;
        out["y"] = at->y;
    } else {
        out["error"] = why;
    }
    return out.dump();
}

}  // namespace

void AnswerThePage(Engine& engine, const ScriptHooks& hooks) {
    page::Answer("state", [&engine](const std::string&) { return DumpGameState(engine).dump(); });
    // "x,y" in world units.
    page::Answer("worldToScreen", [&hooks](const std::string& xy) {
        float x = 0.f, y = 0.f;
        if (std::sscanf(xy.c_str(), "%f,%f", &x, &y) != 2)
            return PointAnswer(std::nullopt, "expected x,y");
        return PointAnswer(hooks.worldToScreen(Vec2(x, y)), "no camera");
    });
    // A scene path such as "Canvas/DrawLayer/FightBtn".
    page::Answer("locate", [&hooks](const std::string& path) {
        std::string why;
        auto at = hooks.locate(path, why);
        return PointAnswer(at, why);
    });
}

void StopAnsweringThePage() {
    for (const char* name : {"state", "worldToScreen", "locate"}) page::Answer(name, nullptr);
}

}  // namespace mv::app
