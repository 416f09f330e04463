/*
 * Drives the game engine without a window to produce carts and decide whether a written one is
 * good enough to keep. A generator calls PrepareAssets before it constructs its Engine, opens the
 * game scene once, then for each cart feeds strokes, waits for the pieces and writes a file that
 * Trial loads back. These steps share the one Engine passed in, and time passes only through
 * RunFrames, so results depend on frame counts and not on the clock. CheckCommitted stands outside
 * that path: it wraps a whole generator run and compares files.
 */
#include "tools/authoring/cart_authoring.h"

#include "engine/data/content_file.h"
#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "engine/data/scene_files.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/preferences.h"
#include "engine/render/render_system.h"
#include "engine/ui/animator.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"
#include "game/game_setup.h"

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <set>

namespace mv::authoring {

void PrepareAssets() {
    Resources::SetRoot(MOSSVALE_SOURCE_ASSETS);
    Animator::SetClipRoot(MOSSVALE_SOURCE_ASSETS);
    PlayerPrefs::Install(MakeMemoryPreferences());
    RegisterGameTypes();
}

// Scene files and systems are installed before the load, and the controller is looked up only
// after ten frames have run. The floor is centred on x = 14, where Trial places its copy.
GameController* OpenGameScene(Engine& engine) {
    InstallSceneFiles(engine);
    AddGameSystems(engine);
    engine.AddSystem<RenderSystem>(engine, nullptr);
    std::string error;
    if (!engine.LoadSceneNow("Game", error)) {
        std::fprintf(stderr, "cannot load the game scene: %s\n", error.c_str());
        return nullptr;
    }
    engine.RunFrames(10);
    GameController* gc = GameController::Instance();
    if (!gc || !gc->drawSystem) {
        std::fprintf(stderr, "the game scene has no controller with a drawing system\n");
        return nullptr;
    }
    // The arenas wait for a level; the trials get a floor wide enough for a pushed boss.
    GameObject* floor = engine.CreateGameObject("TrialFloor");
    floor->transform().SetPosition({14.f, -1.f, 0.f});
    floor->AddComponent<BoxCollider2D>()->size = {60.f, 2.f};
    return gc;
}

void DrawStroke(Engine& engine, Draw& draw, const Stroke& s) {
    TraceStroke(draw, s, 0.2f);
    // These frames pass before the caller reads the remaining ink or starts another stroke.
    engine.RunFrames(4);
}

bool WaitForPieces(Engine& engine, const Cart& cart) {
    auto allShown = [&cart] {
        // Inactive children are asked for too, since the pieces still waiting to appear are the
        // ones this looks for.
        for (const Piece* p : cart.gameObject()->GetComponentsInChildren<Piece>(true))
            if (!p->gameObject()->activeSelf()) return false;
        return true;
    };
    // Stops at the first frame with everything shown, or after 600; the final call also counts a
    // piece that appeared in the last frame.
    for (int frame = 0; frame < 600 && !allShown(); ++frame) engine.RunFrames(1);
    return allShown();
}

float Tilt(const Piece& p) {
    // fmod keeps the sign, so both folds are needed: 350 becomes -10 and gives 10, while -270
    // becomes 90.
    float a = std::fmod(p.rb->rotation(), 360.f);
    if (a > 180.f) a -= 360.f;
    if (a < -180.f) a += 360.f;
    return std::fabs(a);
}

bool Trial(Engine& engine, const std::filesystem::path& file, const TrialLimits& limits,
           std::string& why) {
    GameObject* t = nullptr;
    try {
        t = LoadTemplateFile(engine, file);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (!t) return why = "does not load: " + why, false;
    GameObject* copy = Instantiate(t, Vec3(14.f, 0.f, 1.f), QuatIdentity());
    Cart* c = copy->GetComponent<Cart>();
    if (!c || !c->seat || !c->seat->rb) {
        // Template and copy both go, as at the end of the trial, because the same engine goes on
        // to make the next cart.
        engine.Destroy(copy);
        engine.Destroy(t);
        engine.RunFrames(1);
        return why = "no cart with a seat", false;
    }
    c->Activate();
    // Taken before any frame runs, so sinking is measured from the spawn height in both phases:
    // with a seatDrop of 0.5, a seat starting at 3 must stay above 2.5.
    const float seatY = c->seat->rb->position().y;
    auto wheelsHeld = [c, &limits] {
        if (c->wheels.size() < limits.minWheels) return false;
        for (auto& w : c->wheels)
            if (!w || !w->alive) return false;
        return true;
    };
    // A seat that came loose and dropped onto the frame or the floor would lose the match the
    // moment the fight starts.
    auto upright = [c, seatY, &limits] {
        return Tilt(*c->seat) < 35.f && c->seat->rb->position().y > seatY - limits.seatDrop;
    };
    bool ok = true;
    engine.RunFrames(180);
    if (!wheelsHeld())
        ok = false, why = "lost a wheel";
    else if (!upright())
        ok = false, why = "fell over: tilt " + std::to_string(Tilt(*c->seat)) + " y " +
                          std::to_string(c->seat->rb->position().y);
    if (ok) {
        const float x0 = c->seat->rb->position().x;
        // Every piece with a body gets the same velocity, so the cart starts moving as a whole
        // instead of being dragged by one part. Unhindered it would cover about 4 units in the 60
        // frames; it must cover at least 1.
        for (auto& p : c->gameObject()->GetComponentsInChildren<Piece>())
            if (p->rb) p->rb->SetVelocity({-4.f, 0.f});
        engine.RunFrames(60);
        if (x0 - c->seat->rb->position().x < 1.f)
            ok = false, why = "does not roll";
        else if (!upright() || !wheelsHeld())
            ok = false, why = "tips when pushed";
    }
    engine.Destroy(c->gameObject());
    engine.Destroy(t);
    engine.RunFrames(1);
    return ok;
}

namespace {

// A file that cannot be opened reads as empty, so a missing committed file differs from any made
// file with content.
std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int CheckCommitted(const char* tool, const std::filesystem::path& committed,
                   const std::string& madePrefix,
                   const std::function<int(const std::filesystem::path&)>& make) {
    namespace fs = std::filesystem;
    // The process id keeps simultaneous runs apart; clearing the directory first drops leftovers
    // that would otherwise count as made.
    const fs::path scratch =
        fs::temp_directory_path() / (std::string(tool) + "_" + std::to_string(getpid()));
    fs::remove_all(scratch);
    // A failed run counts as one failure, and the comparison still goes on to report each
    // difference.
    int failures = make(scratch) == 0 ? 0 : 1;
    std::set<std::string> made;
    for (const auto& entry : fs::directory_iterator(scratch)) {
        const std::string name = entry.path().filename().string();
        made.insert(name);
        if (Bytes(entry.path()) == Bytes(committed / name)) continue;
        std::fprintf(stderr, "%s: %s differs from what this tool makes\n", tool,
                     (committed / name).c_str());
        ++failures;
    }
    for (const auto& entry : fs::directory_iterator(committed)) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 tests for a leading match. make_bosses passes an empty prefix, so
        // its hand-made Boss_0 is not reported.
        if (!madePrefix.empty() && name.rfind(madePrefix, 0) == 0 && !made.count(name)) {
            std::fprintf(stderr, "%s: %s is not made by this tool\n", tool, entry.path().c_str());
            ++failures;
        }
    }
    fs::remove_all(scratch);
    return failures ? 1 : 0;
}

}  // namespace mv::authoring
