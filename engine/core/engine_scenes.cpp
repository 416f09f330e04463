// Engine: registered scenes and the load that replaces the world at the end of a frame.
#include "engine/core/engine.h"

#include <algorithm>

namespace mv {

// ---- scenes ----------------------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

bool Engine::HasScene(const std::string& name) const {
    return scenes_.count(name) || (sceneSource_.exists && sceneSource_.exists(name));
}

void Engine::LoadScene(const std::string& name) {
    pendingScene_ = name;
    sceneRequested_ = true;
}

bool Engine::LoadSceneNow(const std::string& name, std::string& error) {
    if (!HasScene(name)) {
        error = "unknown scene \"" + name + "\"";
        return false;
    }
    for (auto& s : systems_) s->SceneUnloading();
    for (auto& o : objects_)
        if (!o->transform_.parent_ && !o->dontDestroyOnLoad_ && !o->isTemplate_)
            MarkDestroying(o.get());
    FlushDestroyed();
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const InvokeTimer& t) { return !t.owner; }),
                   invokes_.end());
    activeScene_ = name;
    // The new scene's physics steps start on its first frame, not at whatever part of a step the
    // last scene left over: otherwise the same level plays a little differently each time.
    accumulator_ = 0.0;
    const bool ok = BuildScene(name, error);
    ++sceneLoadCount_;
    for (auto& s : systems_) s->SceneLoaded();
    for (size_t i = 0; i < sceneLoadedListeners_.size(); ++i) sceneLoadedListeners_[i](name);
    return ok;
}

bool Engine::BuildScene(const std::string& name, std::string& error) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second(*this, error);
    return sceneSource_.build(*this, name, error);
}

}  // namespace mv
