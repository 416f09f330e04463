#pragma once
// The ear of the game: one master volume and one global pause for all output. While paused,
// every source keeps its place and reads as playing, and sources started meanwhile wait; on
// resume all of them carry on from where they were. The state belongs to the world (the current
// engine), so it holds with or without an audio system and across scene loads, and a new world
// starts unpaused at full volume.

namespace mv {

class AudioListener {
public:
    static bool pause();
    static void SetPause(bool paused);
    static float volume();  // 0..1, default 1
    static void SetVolume(float volume);
};

}  // namespace mv
