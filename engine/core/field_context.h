#pragma once
// What a field table needs to name without the JSON library: the contexts a field is loaded,
// saved and cloned in, the error bad content raises, and FieldTraits declared. Headers that only
// declare a type's traits (or a registry of fields) include this; the file that registers a
// type's fields includes field_traits.h, which defines the traits.

#include "engine/core/ref.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace mv {

// Bad content: the message names what is wrong; loaders add the file, path and field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FieldLoadContext {
public:
    virtual ~FieldLoadContext() = default;
    // Called once the whole tree is built. Sets `out` to the object the reference names, whose
    // dynamic type is checked by `accepts`; throws ContentError when it names nothing suitable.
    virtual void Resolve(const nlohmann::json& reference, const std::type_info& wanted,
                         std::function<bool(Object*)> accepts,
                         std::function<void(Object*)> assign) = 0;
};

class FieldSaveContext {
public:
    virtual ~FieldSaveContext() = default;
    virtual nlohmann::json ReferenceTo(const Object* target) = 0;
};

class FieldRemap {
public:
    virtual ~FieldRemap() = default;
    // The clone of an object inside the cloned tree, or the object itself when outside.
    virtual Object* Map(Object* original) const = 0;
};

template <class V, class Enable = void>
struct FieldTraits;

std::string JsonTypeName(const nlohmann::json& j);

}  // namespace mv
