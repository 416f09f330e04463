#pragma once
// Effects with the sound their template put beside them. One-shots, so that hits close together
// overlap instead of cutting each other off.

namespace mv {

class GameObject;
class ParticleSystem;

// The object's own sound, if it has one: a piece's break, a screen's sting.
void PlaySoundOf(GameObject& object);

// Plays an effect and the sound beside it.
void PlayEffect(ParticleSystem& effect);

}  // namespace mv
