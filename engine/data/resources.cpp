#include "engine/data/resources.h"

#include "engine/data/content_file.h"
#include "engine/platform/log.h"

#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace mv {

namespace {

struct Cache {
    std::filesystem::path root;
    bool rootSet = false;
    // Refs read null once their engine has gone, so a stale entry is simply loaded again.
    std::map<std::string, Ref<GameObject>, std::less<>> templates;
    std::map<std::string, std::string, std::less<>> texts;
};

Cache& Get() {
    static Cache c;
    return c;
}

std::filesystem::path DefaultRoot() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("assets") : exe.parent_path() / "assets";
}

}  // namespace

void Resources::SetRoot(const std::filesystem::path& dir) {
    Cache& c = Get();
    if (c.rootSet && c.root == dir) return;
    ClearCache();
    c.root = dir;
    c.rootSet = true;
}

const std::filesystem::path& Resources::Root() {
    Cache& c = Get();
    if (!c.rootSet) {
        c.root = DefaultRoot();
        c.rootSet = true;
    }
    return c.root;
}

bool Resources::IsSafePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string_view part = std::string_view(path).substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    return path.find('\\') == std::string::npos && path.find('\0') == std::string::npos;
}

std::optional<std::filesystem::path> Resources::FileFor(const std::string& path,
                                                        const std::string& extension) {
    if (!IsSafePath(path)) return std::nullopt;
    return Root() / (path + extension);
}

GameObject* Resources::LoadTemplate(const std::string& path) {
    Cache& c = Get();
    Engine* current = Engine::CurrentOrNull();
    if (!current) {
        log::Error("Resources: template \"{0}\" asked for with no engine running", path);
        return nullptr;
    }
    Engine& engine = *current;
    if (auto it = c.templates.find(path); it != c.templates.end()) {
        if (GameObject* g = it->second.Get(); g && &g->engine() == &engine) return g;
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
        return ParseTemplate(engine, node, path + ".json", [&](GameObject* root) {
            Get().templates[path] = Ref<GameObject>(root);
        });
    } catch (const ContentError& e) {
        Get().templates.erase(path);
        log::Error("Resources: {0}", e.what());
        return nullptr;
    }
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    Cache& c = Get();
    if (auto it = c.texts.find(path); it != c.texts.end()) return it->second;
    const auto file = FileFor(path, ".txt");
    if (!file) {
        log::Warn("Resources: refused text path \"{0}\"", path);
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::error_code ec;
    if (!in || !std::filesystem::is_regular_file(*file, ec)) {
        log::Warn("Resources: no text \"{0}\"", path);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return c.texts[path] = text.str();
}

std::optional<std::string> Resources::PathOf(const GameObject* templateRoot) {
    if (!templateRoot) return std::nullopt;
    for (const auto& [path, ref] : Get().templates)
        if (ref.Get() == templateRoot) return path;
    return std::nullopt;
}

void Resources::ClearCache() {
    Cache& c = Get();
    Engine* engine = Engine::CurrentOrNull();
    for (auto& [path, ref] : c.templates)
        if (GameObject* g = ref.Get(); g && engine && &g->engine() == engine)
            engine->DestroyImmediate(g);
    c.templates.clear();
    c.texts.clear();
}

}  // namespace mv
