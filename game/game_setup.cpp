#include "game/game_setup.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "game/flow/flow_types.h"

namespace mv {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterUiTypes();
    RegisterAudioTypes();
    RegisterFlowTypes();
}

void AddGameSystems(Engine& engine, const SystemOptions& options) {
    RegisterGameTypes();
    engine.AddSystem<InputSystem>(engine);
    engine.AddSystem<TweenSystem>();
    engine.AddSystem<UiSystem>(engine);
    AudioOptions audio;
    audio.openDevice = options.audioDevice;
    engine.AddSystem<AudioSystem>(engine, audio);
}

}  // namespace mv
