/*
 * Runs what is bound to a UI event and converts those bindings to and from JSON. Invoke works on
 * snapshots of both lists: each scene call goes through RunUiCall, which finds its target, picks
 * the argument and turns standard exceptions into log lines, and then each code listener runs
 * under its own handler. The FieldTraits part saves, loads and copies the calls alone, and Load
 * throws ContentError for a malformed call, so such mistakes surface at load time instead of at
 * the click.
 */
#include "engine/ui/ui_event.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/field_traits.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/platform/log.h"

#include <exception>

namespace mv {

UiEvent::ListenerId UiEvent::AddListener(Listener listener) {
    // Ids count up from 1 and are not reused: after adding 1 and 2 and removing 2, the next is 3.
    // An old id therefore cannot remove a newer listener.
    const ListenerId id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void UiEvent::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void UiEvent::Invoke(const std::string& value) {
    // Copies: a handler may rebind this event or destroy the object that owns it.
    const std::vector<UiCall> bound = calls;
    // A listener removed by an earlier handler in this same run is still called, since the loop
    // reads the snapshot; what it captured must outlive the whole Invoke.
    const std::vector<Entry> listeners = listeners_;
    for (const UiCall& call : bound) RunUiCall(call, value);
    for (const Entry& e : listeners) {
        try {
            e.fn(value);
        } catch (const std::exception& ex) {
            log::Error("ui listener failed: {0}", ex.what());
        }
    }
}

namespace {

// Returns the first match in the engine's order, so with several live components of the type only
// one gets the call. An unregistered name and a missing engine both give null, the same as no
// match.
Component* FindLiveOfType(const std::string& typeName) {
    const TypeInfo* info = TypeRegistry::Find(typeName);
    Engine* engine = Engine::CurrentOrNull();
    if (!info || !engine) return nullptr;
    for (Component* c : engine->FindObjectsOfType<Component>())
        if (info->isInstance(*c)) return c;
    return nullptr;
}

}  // namespace

bool RunUiCall(const UiCall& call, const std::string& value) {
    Object* target = call.target.Get();
    if (!call.targetType.empty()) {
        target = FindLiveOfType(call.targetType);
        if (!target) {
            log::Warn("ui call: no live {0} for {1}", call.targetType, call.operation);
            return false;
        }
    }
    if (!target) return true;  // its owner is gone: nothing to do
    // An argument that is present but empty still replaces the event's value; only an absent one
    // lets it through.
    const std::string& arg = call.argument ? *call.argument : value;
    try {
        if (auto* c = dynamic_cast<Component*>(target)) {
            if (c->isDestroying()) return true;
            if (c->CallOperation(call.operation, arg)) return true;
            const TypeInfo* t = c->type();
            log::Warn("ui call: {0} has no operation {1}", t ? t->name : "component",
                      call.operation);
            return false;
        }
        if (auto* g = dynamic_cast<GameObject*>(target)) {
            if (call.operation == "SetActive") {
                // Any other text, such as "yes" or an empty string, switches the object off.
                g->SetActive(arg == "true" || arg == "True" || arg == "1");
                return true;
            }
            log::Warn("ui call: object {0} has no operation {1}", g->name, call.operation);
            return false;
        }
    } catch (const std::exception& ex) {
        log::Error("ui call {0} failed: {1}", call.operation, ex.what());
        return true;
    }
    return false;
}

nlohmann::json FieldTraits<UiCall>::Save(const UiCall& c, FieldSaveContext& ctx) {
    nlohmann::json j = {{"target", FieldTraits<Ref<Object>>::Save(c.target, ctx)},
                        {"operation", c.operation}};
    if (c.argument) j["argument"] = *c.argument;
    if (!c.targetType.empty()) {
        j.erase("target");
        j["targetType"] = c.targetType;
    }
    return j;
}

void FieldTraits<UiCall>::Load(UiCall& c, const nlohmann::json& j, FieldLoadContext& ctx) {
    if (!j.is_object()) throw ContentError("expected a call object, got " + JsonTypeName(j));
    // A misspelt key such as "arguments" stops the load here instead of being silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "targetType" && it.key() != "operation" &&
            it.key() != "argument")
            throw ContentError("unknown key \"" + it.key() + "\" in a call");
    if (!j.contains("operation") || !j["operation"].is_string())
        throw ContentError("a call needs an \"operation\" name");
    c.targetType.clear();
    if (j.contains("targetType")) {
        if (!j["targetType"].is_string() || j.contains("target"))
            throw ContentError("a call's \"targetType\" is a type name, instead of a \"target\"");
        c.targetType = j["targetType"].get<std::string>();
    } else if (!j.contains("target")) {
        throw ContentError("a call needs a \"target\" (null for none)");
    }
    c.operation = j["operation"].get<std::string>();
    c.argument.reset();
    if (j.contains("argument")) {
        const auto& a = j["argument"];
        if (a.is_string())
            c.argument = a.get<std::string>();
        else if (a.is_number() || a.is_boolean())
            c.argument = a.dump();
        else if (!a.is_null())
            throw ContentError("a call's argument must be text, got " + JsonTypeName(a));
    }
    // Cleared first so that a call bound by type keeps no earlier reference.
    c.target = nullptr;
    if (c.targetType.empty()) FieldTraits<Ref<Object>>::Load(c.target, j["target"], ctx);
}

void FieldTraits<UiCall>::Copy(const UiCall& from, UiCall& to, const FieldRemap& remap) {
    // Only the target depends on the remap; the other fields are plain values.
    FieldTraits<Ref<Object>>::Copy(from.target, to.target, remap);
    to.targetType = from.targetType;
    to.operation = from.operation;
    to.argument = from.argument;
}

nlohmann::json FieldTraits<UiEvent>::Save(const UiEvent& e, FieldSaveContext& ctx) {
    return FieldTraits<std::vector<UiCall>>::Save(e.calls, ctx);
}

void FieldTraits<UiEvent>::Load(UiEvent& e, const nlohmann::json& j, FieldLoadContext& ctx) {
    FieldTraits<std::vector<UiCall>>::Load(e.calls, j, ctx);
}

void FieldTraits<UiEvent>::Copy(const UiEvent& from, UiEvent& to, const FieldRemap& remap) {
    FieldTraits<std::vector<UiCall>>::Copy(from.calls, to.calls, remap);
}

}  // namespace mv
