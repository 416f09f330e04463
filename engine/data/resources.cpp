/*
 * Loads templates and texts by path and keeps them in a cache held in the engine's world state. A
 * load looks in the cache first, then has FileFor check the path and build the file name, and
 * stores what it reads. CacheOf empties the cache when the asset root is no longer the one it was
 * filled from. LoadTemplate needs a current engine to build objects in, while LoadText without one
 * reads the file and caches nothing.
 */
#include "engine/data/resources.h"

#include "engine/data/content_file.h"
#include "engine/platform/log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace mv {

namespace {

// The asset root is the process's configuration, set once by the app (or a test) before worlds
// are made; the cached content belongs to one world and goes with it.
struct AssetRoot {
    std::filesystem::path dir;
    bool set = false;
};

AssetRoot& GetRoot() {
    static AssetRoot r;
    return r;
}

// One world's cache, held by its engine, so a new world starts with nothing cached and a test
// has nothing to clear. The root it was filled from is kept: a new root empties it.
struct ResourceCache {
    std::filesystem::path root;
    std::map<std::string, Ref<GameObject>, std::less<>> templates;
    std::map<std::string, std::string, std::less<>> texts;
};

void Forget(Engine& engine, ResourceCache& c) {
    // A template destroyed elsewhere gives null from Get and is passed over.
    for (auto& [path, ref] : c.templates)
        if (GameObject* g = ref.Get()) engine.DestroyImmediate(g);
    c.templates.clear();
    c.texts.clear();
}

ResourceCache& CacheOf(Engine& engine) {
    ResourceCache& c = engine.WorldState<ResourceCache>();
    if (c.root != Resources::Root()) {
        Forget(engine, c);
        c.root = Resources::Root();
    }
    return c;
}

std::filesystem::path DefaultRoot() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // On Linux /proc/self/exe links to the running binary; where the link cannot be read, "assets"
    // is taken relative to the working directory.
    return ec ? std::filesystem::path("assets") : exe.parent_path() / "assets";
}

}  // namespace

void Resources::SetRoot(const std::filesystem::path& dir) {
    AssetRoot& r = GetRoot();
    r.dir = dir;
    r.set = true;
}

const std::filesystem::path& Resources::Root() {
    AssetRoot& r = GetRoot();
    // The default is worked out on the first call and kept, unless SetRoot came before.
    if (!r.set) {
        r.dir = DefaultRoot();
        r.set = true;
    }
    return r.dir;
}

bool Resources::IsSafePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    size_t start = 0;
    // The <= gives a trailing slash its own empty part: for "a/" start reaches 2, the size, and
    // the part there is empty, so the path is refused.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string_view part = std::string_view(path).substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    // A backslash separates folders on Windows, and a NUL would end the file name early in system
    // calls.
    return path.find('\\') == std::string::npos && path.find('\0') == std::string::npos;
}

std::optional<std::filesystem::path> Resources::FileFor(const std::string& path,
                                                        const std::string& extension) {
    if (!IsSafePath(path)) return std::nullopt;
    return Root() / (path + extension);
}

GameObject* Resources::LoadTemplate(const std::string& path) {
    Engine* current = Engine::CurrentOrNull();
    if (!current) {
        log::Error("Resources: template \"{0}\" asked for with no engine running", path);
        return nullptr;
    }
    Engine& engine = *current;
    ResourceCache& c = CacheOf(engine);
    if (auto it = c.templates.find(path); it != c.templates.end()) {
        if (GameObject* g = it->second.Get()) return g;
        // The template was destroyed after it was cached, so the stale entry goes and the file is
        // read again.
        c.templates.erase(it);
    }
    const auto file = FileFor(path, ".json");
    if (!file) {
        log::Warn("Resources: refused template path \"{0}\"", path);
        return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) {
        log::Warn("Resources: no template \"{0}\"", path);
        return nullptr;
    }
    try {
        const nlohmann::json node = ReadJsonFile(*file, path + ".json");
        // The callback stores the root as soon as ParseTemplate hands it over; from then on a
        // nested request for the same path gets this root instead of parsing the file again.
        return ParseTemplate(engine, node, path + ".json",
                             [&](GameObject* root) { c.templates[path] = Ref<GameObject>(root); });
    } catch (const ContentError& e) {
        // The callback may have run before the error, and its entry must not outlive a failed
        // parse.
        c.templates.erase(path);
        log::Error("Resources: {0}", e.what());
        return nullptr;
    }
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    Engine* engine = Engine::CurrentOrNull();
    ResourceCache* c = engine ? &CacheOf(*engine) : nullptr;
    if (c)
        if (auto it = c->texts.find(path); it != c->texts.end()) return it->second;
    const auto file = FileFor(path, ".txt");
    if (!file) {
        log::Warn("Resources: refused text path \"{0}\"", path);
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::error_code ec;
    // Opening a directory can succeed on Linux, so a good stream alone does not prove that there
    // is a text file.
    if (!in || !std::filesystem::is_regular_file(*file, ec)) {
        log::Warn("Resources: no text \"{0}\"", path);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!c) return text.str();
    return c->texts[path] = text.str();
}

std::optional<std::string> Resources::PathOf(const GameObject* templateRoot) {
    if (!templateRoot) return std::nullopt;
    // Reads the cache of the object's own engine, which need not be the current one, and does not
    // go through CacheOf, so a lookup never empties the cache.
    const auto& templates = templateRoot->engine().WorldState<ResourceCache>().templates;
    for (const auto& [path, ref] : templates)
        if (ref.Get() == templateRoot) return path;
    return std::nullopt;
}

void Resources::ClearCache() {
    if (Engine* engine = Engine::CurrentOrNull()) Forget(*engine, CacheOf(*engine));
}

}  // namespace mv
