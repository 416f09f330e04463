/*
 * Keeps one TypeInfo per registered C++ type, found by name, by type_index or by type_info
 * address, and parses text arguments into numbers. Slot creates an entry on first sight and
 * returns the same one afterwards; the maps only point into the deque that owns the entries.
 */
#include "engine/core/type_registry.h"

#include "engine/core/component.h"

#include <charconv>
#include <deque>
#include <unordered_map>

namespace mv {

namespace {

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Registry {
    std::deque<TypeInfo> types;  // stable addresses
    std::map<std::type_index, TypeInfo*> byType;
    // Every component's type is looked up as it is added or cloned, and comparing type_index
    // compares mangled names: the registering code's type_info, by address, answers at once.
    // Another copy of a type_info (from another shared object) still finds it through byType.
    std::unordered_map<const std::type_info*, TypeInfo*> byAddress;
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName;
};

Registry& Get() {
    // Built on first use, so it is ready even when called from another file's static initialiser.
    static Registry r;
    return r;
}

}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
    for (const auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

TypeInfo& TypeRegistry::Slot(const std::type_info& type, const std::string& name) {
    Registry& r = Get();
    if (auto it = r.byType.find(type); it != r.byType.end()) {
        // The type may arrive through a second type_info object, so that address is recorded too.
        // The entry keeps its first name.
        r.byAddress[&type] = it->second;
        return *it->second;
    }
    TypeInfo& info = r.types.emplace_back();
    info.name = name;
    info.type = type;
    r.byType[type] = &info;
    r.byAddress[&type] = &info;
    r.byName[name] = &info;
    return info;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Registry& r = Get();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) {
    Registry& r = Get();
    if (auto hit = r.byAddress.find(&type); hit != r.byAddress.end()) return hit->second;
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Of(const Component& c) {
    // For a polymorphic object typeid gives the dynamic type, so a derived component finds its own
    // entry.
    return Find(typeid(c));
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& t : Get().types) out.push_back(&t);
    return out;
}

int ParseIntArgument(const std::string& arg) {
    int v = 0;
    auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), v);
    // from_chars stops at the first character it cannot use: "12a" yields 12 with end short of the
    // string, and is refused. Values too large for an int set ec.
    if (ec != std::errc() || end != arg.data() + arg.size())
        throw ContentError("expected a whole number, got \"" + arg + "\"");
    return v;
}

float ParseFloatArgument(const std::string& arg) {
    size_t used = 0;
    float v = 0.f;
    try {
        v = std::stof(arg, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stof also accepts a numeric prefix: "1.5x" uses 3 of 4 characters and is refused. An empty
    // string needs its own test, as used and size are then both 0.
    if (arg.empty() || used != arg.size())
        throw ContentError("expected a number, got \"" + arg + "\"");
    return v;
}

}  // namespace mv
