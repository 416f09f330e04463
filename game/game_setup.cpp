/*
 * Prepares an engine to run the game: the type tables come first, then the dev-aid switch, the
 * physics settings and finally the systems, which are added in the order they are to run.
 * AddGameSystems calls RegisterGameTypes itself, so a caller that needs only the type tables can
 * use that alone, before or after a full set-up.
 */
#include "game/game_setup.h"

#include "game/dev_aids.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/data/resources.h"
#include "engine/input/input.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/log.h"
#include "engine/render/render_types.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "game/camera/camera_types.h"
#include "game/combat/combat_types.h"
#include "game/drawing/drawing_types.h"
#include "game/economy/economy_types.h"
#include "game/effects/effects_types.h"
#include "game/flow/flow_types.h"
#include "game/host/host_types.h"
#include "game/ui/save_problem_tip.h"
#include "game/ui/ui_types.h"

namespace mv {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    // Set before the calls below, so a repeated or nested call returns at once instead of entering
    // the types twice.
    done = true;
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterAudioTypes();
    RegisterFlowTypes();
    RegisterDrawingTypes();
    RegisterCombatTypes();
    RegisterCameraTypes();
    RegisterGameUiTypes();
    RegisterEconomyTypes();
    RegisterHostTypes();
    RegisterEffectsTypes();
}

void AddGameSystems(Engine& engine, const SystemOptions& options) {
    RegisterGameTypes();
    SetDevAids(options.devAids);
    // The game's layer names and collision matrix are project settings among the assets.
    std::string error;
    // The path hangs off Resources::Root(), so the root must be settled before this runs. A failed
    // load is logged and set-up carries on.
    if (!Physics2D::LoadSettingsFile((Resources::Root() / "ProjectSettings/physics.json").string(),
                                     error))
        log::Error("physics settings: {0}", error);
    engine.AddSystem<InputSystem>(engine);
    engine.AddSystem<PhysicsSystem>(engine);
    engine.AddSystem<TweenSystem>();
    engine.AddSystem<UiSystem>(engine);
    AudioOptions audio;
    audio.openDevice = options.audioDevice;
    engine.AddSystem<AudioSystem>(engine, audio);
    engine.AddSystem<SaveProblemTip>();
}

}  // namespace mv
