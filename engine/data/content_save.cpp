// Writing object trees in the file format that content_load.cpp reads.
#include "engine/core/type_registry.h"
#include "engine/data/content_file.h"
#include "engine/data/reference_path.h"
#include "engine/data/resources.h"

namespace mv {

namespace {

using nlohmann::json;

// Node hands this object to each field's save function as its context, and an object reference
// comes back through it to ReferenceTo. root_ stays the top of the saved tree throughout the
// recursion, so a reference found deep down is still written from the top.
class TreeSaver final : public FieldSaveContext {
public:
    explicit TreeSaver(const GameObject* root) : root_(root) {}

    json Node(const GameObject* g) {
        json node = json::object();
        node["name"] = g->name;
        // Only values that differ from the defaults are written: an active node with layer 0 and
        // tag "Untagged" gets none of these keys.
        if (g->tag != "Untagged") node["tag"] = g->tag;
        if (g->layer != 0) node["layer"] = g->layer;
        if (!g->activeSelf()) node["active"] = false;
        const Transform& t = g->transform();
        const Quat& q = t.localRotation();
        // The quaternion, not Euler angles, so a saved pose reads back exactly.
        node["transform"] = {
            {"position", {t.localPosition().x, t.localPosition().y, t.localPosition().z}},
            {"rotation", {q.x, q.y, q.z, q.w}},
            {"scale", {t.localScale().x, t.localScale().y, t.localScale().z}}};
        json components = json::array();
        for (const auto& c : g->components()) {
            // A component marked for destruction can still be in the list, so it is left out here,
            // as dying children are below.
            if (c->isDestroying()) continue;
            // Through this reference to a polymorphic type, typeid names the concrete class and
            // not Component.
            const Component& component = *c;
            const TypeInfo* info = TypeRegistry::Of(component);
            if (!info)
                throw ContentError(PathOf(g) + ": a component of unregistered type " +
                                   typeid(component).name() + " cannot be saved");
            json entry = {{"type", info->name}};
            if (!c->enabled()) entry["enabled"] = false;
            json fields = json::object();
            for (const FieldInfo& f : info->fields) fields[f.name] = f.save(*c, *this);
            if (!fields.empty()) entry["fields"] = std::move(fields);
            components.push_back(std::move(entry));
        }
        if (!components.empty()) node["components"] = std::move(components);
        json children = json::array();
        for (const Transform* child : t.children())
            if (!child->gameObject()->isDestroying()) children.push_back(Node(child->gameObject()));
        if (!children.empty()) node["children"] = std::move(children);
        return node;
    }

    // Gives a path string for a target in the saved tree, an object with the key "template" for
    // the root of a cached template, and null for the rest, including a null target, since
    // dynamic_cast of null gives null.
    json ReferenceTo(const Object* target) override {
        const GameObject* g = dynamic_cast<const GameObject*>(target);
        const Component* c = dynamic_cast<const Component*>(target);
        if (c) g = c->gameObject();
        if (!g) return nullptr;
        // Tested before the template cache, so a tree that is itself a cached template refers to
        // its own objects by path.
        if (Inside(g)) {
            std::string path = PathInside(g);
            if (c) {
                // Two appends: GCC 12 at -O3 warns (falsely) about ":" + std::string here.
                path += ':';
                path += ComponentSegment(*c);
            }
            return path;
        }
        if (auto resource = Resources::PathOf(g)) return {{"template", *resource}};
        return nullptr;
    }

private:
    bool Inside(const GameObject* g) const {
        for (const Transform* t = &g->transform(); t; t = t->parent())
            if (t->gameObject() == root_) return true;
        return false;
    }

    // The root is "."; names below it are joined by '/', with an index where siblings share one.
    std::string PathInside(const GameObject* g) const {
        // The caller must have checked Inside, since the loop below stops only at root_. The path
        // grows from the leaf up: for the second "Rider" under "Seat" it is "Rider[1]", then
        // "Seat/Rider[1]".
        if (g == root_) return ".";
        std::string path;
        for (const Transform* t = &g->transform(); t->gameObject() != root_; t = t->parent()) {
            const std::string& name = t->gameObject()->name;
            // '/' separates names and ':' starts the component type, so a name holding either
            // could be split in the wrong place when read back.
            if (name.find('/') != std::string::npos || name.find(':') != std::string::npos)
                throw ContentError(PathOf(g) + ": the name \"" + name +
                                   "\" cannot be written in a reference path");
            const std::string segment = content::FormatSegment(name, content::SameNameIndex(*t));
            path = path.empty() ? segment : segment + "/" + path;
        }
        return path;
    }

    static std::string ComponentSegment(const Component& c) {
        const TypeInfo* info = TypeRegistry::Of(c);
        if (!info) throw ContentError("a reference to a component of unregistered type");
        // Counts the components before c that isInstance accepts: the first Joint on an object
        // gives "Joint", the next one "Joint[1]".
        int index = 0;
        for (const auto& other : c.gameObject()->components()) {
            if (other.get() == &c) break;
            if (info->isInstance(*other)) ++index;
        }
        return content::FormatSegment(info->name, index);
    }

    // Goes up to the topmost ancestor, past root_, so that an error message places the object in
    // full.
    static std::string PathOf(const GameObject* g) {
        std::string path = g->name;
        for (const Transform* t = g->transform().parent(); t; t = t->parent())
            path = t->gameObject()->name + "/" + path;
        return path;
    }

    const GameObject* root_;
};

}  // namespace

// A type or name that cannot be written throws ContentError out of here, so the caller gets a
// whole tree or none.
json SaveTree(const GameObject* root) {
    TreeSaver saver(root);
    return saver.Node(root);
}

}  // namespace mv
