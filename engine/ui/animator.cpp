/*
 * Plays clips on an object, backed by a shared cache of clip files. SetTrigger resolves a name and
 * either starts the clip at once or, while the animator is inactive, keeps the name for OnEnable.
 * Update then advances the time and applies a pose each frame until the clip loops or stops. The
 * playing clip is remembered by name and looked up again on each use, so no clip pointer is held
 * between frames.
 */
#include "engine/ui/animator.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace mv {

namespace {

// Falls back to "assets" relative to the working directory when the executable's link cannot be
// read or has no such folder beside it. The error_code overloads report failure without throwing.
std::filesystem::path DefaultRoot() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto next = exe.parent_path() / "assets";
        if (std::filesystem::is_directory(next, ec)) return next;
    }
    return "assets";
}

std::filesystem::path& RootSlot() {
    static std::filesystem::path root = DefaultRoot();
    return root;
}

// Map entries stay put when others are added, so references from LoadClipFile last until the cache
// is cleared.
std::map<std::string, std::vector<AnimationClip>>& Cache() {
    static std::map<std::string, std::vector<AnimationClip>> cache;
    return cache;
}

// Clip paths may come from content: they stay inside the root.
bool SafePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    // A trailing slash yields an empty last part, so "Animations/" is refused as well.
    for (const auto& part : std::filesystem::path(path))
        if (part == ".." || part == "." || part.empty()) return false;
    return true;
}

std::vector<AnimationClip> ReadClips(const std::string& path) {
    std::vector<AnimationClip> out;
    if (!SafePath(path)) {
        log::Error("animation clips: refused path \"{0}\"", path);
        return out;
    }
    const auto file = RootSlot() / (path + ".json");
    std::ifstream in(file);
    if (!in) {
        log::Error("animation clips: no file {0}", file.string());
        return out;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        const auto j = nlohmann::json::parse(text.str());
        if (j.is_object() && j.contains("clips")) {
            if (!j["clips"].is_array()) throw ContentError("\"clips\" must be a list");
            for (const auto& c : j["clips"]) out.push_back(AnimationClip::Parse(c));
        } else {
            out.push_back(AnimationClip::Parse(j));
        }
    } catch (const std::exception& e) {
        log::Error("animation clips: {0}: {1}", file.string(), e.what());
        // One bad clip drops the whole file, including clips already parsed.
        out.clear();
    }
    return out;
}

}  // namespace

void Animator::SetClipRoot(const std::filesystem::path& root) {
    RootSlot() = root;
    // Entries are keyed by relative path, so the old root's clips would otherwise be returned for
    // the new one.
    Cache().clear();
}

const std::filesystem::path& Animator::ClipRoot() {
    return RootSlot();
}

const std::vector<AnimationClip>& Animator::LoadClipFile(const std::string& path) {
    auto& cache = Cache();
    auto it = cache.find(path);
    // A failed read is cached as an empty list: it is logged once and not retried until the cache
    // is cleared.
    if (it == cache.end()) it = cache.emplace(path, ReadClips(path)).first;
    return it->second;
}

void Animator::ClearClipCache() {
    Cache().clear();
}

// The clips field wins over the file for equal names. The pointer refers into one of the two lists
// and is invalid once that list changes.
const AnimationClip* Animator::FindClip(const std::string& name) const {
    for (const auto& c : clips)
        if (c.name == name) return &c;
    // The animator keeps its own copy, refreshed only when clipFile changes; clearing the shared
    // cache does not reload it.
    if (loadedFile_ != clipFile) {
        fileClips_ = clipFile.empty() ? std::vector<AnimationClip>{} : LoadClipFile(clipFile);
        loadedFile_ = clipFile;
    }
    for (const auto& c : fileClips_)
        if (c.name == name) return &c;
    return nullptr;
}

void Animator::OnEnable() {
    // A waiting trigger replaces the entry clip. It is cleared before SetTrigger, which may store
    // a new one.
    std::string next = !pending_.empty() ? pending_ : entryClip;
    pending_.clear();
    if (!next.empty()) SetTrigger(next);
}

void Animator::OnDisable() {
    playing_ = false;
}

void Animator::SetTrigger(const std::string& trigger) {
    const AnimationClip* clip = FindClip(trigger);
    if (!clip) {
        log::Warn("animator on {0}: no clip for trigger {1}", name(), trigger);
        return;
    }
    // Checked after the lookup, so unknown names are never stored. A later trigger overwrites an
    // earlier one.
    if (!isActiveAndEnabled()) {
        pending_ = trigger;
        return;
    }
    Play(clip);
}

void Animator::ResetTrigger(const std::string& trigger) {
    if (pending_ == trigger) pending_.clear();
}

void Animator::Play(const AnimationClip* clip) {
    // A clip of zero length is posed once and does not play. The state is set before Apply, which
    // may deactivate this object.
    playing_ = clip->length > 0.f;
    current_ = clip->name;
    time_ = 0.f;
    // The first pose shows in the frame of the trigger, not one frame later.
    clip->Apply(*gameObject(), 0.f);
}

void Animator::Finish() {
    const AnimationClip* clip = playing_ ? FindClip(current_) : nullptr;
    playing_ = false;
    if (!clip) return;
    time_ = clip->length;
    clip->Apply(*gameObject(), time_);
}

void Animator::Update() {
    if (!playing_) return;
    // By name: code may change the clip lists while one plays.
    const AnimationClip* clip = FindClip(current_);
    if (!clip) {
        playing_ = false;
        return;
    }
    const TimeState& t = engine().time();
    time_ += unscaledTime ? t.unscaledDeltaTime : t.deltaTime;
    if (time_ >= clip->length) {
        if (clip->loop) {
            // Keeps the overshoot so loops do not drift: with length 0.4, time 0.45 becomes 0.05.
            time_ = std::fmod(time_, clip->length);
        } else {
            time_ = clip->length;
            playing_ = false;
        }
    }
    clip->Apply(*gameObject(), time_);
}

}  // namespace mv
