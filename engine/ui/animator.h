#pragma once
// Plays short clips on its object by named trigger: SetTrigger("Show") plays the clip named
// "Show" from its start; at its end the last values hold (or it loops). Clips come from the
// `clips` field and from `clipFile`, a JSON file under the clip root ("Animations/Popup" is
// <root>/Animations/Popup.json, holding one clip or {"clips": [...]}).
//
// A trigger fired while the object is inactive plays when it next becomes active. Clips count
// real time by default, so screens animate the same during slow motion.

#include "engine/core/component.h"
#include "engine/ui/animation_clip.h"

#include <filesystem>
#include <string>
#include <vector>

namespace mv {

class Animator : public Component {
public:
    std::vector<AnimationClip> clips;
    std::string clipFile;   // resource path without ".json"; empty: none
    std::string entryClip;  // played each time the animator becomes active; empty: none
    bool unscaledTime = true;

    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    // Jumps to the end of the playing clip and applies it.
    void Finish();

    bool isPlaying() const { return playing_; }
    // The clip playing or last played; empty when none.
    const std::string& currentClip() const { return current_; }
    float clipTime() const { return time_; }
    const AnimationClip* FindClip(const std::string& name) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Where clip files are looked up; by default the "assets" folder next to the binary.
    static void SetClipRoot(const std::filesystem::path& root);
    static const std::filesystem::path& ClipRoot();
    // Clips of a clip file, cached; empty (and a log line) when missing or bad.
    static const std::vector<AnimationClip>& LoadClipFile(const std::string& path);
    static void ClearClipCache();

private:
    void Play(const AnimationClip* clip);

    // Read when first needed: the field may be set after the component woke.
    mutable std::vector<AnimationClip> fileClips_;
    mutable std::string loadedFile_;  // the clipFile that fileClips_ came from
    bool playing_ = false;            // current_ is playing
    std::string current_;
    std::string pending_;
    float time_ = 0.f;
};

}  // namespace mv
