#pragma once
// Templates and texts by resource path under the asset root: "Prefabs/Enemies/EnemyCart_12" is
// <root>/Prefabs/Enemies/EnemyCart_12.json, "names" is <root>/names.txt. Both are cached by the
// world that asked for them (the current engine), so a template is parsed once per world and its
// objects survive scene loads; a new world, or a new root, starts with nothing cached.
//
// Missing resources give null and one log line. Bad content (not JSON, a broken reference, an
// unknown component type, a field of the wrong type) also gives null, with the ContentError's
// message in the log: content comes from our own assets, and the game carries on without it.
// Paths may come from data, so they must stay inside the root: absolute paths, "..", "." and
// empty segments are refused (null and a log line).

#include "engine/core/engine.h"

#include <filesystem>
#include <optional>
#include <string>

namespace mv {

class Resources {
public:
    // The asset root; by default the "assets" folder next to the running binary.
    static void SetRoot(const std::filesystem::path& dir);
    static const std::filesystem::path& Root();

    // The template at <root>/<path>.json, built in the current engine; null when missing or bad.
    static GameObject* LoadTemplate(const std::string& path);
    // The text of <root>/<path>.txt; none when missing.
    static std::optional<std::string> LoadText(const std::string& path);

    // The resource path a cached template was loaded from; none for any other object.
    static std::optional<std::string> PathOf(const GameObject* templateRoot);

    // <root>/<path><extension> when the path is a safe resource path; none otherwise.
    static std::optional<std::filesystem::path> FileFor(const std::string& path,
                                                        const std::string& extension);
    static bool IsSafePath(const std::string& path);

    // Forgets the current engine's cached texts and templates (the templates are destroyed).
    static void ClearCache();
};

}  // namespace mv
