#pragma once
// What a button click (or a finished text edit) runs: the calls bound in the scene, then the
// listeners code added. A bound call names a component by reference
// ("DrawLayer/Fight:GameController") and one of its type's operations; a reference to a plain
// object (no ":Type") may call "SetActive" with "true"/"false". Targets are weak: a call whose
// target has been destroyed does nothing. An unknown operation is logged; an exception from a
// handler is logged and the remaining calls still run.
//
// In a file: "onClick": [{"target": "Canvas/Game:GameController", "operation": "StartFight"},
//                        {"target": "Canvas/WinLayer", "operation": "SetActive", "argument":
//                        "false"}]
// A call without "argument" passes the event's own value (an input field's text; empty for
// buttons).
// A template cannot refer to objects of the scene it is placed in, so a call may name a type
// instead of a target: {"targetType": "GameController", "operation": "StartFight"} calls the
// live (active) component of that type found when the call runs; none found is logged.

#include "engine/core/field_context.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mv {

struct UiCall {
    Ref<Object> target;  // a component, or a game object
    std::string operation;
    std::optional<std::string> argument;
    std::string targetType = {};  // when set: the live component of this registered type instead
};

class UiEvent {
public:
    using Listener = std::function<void(const std::string& value)>;
    using ListenerId = uint64_t;

    std::vector<UiCall> calls;  // from the scene

    ListenerId AddListener(Listener listener);
    ListenerId AddListener(std::function<void()> listener) {
        return AddListener([l = std::move(listener)](const std::string&) { l(); });
    }
    void RemoveListener(ListenerId id);
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    // Runs the bound calls in order, then the listeners in the order they were added.
    void Invoke(const std::string& value = {});

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

// Runs one bound call now; false (and a log line) when the operation is unknown.
bool RunUiCall(const UiCall& call, const std::string& value);

template <>
struct FieldTraits<UiCall> {
    static nlohmann::json Save(const UiCall& c, FieldSaveContext& ctx);
    static void Load(UiCall& c, const nlohmann::json& j, FieldLoadContext& ctx);
    static void Copy(const UiCall& from, UiCall& to, const FieldRemap& remap);
};

// Only the bound calls are content; listeners belong to the code that added them.
template <>
struct FieldTraits<UiEvent> {
    static nlohmann::json Save(const UiEvent& e, FieldSaveContext& ctx);
    static void Load(UiEvent& e, const nlohmann::json& j, FieldLoadContext& ctx);
    static void Copy(const UiEvent& from, UiEvent& to, const FieldRemap& remap);
};

}  // namespace mv
