// Loading object trees from JSON. Objects and field values are made first; references wait until
// the whole tree exists, then resolve in one pass; only then may the tree wake.
#include "engine/core/type_registry.h"
#include "engine/data/content_file.h"
#include "engine/data/reference_path.h"
#include "engine/data/resources.h"

#include <nlohmann/json.hpp>

namespace mv {

namespace {

using nlohmann::json;

// Template objects come from CreateTemplate and are never woken here. Live ones come from
// CreateSuspended and stay asleep until FinishCreation, which the Parse functions call after the
// references are resolved.
enum class Build { Template, Live };

// The game's largest scene builds under a thousand objects, ten deep; a file far beyond that is
// a mistake (templates instancing each other eight times over, ten levels down, would be a
// billion objects) and is refused before it exhausts memory or the stack.
constexpr int kMaxObjects = 20000;
// Roots are at depth 0 and the test is "greater than", so depth 100 still passes and 101 is
// refused.
constexpr int kMaxDepth = 100;

// A reference field waiting for the tree to exist.
struct Pending {
    // A copy, because the JSON of an instanced file may be released before the references are
    // resolved.
    json reference;
    const std::type_info* wanted;
    std::function<bool(Object*)> accepts;
    std::function<void(Object*)> assign;
    std::string where;
    int scope;  // index into the loader's scopes: the file (0) or an instance inside it
};

// Names the type a reference field wants, for error messages. The registered name comes first
// because that is what content files write; GameObject is tested separately, and the last resort
// is the compiler's own spelling.
std::string WantedName(const std::type_info& t) {
    if (const TypeInfo* info = TypeRegistry::Find(t)) return info->name;
    if (t == typeid(GameObject)) return "GameObject";
    return t.name();
}

// One loader serves one load: BuildNode for each root, then ResolveAll, or Discard if either
// throws. It is itself the FieldLoadContext, so a field being loaded calls back into Resolve. A
// throw leaves the depth, scope and source name as they were at that point, so after an error only
// Discard may be used.
class TreeLoader final : public FieldLoadContext {
public:
    TreeLoader(Engine& engine, std::string source, Build mode)
        : engine_(engine), source_(std::move(source)), mode_(mode) {}

    // Builds one node and its children. `path` is the object's path for messages.
    GameObject* BuildNode(const json& node, Transform* parent, const std::string& parentPath) {
        std::string name = "GameObject";
        if (!node.is_object())
            Fail(parentPath, "expected an object node, got " + JsonTypeName(node));
        // Comes before the object count, since the instanced file's root passes through BuildNode
        // itself and would otherwise be counted twice.
        if (auto it = node.find("instance"); it != node.end())
            return BuildInstance(node, *it, parent, parentPath);
        if (auto it = node.find("name"); it != node.end()) {
            if (!it->is_string())
                Fail(parentPath, "name: expected a string, got " + JsonTypeName(*it));
            name = it->get<std::string>();
        }
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        // Counted before the object is created, so the 20001st is refused without being made.
        // Instances go through the same loader and share the count.
        if (++built_ > kMaxObjects)
            Fail(path, "more than " + std::to_string(kMaxObjects) +
                           " objects, counting those of its instances");
        if (depth_ > kMaxDepth)
            Fail(path, "objects nested more than " + std::to_string(kMaxDepth) + " deep");
        GameObject* g = mode_ == Build::Template ? engine_.CreateTemplate(name, parent)
                                                 : engine_.CreateSuspended(name, parent);
        // Depth 0 covers the root of an instance placed at the top level and a node built under an
        // existing parent. Discard and scene paths both start from this list.
        if (depth_ == 0) roots_.push_back(g);

        // nlohmann::json keeps the keys of an object sorted, so they are handled in alphabetical
        // order, not in the file's. The three skipped here are read before or after the loop, so
        // the object's own settings are in place before it gets components.
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "name" || key == "components" || key == "children") continue;
            if (key == "tag") {
                if (!v.is_string()) Fail(path, "tag: expected a string, got " + JsonTypeName(v));
                g->tag = v.get<std::string>();
            } else if (key == "layer") {
                // A value such as 5.0 is refused because it is not stored as an integer. An
                // unsigned value too large for int64_t turns negative in the conversion and fails
                // the range test as well.
                if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31)
                    Fail(path, "layer: expected a whole number from 0 to 31, got " + v.dump());
                g->layer = v.get<int>();
            } else if (key == "active") {
                if (!v.is_boolean())
                    Fail(path, "active: expected true or false, got " + JsonTypeName(v));
                g->SetActive(v.get<bool>());
            } else if (key == "transform") {
                LoadTransform(g->transform(), v, path);
            } else {
                Fail(path, "unknown key \"" + key + "\"");
            }
        }

        if (auto it = node.find("components"); it != node.end()) {
            if (!it->is_array())
                Fail(path, "components: expected a list, got " + JsonTypeName(*it));
            for (size_t i = 0; i < it->size(); ++i) LoadComponent(g, (*it)[i], path, i);
        }
        if (auto it = node.find("children"); it != node.end()) {
            if (!it->is_array()) Fail(path, "children: expected a list, got " + JsonTypeName(*it));
            // Raised around the whole list, so siblings share a depth. An instance does not add a
            // level: its root takes the depth of the node that places it.
            ++depth_;
            for (const json& child : *it) BuildNode(child, &g->transform(), path);
            --depth_;
        }
        return g;
    }

    // Called by a field's Load while the tree is still being built, so it only queues. The place
    // is turned into text now because field_ merely points at strings that are gone later, and the
    // current scope is noted because it decides where the path starts.
    void Resolve(const json& reference, const std::type_info& wanted,
                 std::function<bool(Object*)> accepts,
                 std::function<void(Object*)> assign) override {
        pending_.push_back(
            {reference, &wanted, std::move(accepts), std::move(assign), field_.Where(), scope_});
    }

    // `sceneRoots`: paths start with a root's name; otherwise they start below the one root.
    void ResolveAll(bool sceneRoots) {
        for (const Pending& p : pending_) ResolveOne(p, sceneRoots);
        pending_.clear();
    }

    // Removes everything built so far (after an error).
    void Discard() {
        for (GameObject* g : roots_) engine_.DestroyImmediate(g);
        roots_.clear();
    }

    const std::vector<GameObject*>& roots() const { return roots_; }

private:
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw ContentError(source_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    // Sets only the parts that are present. For an instance this means that {"position": [1, 0,
    // 0]} moves the copy and keeps the rotation and scale from its own file.
    void LoadTransform(Transform& t, const json& v, const std::string& path) {
        if (!v.is_object()) Fail(path, "transform: expected an object, got " + JsonTypeName(v));
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            if (key != "position" && key != "rotation" && key != "scale")
                Fail(path, "transform: unknown key \"" + key + "\"");
            // The loaders below report only what is wrong with the value; the catch adds the file,
            // the object path and the key.
            try {
                if (key == "rotation") {
                    Quat q;
                    FieldTraits<Quat>::Load(q, it.value(), *this);
                    t.SetLocalRotation(q);
                    continue;
                }
                Vec3 x;
                LoadFloats(&x.x, 3, it.value());
                if (key == "position")
                    t.SetLocalPosition(x);
                else
                    t.SetLocalScale(x);
            } catch (const ContentError& e) {
                Fail(path, "transform." + key + ": " + e.what());
            }
        }
    }

    void LoadComponent(GameObject* g, const json& v, const std::string& path, size_t index) {
        // Labels and places are put into words only when a message or a reference needs them:
        // a scene has thousands of fields.
        const auto label = [index] { return "components[" + std::to_string(index) + "]"; };
        if (!v.is_object()) Fail(path, label() + ": expected an object, got " + JsonTypeName(v));
        auto type = v.find("type");
        if (type == v.end() || !type->is_string()) Fail(path, label() + ": needs a \"type\" name");
        const std::string typeName = type->get<std::string>();
        const TypeInfo* info = TypeRegistry::Find(typeName);
        // An entry without a create function is treated like an unknown type, since nothing could
        // be made from it.
        if (!info || !info->create)
            Fail(path, label() + ": unregistered component type \"" + typeName + "\"");
        // The component is attached before its fields are read, so an error further on leaves it
        // in the tree, where Discard removes it together with its object.
        Component* c = g->AddComponent(info->create());
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            if (key == "enabled") {
                if (!it->is_boolean())
                    Fail(path, label() + " " + typeName + ".enabled: expected true or false, got " +
                                   JsonTypeName(*it));
                c->SetEnabled(it->get<bool>());
            } else if (key == "fields") {
                LoadFields(*c, *info, it.value(), path, index);
            } else {
                Fail(path, label() + " " + typeName + ": unknown key \"" + key + "\"");
            }
        }
    }

    // Applies each key through the load function registered for it. Fields missing from the JSON
    // keep the values the component's constructor gave them, and the order is the sorted one of
    // the keys, so one field's load must not count on another having run.
    void LoadFields(Component& c, const TypeInfo& info, const json& fields, const std::string& path,
                    size_t index) {
        if (!fields.is_object())
            Fail(path, FieldPlace{&path, index, nullptr, nullptr}.Label() + " " + info.name +
                           ".fields: expected an object, got " + JsonTypeName(fields));
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const FieldPlace place{&path, index, &info.name, &it.key()};
            const FieldInfo* f = info.FindField(it.key());
            if (!f) Fail(path, place.Label() + ": no such field");
            // Must be set before load, because a reference field calls Resolve from inside it and
            // takes its place for messages from here.
            field_ = place;
            try {
                f->load(c, it.value(), *this);
            } catch (const ContentError& e) {
                Fail(path, place.Label() + ": " + e.what());
            }
        }
        // The place points at the path and key strings of this build, so it must not outlive them.
        field_ = {};
    }

    // Finds the object or component a queued reference means and hands it to the field's assign.
    // Messages name the file of the reference's scope, which for a reference inside an instance is
    // the instanced file.
    void ResolveOne(const Pending& p, bool sceneRoots) {
        const Scope& scope = scopes_[p.scope];
        auto fail = [&](const std::string& what) {
            throw ContentError(scope.source + ": " + p.where + ": " + what);
        };
        if (p.reference.is_object()) {
            auto it = p.reference.find("template");
            // The size test refuses extra keys beside "template", so a misspelt addition is
            // reported.
            if (it == p.reference.end() || !it->is_string() || p.reference.size() != 1)
                fail("expected {\"template\": \"resource path\"}, got " + p.reference.dump());
            GameObject* t = Resources::LoadTemplate(it->get<std::string>());
            if (!t) return;  // Resources has logged it; the field stays null
            // The object itself is tried before its components, so a field that accepts a
            // GameObject gets the root and a component field gets the first component that fits.
            if (p.accepts(t)) return p.assign(t);
            for (const auto& c : t->components())
                if (p.accepts(c.get())) return p.assign(c.get());
            fail("template \"" + it->get<std::string>() + "\" has no " + WantedName(*p.wanted));
        }
        if (!p.reference.is_string())
            fail("expected a reference (\"Path:Type\" or {\"template\": ...}), got " +
                 JsonTypeName(p.reference));

        const std::string text = p.reference.get<std::string>();
        std::string path, type;
        content::SplitReference(text, path, type);
        // A scope with a root is an instance and looks below that root, whatever the outer file
        // is. The file being loaded has a null root here and follows its own rule through
        // FindPath.
        GameObject* target = scope.root ? FindBelow(scope.root, path) : FindPath(path, sceneRoots);
        if (!target) fail("no object at \"" + path + "\" (reference \"" + text + "\")");

        // Without a ":Type" part the field's own type decides, by the same order as for templates.
        if (type.empty()) {
            if (p.accepts(target)) return p.assign(target);
            for (const auto& c : target->components())
                if (p.accepts(c.get())) return p.assign(c.get());
            fail("\"" + path + "\" has no " + WantedName(*p.wanted));
        }
        const content::Segment seg = content::ParseSegment(type);
        const TypeInfo* info = TypeRegistry::Find(seg.name);
        if (!info) fail("unregistered component type \"" + seg.name + "\" in \"" + text + "\"");
        int seen = 0;
        for (const auto& c : target->components()) {
            // The counter moves only for components of the named type, since && and || stop early.
            // For "Wheel:Joint[1]" the first Joint compares 0 with 1 and is passed over, the
            // second compares 1 with 1 and is taken. Components of a derived class count too.
            if (!info->isInstance(*c) || seen++ != seg.index) continue;
            // The named component exists but does not suit the field. This is an error at once,
            // and no later component is tried.
            if (!p.accepts(c.get()))
                fail("\"" + text + "\" is a " + info->name + ", not a " + WantedName(*p.wanted));
            return p.assign(c.get());
        }
        fail("\"" + path + "\" has no " + content::FormatSegment(seg.name, seg.index) +
             " component (reference \"" + text + "\")");
    }

    GameObject* FindPath(const std::string& path, bool sceneRoots) const {
        if (roots_.empty()) return nullptr;
        if (!sceneRoots) return FindBelow(roots_.front(), path);
        // A scene has no single root for an empty path to mean, so the lookup fails.
        if (path.empty()) return nullptr;
        std::vector<Transform*> top;
        for (GameObject* r : roots_) top.push_back(&r->transform());
        return FindAlong(top, path);
    }

    // Template paths: "." or "" is the root itself, "A/B" goes down from it.
    static GameObject* FindBelow(GameObject* root, const std::string& path) {
        if (path.empty() || path == ".") return root;
        return FindAlong(root->transform().children(), path);
    }

    // Walks down one name at a time and gives null at the first name not found. For "Seat/Rider"
    // the first pass takes 0 to 4, the second starts at 5 and runs to the end at 10, and start 11
    // ends the loop. Because the test is <=, a trailing slash adds an empty last name. The loop
    // runs at least once, so `at` is set when it ends.
    static GameObject* FindAlong(const std::vector<Transform*>& top, const std::string& path) {
        const std::vector<Transform*>* list = &top;
        Transform* at = nullptr;
        for (size_t start = 0; start <= path.size();) {
            size_t slash = path.find('/', start);
            if (slash == std::string::npos) slash = path.size();
            at = content::FindAmong(*list, std::string_view(path).substr(start, slash - start));
            if (!at) return nullptr;
            list = &at->children();
            start = slash + 1;
        }
        return at->gameObject();
    }

    // An instance node places a copy of another template file's tree: its own references are
    // relative to its root, as they are in its file; the outer file reaches into it by path.
    GameObject* BuildInstance(const json& node, const json& instance, Transform* parent,
                              const std::string& parentPath) {
        if (!instance.is_string())
            Fail(parentPath, "instance: expected a resource path, got " + JsonTypeName(instance));
        const std::string resource = instance.get<std::string>();
        const auto file = Resources::FileFor(resource, ".json");
        if (!file || !std::filesystem::exists(*file))
            Fail(parentPath, "instance: no template \"" + resource + "\"");
        // Catches cycles of any length: if A places B and B places A, the second A is still on the
        // list. Placing the same template twice side by side is allowed, as the first is taken off
        // the list when it is finished. Without this the recursion would not reach the depth limit
        // when the instance is a file's root, since that adds no depth.
        if (std::find(instancing_.begin(), instancing_.end(), resource) != instancing_.end())
            Fail(parentPath, "instance: \"" + resource + "\" contains itself");
        for (auto it = node.begin(); it != node.end(); ++it) {
            static const char* const allowed[] = {"instance", "name",   "tag",
                                                  "layer",    "active", "transform"};
            if (std::find(std::begin(allowed), std::end(allowed), it.key()) == std::end(allowed))
                Fail(parentPath,
                     "instance \"" + resource + "\": unknown key \"" + it.key() +
                         "\" (an instance may set name, tag, layer, active, transform)");
        }
        // Holding the shared pointer keeps this JSON alive through the nested build, even if the
        // kept copy is replaced meanwhile.
        const std::shared_ptr<const json> kept = ReadJsonFileKept(*file, resource + ".json");
        const json& inner = *kept;

        const std::string outerSource = source_;
        const int outerScope = scope_;
        instancing_.push_back(resource);
        // The root is not known until the build returns, so it starts as null. That does no harm,
        // because references are resolved after the whole tree is built.
        scopes_.push_back({nullptr, resource + ".json"});
        scope_ = static_cast<int>(scopes_.size()) - 1;
        source_ = scopes_.back().source;
        GameObject* g = BuildNode(inner, parent, parentPath);
        // Reached by index and not through a saved reference: instances nested inside this one add
        // to scopes_ and may move its storage. Each of them has put scope_ back by now, so it is
        // this instance's again.
        scopes_[scope_].root = g;
        // From here on errors concern the outer node, so messages must name the outer file again.
        source_ = outerSource;
        scope_ = outerScope;
        instancing_.pop_back();

        // The instance node's own keys override the file's root.
        json overrides = node;
        overrides.erase("instance");
        if (auto it = overrides.find("name"); it != overrides.end()) {
            if (!it->is_string())
                Fail(parentPath, "name: expected a string, got " + JsonTypeName(*it));
            // Renaming the root leaves the inner references intact, as they start below the root
            // and do not use its name. References of the outer file have to use the new name,
            // because they are looked up after this.
            g->name = it->get<std::string>();
        }
        const std::string path = parentPath.empty() ? g->name : parentPath + "/" + g->name;
        if (auto it = overrides.find("tag"); it != overrides.end()) {
            if (!it->is_string()) Fail(path, "tag: expected a string, got " + JsonTypeName(*it));
            g->tag = it->get<std::string>();
        }
        if (auto it = overrides.find("layer"); it != overrides.end()) {
            if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 31)
                Fail(path, "layer: expected a whole number from 0 to 31, got " + it->dump());
            g->layer = it->get<int>();
        }
        if (auto it = overrides.find("active"); it != overrides.end()) {
            if (!it->is_boolean())
                Fail(path, "active: expected true or false, got " + JsonTypeName(*it));
            g->SetActive(it->get<bool>());
        }
        if (auto it = overrides.find("transform"); it != overrides.end())
            LoadTransform(g->transform(), *it, path);
        return g;
    }

    // Tells which root a reference's path starts from and which file its errors name.
    struct Scope {
        GameObject* root;  // null: the file being loaded, with its own path rules
        std::string source;
    };

    Engine& engine_;
    std::string source_;
    // Entry 0 is the file itself. It copies source_, so it has to stay declared after it.
    std::vector<Scope> scopes_{{nullptr, source_}};
    int scope_ = 0;
    // Resource paths of the instances being built right now, outermost first.
    std::vector<std::string> instancing_;
    Build mode_;
    std::vector<GameObject*> roots_;
    std::vector<Pending> pending_;
    // The field being loaded, for the references it asks to resolve.
    struct FieldPlace {
        const std::string* path = nullptr;
        size_t component = 0;
        const std::string* type = nullptr;
        const std::string* field = nullptr;  // null: the component's fields as a whole
        std::string Label() const {
            std::string label = "components[" + std::to_string(component) + "]";
            if (field) label += " " + *type + "." + *field;
            return label;
        }
        std::string Where() const { return path ? *path + ": " + Label() : std::string(); }
    };
    FieldPlace field_;
    int depth_ = 0;  // below the roots, through instances too
    int built_ = 0;
};

}  // namespace

// Any exception, whether from building, from `built` or from resolving, destroys the objects made
// so far and is passed on. The root is returned without FinishCreation, as templates do not wake.
GameObject* ParseTemplate(Engine& engine, const json& node, const std::string& source,
                          const TemplateBuilt& built) {
    TreeLoader loader(engine, source, Build::Template);
    try {
        GameObject* root = loader.BuildNode(node, nullptr, "");
        if (built) built(root);
        loader.ResolveAll(false);
        return root;
    } catch (...) {
        loader.Discard();
        throw;
    }
}

GameObject* ParseTemplate(Engine& engine, const json& node, const std::string& source) {
    return ParseTemplate(engine, node, source, nullptr);
}

// References are looked up below the new node, even when `parent` is given, so they cannot reach
// objects above it.
GameObject* ParseObject(Engine& engine, const json& node, const std::string& source,
                        Transform* parent) {
    TreeLoader loader(engine, source, Build::Live);
    GameObject* root = nullptr;
    try {
        root = loader.BuildNode(node, parent, "");
        loader.ResolveAll(false);
    } catch (...) {
        loader.Discard();
        throw;
    }
    // Must come after ResolveAll, or Awake would run with reference fields still unset.
    engine.FinishCreation(root);
    return root;
}

std::vector<GameObject*> ParseSceneObjects(Engine& engine, const json& scene,
                                           const std::string& source) {
    if (!scene.is_object()) throw ContentError(source + ": expected {\"objects\": [...]}");
    for (auto it = scene.begin(); it != scene.end(); ++it)
        if (it.key() != "objects")
            throw ContentError(source + ": unknown key \"" + it.key() + "\"");
    auto objects = scene.find("objects");
    if (objects == scene.end() || !objects->is_array())
        throw ContentError(source + ": expected {\"objects\": [...]}");
    TreeLoader loader(engine, source, Build::Live);
    try {
        // Every root goes through the same loader, so a reference may point to a root that comes
        // later in the file, and one bad node discards the whole scene. An empty list gives an
        // empty result.
        for (const json& node : *objects) loader.BuildNode(node, nullptr, "");
        loader.ResolveAll(true);
    } catch (...) {
        loader.Discard();
        throw;
    }
    // An earlier root's Awake may destroy a later root at once.
    const std::vector<Ref<GameObject>> roots(loader.roots().begin(), loader.roots().end());
    std::vector<GameObject*> out;
    for (const Ref<GameObject>& r : roots)
        if (GameObject* g = r.Get()) {
            engine.FinishCreation(g);
            out.push_back(g);
        }
    return out;
}

GameObject* LoadTemplateFile(Engine& engine, const std::filesystem::path& file,
                             const std::string& source) {
    const std::string name = source.empty() ? file.string() : source;
    return ParseTemplate(engine, ReadJsonFile(file, name), name);
}

}  // namespace mv
