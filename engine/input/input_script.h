#pragma once
// Timed input from a file, one JSON object a line, fed through the same path as the mouse:
//
//   {"t":1.0,"pointer":"down","x":270,"y":480}    pixels, origin at the bottom left
//   {"t":1.1,"pointer":"move","world":[2.5,1]}     world units, through the main camera
//   {"t":2,"click":"DrawLayer/FightBtn"}           press and release on a UI element's centre
//   {"t":3,"key":"Escape"}                         press, released the next frame
//   {"t":4,"host":"AdSuccessCallBack","arg":"4"}   a message to the host object
//   {"t":5,"screenshot":"a.png"}  {"t":6,"dump":"state.json"}  {"t":7,"quit":true}
//   {"t":8,"call":"GameController.StartFight","arg":""}  an operation of the live component
//
// `t` is seconds of unscaled time since the run began; lines run in file order once their time
// has come, several in one frame if due together. A bad line is an error naming the file and
// line; a command that cannot be carried out when due (no such element) is logged.

#include "engine/core/engine.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mv {

struct ScriptCommand {
    double t = 0.0;
    int line = 0;
    nlohmann::json body;
};

// What the runner cannot know by itself: the game, the renderer and the UI answer these.
struct ScriptHooks {
    std::function<std::optional<Vec2>(Vec2 world)> worldToScreen;
    // The screen centre of a clickable element by its scene path, or why not.
    std::function<std::optional<Vec2>(const std::string& path, std::string& why)> locate;
    std::function<bool(const std::string& file)> screenshot;
    std::function<bool(const std::string& file)> dump;
    std::string hostObject = "AndroidObj";
};

// Parses the whole file up front, so a typo fails the run before it starts.
std::vector<ScriptCommand> LoadInputScript(const std::string& file);
std::vector<ScriptCommand> ParseInputScript(const std::string& text, const std::string& fileName);

// Add before the input system so fed input is sampled in the same frame.
class InputScriptSystem : public EngineSystem {
public:
    InputScriptSystem(Engine& engine, std::vector<ScriptCommand> commands, ScriptHooks hooks);
    void BeginFrame() override;
    bool finished() const { return next_ >= commands_.size() && pendingReleases_.empty(); }
    // Commands that could not be carried out (also logged).
    int failures() const { return failures_; }

private:
    void Run(const ScriptCommand& c);
    bool Call(const std::string& target, const std::string& arg);

    Engine& engine_;
    std::vector<ScriptCommand> commands_;
    ScriptHooks hooks_;
    size_t next_ = 0;
    double start_ = -1.0;
    struct Release {
        bool pointer;
        Vec2 at;
        std::string key;
    };
    std::vector<Release> pendingReleases_;
    int failures_ = 0;
};

}  // namespace mv
