/*
 * Copies a live object tree in two passes. Snapshot lists the subtree, CloneObjects makes a
 * suspended object for each entry and records in a CloneMap which copy belongs to which source,
 * and Clone then copies the registered fields, using that map to turn references within the tree
 * towards the copies. The world pose, if given, is set next. FinishCreation comes last, so the
 * copy wakes with its fields and pose in place.
 */
#include "engine/data/instantiate.h"

#include "engine/core/type_registry.h"

#include <unordered_map>
#include <vector>

namespace mv {

namespace {

class CloneMap final : public FieldRemap {
public:
    Object* Map(Object* original) const override {
        auto it = clones.find(original);
        // An object that was not cloned maps to itself, which keeps references to things outside
        // the tree.
        return it == clones.end() ? original : it->second;
    }
    std::unordered_map<Object*, Object*> clones;
    std::vector<std::pair<const Component*, Component*>> components;
};

// The subtree as it is before any clone exists, parents first: a clone made under the original
// itself must not be cloned again.
struct Node {
    const GameObject* object;
    int parent;  // index into the list; -1 for the root
};

std::vector<Node> Snapshot(const GameObject& root) {
    // The list grows while it is read, so it is walked by index, breadth first: A with children B
    // and C, and D under B, gives A(-1), B(0), C(0), D(1).
    std::vector<Node> nodes{{&root, -1}};
    for (size_t i = 0; i < nodes.size(); ++i)
        for (const Transform* child : nodes[i].object->transform().children())
            if (!child->gameObject()->isDestroying())
                nodes.push_back({child->gameObject(), static_cast<int>(i)});
    return nodes;
}

// Makes the objects and empty components; fields are copied once all of them exist.
void CloneObjects(Engine& engine, const std::vector<Node>& nodes, Transform* parent,
                  std::vector<GameObject*>& made, CloneMap& map) {
    for (const Node& node : nodes) {
        const GameObject& from = *node.object;
        // A parent stands before its children in nodes, so made[node.parent] exists by now.
        GameObject* to = engine.CreateSuspended(
            from.name, node.parent < 0 ? parent : &made[node.parent]->transform());
        // One push for each node keeps made parallel to nodes, and pushing before any component is
        // added lets the handler in Clone find the root.
        made.push_back(to);
        map.clones[const_cast<GameObject*>(&from)] = to;
        to->tag = from.tag;
        to->layer = from.layer;
        to->SetActive(from.activeSelf());
        to->transform().SetLocalPosition(from.transform().localPosition());
        to->transform().SetLocalRotation(from.transform().localRotation());
        to->transform().SetLocalScale(from.transform().localScale());
        for (const auto& c : from.components()) {
            if (c->isDestroying()) continue;
            const TypeInfo* info = TypeRegistry::Of(*c);
            if (!info || !info->create) {
                const Component& component = *c;
                throw ContentError("Instantiate \"" + from.name + "\": component type " +
                                   typeid(component).name() + " is not registered");
            }
            Component* copy = to->AddComponent(info->create());
            copy->SetEnabled(c->enabled());
            map.clones[c.get()] = copy;
            map.components.emplace_back(c.get(), copy);
        }
    }
}

GameObject* Clone(GameObject* original, Transform* parent, const Vec3* position,
                  const Quat* rotation) {
    if (!original || original->isDestroying()) return nullptr;
    Engine& engine = original->engine();
    CloneMap map;
    std::vector<GameObject*> made;
    try {
        CloneObjects(engine, Snapshot(*original), parent, made, map);
    } catch (...) {
        // The first object is the root of the copy and the others hang below it, so destroying it
        // takes down the partly built tree.
        if (!made.empty()) engine.DestroyImmediate(made.front());
        throw;
    }
    GameObject* root = made.front();
    // Waits for the whole tree because a field may refer to a component made later. info needs no
    // null check, as CloneObjects has thrown for an unregistered type.
    for (const auto& [from, to] : map.components) {
        const TypeInfo* info = TypeRegistry::Of(*from);
        for (const FieldInfo& f : info->fields) f.copy(*from, *to, map);
    }
    if (position) root->transform().SetPosition(*position);
    if (rotation) root->transform().SetRotation(*rotation);
    engine.FinishCreation(root);
    return root;
}

}  // namespace

GameObject* Instantiate(GameObject* original, Transform* parent) {
    return Clone(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    return Clone(original, parent, &position, &rotation);
}

}  // namespace mv
