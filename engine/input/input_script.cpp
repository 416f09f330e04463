/*
 * Plays a timed script of JSON lines into the input and the game. The text is checked in full
 * first and the first bad line throws; once running, a command that cannot be carried out is
 * logged, counted and passed over. Each frame BeginFrame feeds the releases left from the frame
 * before, then runs in file order whatever has come due. Pointer, click and key commands go
 * through InputFeed and take effect at its next Sample; the others call a hook, the engine or a
 * component directly.
 */
#include "engine/input/input_script.h"

#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mv {
namespace {

// A line must carry exactly one of these. The error text in ParseInputScript repeats the list by
// hand, and a new verb also needs a branch in Run, without which it would do nothing.
const char* const kVerbs[] = {"pointer",    "click", "key",  "host",
                              "screenshot", "dump",  "quit", "call"};

std::string Where(const std::string& file, int line) {
    return file + ":" + std::to_string(line);
}

}  // namespace

std::vector<ScriptCommand> ParseInputScript(const std::string& text, const std::string& file) {
    std::vector<ScriptCommand> out;
    std::istringstream in(text);
    std::string lineText;
    int line = 0;
    double lastT = 0.0;
    while (std::getline(in, lineText)) {
        ++line;
        // Blank lines are skipped after being counted, so the numbers in errors match the file.
        // The \r covers files with Windows line endings.
        if (lineText.find_first_not_of(" \t\r") == std::string::npos) continue;
        ScriptCommand c;
        c.line = line;
        try {
            c.body = nlohmann::json::parse(lineText);
        } catch (const nlohmann::json::exception& e) {  // 1e400 is out_of_range, not parse_error
            throw std::runtime_error(Where(file, line) + ": not JSON: " + e.what());
        }
        if (!c.body.is_object())
            throw std::runtime_error(Where(file, line) + ": expected an object");
        if (c.body.contains("t")) {
            if (!c.body["t"].is_number() || c.body["t"].get<double>() < 0.0)
                throw std::runtime_error(Where(file, line) + ": \"t\" must be a number >= 0");
            c.t = c.body["t"].get<double>();
        } else {
            // Without "t" a line is due together with the one before it, or at 0 if it is the
            // first.
            c.t = lastT;
        }
        int verbs = 0;
        for (const char* v : kVerbs) verbs += c.body.contains(v) ? 1 : 0;
        if (verbs != 1)
            throw std::runtime_error(Where(file, line) +
                                     ": expected exactly one of pointer, click, key, host, "
                                     "screenshot, dump, quit, call");
        if (c.body.contains("pointer")) {
            const auto& p = c.body["pointer"];
            if (!p.is_string() || (p != "down" && p != "move" && p != "up"))
                throw std::runtime_error(Where(file, line) +
                                         ": \"pointer\" must be down, move or up");
            bool pixels = c.body.contains("x") && c.body.contains("y") && c.body["x"].is_number() &&
                          c.body["y"].is_number();
            bool world = c.body.contains("world") && c.body["world"].is_array() &&
                         c.body["world"].size() == 2 && c.body["world"][0].is_number() &&
                         c.body["world"][1].is_number();
            // Equal means both forms are complete or neither is: "x" without "y" and no "world"
            // gives false twice and is refused.
            if (pixels == world)
                throw std::runtime_error(Where(file, line) +
                                         ": a pointer needs \"x\" and \"y\" or \"world\":[x,y]");
        }
        for (const char* key : {"click", "key", "host", "screenshot", "dump", "call"})
            if (c.body.contains(key) && !c.body[key].is_string())
                throw std::runtime_error(Where(file, line) + ": \"" + key + "\" must be text");
        if (c.body.contains("arg") && !c.body["arg"].is_string())
            throw std::runtime_error(Where(file, line) + ": \"arg\" must be text");
        // BeginFrame stops at the first command not yet due, so an earlier time further down would
        // run late. After 2.0 a 1.5 is refused, while another 2.0 is accepted.
        if (c.t < lastT)
            throw std::runtime_error(Where(file, line) + ": times must not go backwards");
        lastT = c.t;
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<ScriptCommand> LoadInputScript(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return ParseInputScript(text.str(), file);
}

InputScriptSystem::InputScriptSystem(Engine& engine, std::vector<ScriptCommand> commands,
                                     ScriptHooks hooks)
    : engine_(engine), commands_(std::move(commands)), hooks_(std::move(hooks)) {}

void InputScriptSystem::BeginFrame() {
    // Releases of last frame's clicks and keys first, so each press lasts one frame.
    for (const Release& r : pendingReleases_) {
        if (r.pointer)
            InputFeed::PointerUp(r.at);
        else
            InputFeed::KeyUp(r.key);
    }
    pendingReleases_.clear();
    const double now = engine_.time().unscaledTime;
    // Script times count from the first frame this system sees; a negative `start_` marks that it
    // has not come yet.
    if (start_ < 0.0) start_ = now;
    // The small allowance absorbs rounding: ten additions of 0.1 give 0.9999999999999999, which
    // still meets a `t` of 1. `next_` moves on before Run starts, so a failed command is not tried
    // again.
    while (next_ < commands_.size() && commands_[next_].t <= now - start_ + 1e-9)
        Run(commands_[next_++]);
}

void InputScriptSystem::Run(const ScriptCommand& c) {
    const auto& b = c.body;
    auto fail = [&](const std::string& why) {
        ++failures_;
        log::Warn("script line {0}: {1}", c.line, why);
    };
    if (b.contains("pointer")) {
        Vec2 at;
        if (b.contains("world")) {
            Vec2 world(b["world"][0].get<float>(), b["world"][1].get<float>());
            auto screen = hooks_.worldToScreen ? hooks_.worldToScreen(world) : std::nullopt;
            if (!screen) return fail("no camera to place a world point");
            at = *screen;
        } else {
            at = Vec2(b["x"].get<float>(), b["y"].get<float>());
        }
        const std::string phase = b["pointer"];
        if (phase == "down")
            InputFeed::PointerDown(at);
        else if (phase == "move")
            InputFeed::PointerMove(at);
        else
            InputFeed::PointerUp(at);
    } else if (b.contains("click")) {
        const std::string path = b["click"];
        // The reason logged when there is no `locate` hook; a hook can replace it. The element is
        // looked up now, when the click is due, so it need not exist when the script is loaded.
        std::string why = "no UI to click on";
        auto at = hooks_.locate ? hooks_.locate(path, why) : std::nullopt;
        if (!at) return fail("cannot click " + path + ": " + why);
        InputFeed::PointerDown(*at);
        pendingReleases_.push_back({true, *at, {}});
    } else if (b.contains("key")) {
        const std::string key = b["key"];
        InputFeed::KeyDown(key);
        pendingReleases_.push_back({false, {}, key});
    } else if (b.contains("host")) {
        engine_.SendMessage(hooks_.hostObject, b["host"].get<std::string>(),
                            b.value("arg", std::string()));
    } else if (b.contains("screenshot")) {
        const std::string file = b["screenshot"];
        if (!hooks_.screenshot || !hooks_.screenshot(file))
            fail("screenshot " + file + " was not written");
    } else if (b.contains("dump")) {
        const std::string file = b["dump"];
        if (!hooks_.dump || !hooks_.dump(file)) fail("dump " + file + " was not written");
    } else if (b.contains("quit")) {
        // Only a request: later commands due in the same frame still run.
        engine_.RequestQuit();
    } else if (b.contains("call")) {
        if (!Call(b["call"], b.value("arg", std::string())))
            fail("cannot call " + b["call"].get<std::string>());
    }
}

// Splits at the first dot: "GameController.StartFight" asks for type GameController and operation
// StartFight. Only the first active and enabled component of that type is called. False means no
// dot, no such component or no such operation on it.
bool InputScriptSystem::Call(const std::string& target, const std::string& arg) {
    const auto dot = target.find('.');
    if (dot == std::string::npos) return false;
    const std::string type = target.substr(0, dot), operation = target.substr(dot + 1);
    for (Component* c : engine_.FindObjectsOfType<Component>()) {
        const TypeInfo* info = TypeRegistry::Of(*c);
        if (!info || info->name != type || !c->isActiveAndEnabled()) continue;
        if (!info->FindOperation(operation)) return false;
        try {
            c->CallOperation(operation, arg);
        } catch (const std::exception& e) {
            // The operation was found and called, so a throw is logged here but does not add to
            // failures().
            log::Error("script call {0} failed: {1}", target, e.what());
        }
        return true;
    }
    return false;
}

}  // namespace mv
