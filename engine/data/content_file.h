#pragma once
// Scene and template files: JSON trees of objects, loaded through the component field tables.
//
// An object node:
//   {"name": "Cart", "tag": "Player", "layer": 9, "active": true,
//    "transform": {"position": [x, y, z], "rotation": [ex, ey, ez] or [x, y, z, w],
//                  "scale": [x, y, z]},
//    "components": [{"type": "Piece", "enabled": true, "fields": {"hp": 10, "seat": ...}}],
//    "children": [nodes]}
// Only "name" is needed; the rest default to tag "Untagged", layer 0, active, the identity
// transform, enabled components and no children. Unknown keys are errors, so typos show up.
//
// A template file is one node; a scene file is {"objects": [nodes]}.
//
// An instance node places a copy of another template file's tree:
//   {"instance": "UI/Canvas", "name": "Canvas", "active": true, "transform": {...}}
// Only name, tag, layer, active and transform may be set beside "instance"; they override the
// file's root. References inside the instanced file stay relative to its own root; the outer
// file reaches into the copy by path through the instance ("Canvas/DrawLayer/FightBtn").
//
// A reference field holds one of
//   "Path/Inside/File:Type"  an object by its path from the file's root, then optionally one of
//                            its components by type name. In a template the root's own name is
//                            not part of the path: "." (or "") is the root, "Seat/Rider" goes
//                            down. In a scene the first name is a root object's. When siblings
//                            share a name, "Piece[2]" is the third of them; likewise
//                            "Wheel:Joint[1]" is the second Joint component.
//   {"template": "Prefabs/Enemies/EnemyCart_12"}  a template by resource path (Resources); a
//                            component reference takes the first fitting component of its root.
//   null                     nothing.
//
// Bad content throws ContentError naming the file, the object path inside it and the field:
//   "Prefabs/Cart.json: Cart/Piece_3: components[1] Piece.hp: expected a number, got a string"

#include "engine/core/engine.h"
#include "engine/core/field_context.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

// Builds a template tree (Engine::CreateTemplate: never active, kept across scene loads) from one
// node. `source` names the file in messages. Throws ContentError; nothing is left behind then.
GameObject* ParseTemplate(Engine& engine, const nlohmann::json& node, const std::string& source);
// Reads and parses a template file; `source` defaults to the file's path.
GameObject* LoadTemplateFile(Engine& engine, const std::filesystem::path& file,
                             const std::string& source = {});

// Builds live objects from one node under `parent` (or as a root). Awake and OnEnable run once
// the whole tree and its references exist.
GameObject* ParseObject(Engine& engine, const nlohmann::json& node, const std::string& source,
                        Transform* parent = nullptr);

// Builds the objects of a scene file's JSON ({"objects": [...]}) as live roots. All references
// are resolved before any Awake runs; the roots then wake in file order.
std::vector<GameObject*> ParseSceneObjects(Engine& engine, const nlohmann::json& scene,
                                           const std::string& source);

// Parses JSON text; ContentError "<source>: not JSON at <key path>: ..." when it is not, a number
// too large for a double included.
nlohmann::json ParseJsonText(std::string_view text, const std::string& source);
// Reads a file as JSON; ContentError "<source>: not JSON: ..." when it is not.
nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& source);
// The same, kept: the file is read again only once its modification time or size changes.
// Every restart and next level reloads the same scene and the instances in it.
std::shared_ptr<const nlohmann::json> ReadJsonFileKept(const std::filesystem::path& file,
                                                       const std::string& source);

// Writes a tree in the node format above. References inside the tree become paths, references
// to templates known to Resources become {"template": ...}, all others null. Throws ContentError
// for a component whose type is not registered.
nlohmann::json SaveTree(const GameObject* root);

// For Resources: called with a template's root once its objects exist and before its references
// are resolved, so a template that refers to itself (or to one that refers back) finds it.
using TemplateBuilt = std::function<void(GameObject* root)>;
GameObject* ParseTemplate(Engine& engine, const nlohmann::json& node, const std::string& source,
                          const TemplateBuilt& built);

}  // namespace mv
