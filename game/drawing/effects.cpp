#include "game/drawing/effects.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"

namespace mv {

void PlaySoundOf(GameObject& object) {
    if (auto* sound = object.GetComponent<AudioSource>(); sound && sound->clip)
        sound->PlayOneShot(sound->clip);
}

void PlayEffect(ParticleSystem& effect) {
    effect.Play();
    PlaySoundOf(*effect.gameObject());
}

}  // namespace mv
