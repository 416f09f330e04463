/*
 * Turns the members of a component class into functions that take a plain Component&, so code that
 * knows a type only by name can create it, read and write its fields and call its operations.
 * Register fills in the per-type facts and returns a TypeBuilder, which writes fields and
 * operations into that same TypeInfo through a pointer. The lookups hand the description out as
 * const. The stored functions cast without a check, so a caller must pair a component with the
 * description of its own class or of a base. Base copies entries at the moment it is called, so a
 * base type has to be registered before the types that inherit from it.
 */
#pragma once
// The one description of each component type: its name, how to make one, its fields (which load
// it from a file, save it and clone it) and its operations (which buttons, host messages,
// scripts and invoke-by-name call).
//
//   TypeRegistry::Register<Piece>("Piece")
//       .Field("hp", &Piece::hp)
//       .Field("seat", &Piece::seat)
//       .Operation("Hit", &Piece::Hit);

#include "engine/core/component.h"
#include "engine/core/field_traits.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace mv {

int ParseIntArgument(const std::string& arg);
float ParseFloatArgument(const std::string& arg);

// Each function casts its Component& to the class the field was registered for with static_cast,
// so a component of an unrelated class is undefined behaviour, not an error.
struct FieldInfo {
    std::string name;
    std::function<nlohmann::json(const Component&, FieldSaveContext&)> save;
    std::function<void(Component&, const nlohmann::json&, FieldLoadContext&)> load;
    std::function<void(const Component& from, Component& to, const FieldRemap&)> copy;
};

struct OperationInfo {
    std::string name;
    // The argument is the text a button, host message or script passes; operations that take a
    // number parse it (a bad number throws ContentError).
    std::function<void(Component&, const std::string& arg)> call;
};

class TypeInfo {
public:
    std::string name;
    // std::type_index has no default constructor, so typeid(void) marks an entry whose type is not
    // set yet.
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    // Also true for classes derived from this type, because Register builds it on dynamic_cast.
    std::function<bool(const Component&)> isInstance;
    uint8_t frameHooks = kAllFrameHooks;  // FrameHooks bits
    uint16_t kind = 0;                    // detail::ComponentKind
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* FindField(std::string_view n) const;
    const OperationInfo* FindOperation(std::string_view n) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo* info) : info_(info) {}

    // V is deduced from the member pointer and picks the FieldTraits that do the work, so a field
    // type without FieldTraits does not compile. The closures keep the member pointer, not an
    // object, and so serve every instance of T.
    template <class V>
    TypeBuilder& Field(std::string name, V T::*member) {
        FieldInfo f;
        f.name = name;
        f.save = [member](const Component& c, FieldSaveContext& ctx) {
            return FieldTraits<V>::Save(static_cast<const T&>(c).*member, ctx);
        };
        f.load = [member](Component& c, const nlohmann::json& j, FieldLoadContext& ctx) {
            FieldTraits<V>::Load(static_cast<T&>(c).*member, j, ctx);
        };
        f.copy = [member](const Component& from, Component& to, const FieldRemap& remap) {
            FieldTraits<V>::Copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member,
                                 remap);
        };
        Replace(info_->fields, std::move(f));
        return *this;
    }

    TypeBuilder& Operation(std::string name, void (T::*fn)()) {
        return Add(std::move(name),
                   [fn](Component& c, const std::string&) { (static_cast<T&>(c).*fn)(); });
    }
    TypeBuilder& Operation(std::string name, void (T::*fn)(const std::string&)) {
        return Add(std::move(name),
                   [fn](Component& c, const std::string& arg) { (static_cast<T&>(c).*fn)(arg); });
    }
    TypeBuilder& Operation(std::string name, void (T::*fn)(int)) {
        return Add(std::move(name), [fn](Component& c, const std::string& arg) {
            (static_cast<T&>(c).*fn)(ParseIntArgument(arg));
        });
    }
    TypeBuilder& Operation(std::string name, void (T::*fn)(float)) {
        return Add(std::move(name), [fn](Component& c, const std::string& arg) {
            (static_cast<T&>(c).*fn)(ParseFloatArgument(arg));
        });
    }
    // Only these three spellings mean true. Anything else, such as "TRUE", "yes" or an empty text,
    // passes false and raises no error, unlike the number overloads.
    TypeBuilder& Operation(std::string name, void (T::*fn)(bool)) {
        return Add(std::move(name), [fn](Component& c, const std::string& arg) {
            (static_cast<T&>(c).*fn)(arg == "1" || arg == "true" || arg == "True");
        });
    }
    // For operations that are not plain member functions of T, such as a lambda that adapts the
    // argument itself.
    TypeBuilder& Operation(std::string name, std::function<void(T&, const std::string&)> fn) {
        return Add(std::move(name), [fn = std::move(fn)](Component& c, const std::string& arg) {
            fn(static_cast<T&>(c), arg);
        });
    }

    // Inherits the fields and operations registered for a base type.
    template <class B>
    TypeBuilder& Base();

private:
    // Keeps names unique within a list. A repeated name overwrites the entry where it stands:
    // adding "hp" again to hp, seat leaves the order hp, seat with the new hp first.
    template <class E>
    static void Replace(std::vector<E>& list, E e) {
        for (auto& x : list)
            if (x.name == e.name) {
                x = std::move(e);
                return;
            }
        list.push_back(std::move(e));
    }
    TypeBuilder& Add(std::string name, std::function<void(Component&, const std::string&)> call) {
        Replace(info_->operations, OperationInfo{std::move(name), std::move(call)});
        return *this;
    }

    TypeInfo* info_;
};

class TypeRegistry {
public:
    // Registering a type again replaces nothing already described and returns its builder.
    template <class T>
    static TypeBuilder<T> Register(const std::string& name) {
        TypeInfo& info = Slot(typeid(T), name);
        // T needs a public default constructor, so an abstract class cannot be registered this
        // way. These four assignments run again on a repeated call, while the field and operation
        // lists are left alone here.
        info.create = [] { return std::make_unique<T>(); };
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        info.frameHooks = FrameHooksOf<T>();
        info.kind = detail::ComponentKind<T>();
        return TypeBuilder<T>(&info);
    }
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(const std::type_info& type);
    template <class T>
    static const TypeInfo* Of() {
        return Find(typeid(T));
    }
    static const TypeInfo* Of(const Component& c);
    static std::vector<const TypeInfo*> All();

private:
    static TypeInfo& Slot(const std::type_info& type, const std::string& name);
};

// Defined down here because it needs TypeRegistry. The later call wins when names clash: Base
// followed by Field("hp") keeps the derived hp, the other order puts the base's hp back.
template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T>);
    // An unregistered base adds nothing and reports nothing. What B inherited itself is in its
    // lists already, so one call covers the whole chain above it.
    if (const TypeInfo* base = TypeRegistry::Of<B>()) {
        for (const auto& f : base->fields) Replace(info_->fields, FieldInfo(f));
        for (const auto& o : base->operations) Replace(info_->operations, OperationInfo(o));
    }
    return *this;
}

}  // namespace mv
