// Reflection: the one registry of what a component or record holds and what
// it can do. Scene files, scene events, templates and automation scripts all
// read and write through it.
//
// Sections:
//   1. Value descriptions (TypeDesc) for every field type
//   2. Fields, operations and component types
//   3. Builders used by each type's static reflect()
//   4. Conversion to and from JSON
//
// A component declares what it exposes once:
//
//     static void reflect(engine::TypeBuilder<MainScript>& t) {
//         t.name("MainScript")
//          .field("gameMenu", &MainScript::gameMenu).count(10)
//          .op("EnemyKill", &MainScript::EnemyKill)
//          .op("Fail", &MainScript::Fail);          // returns a Routine: started
//     }
//
// A plain record (a struct held in a field) does the same with
// RecordBuilder<T>. Lifecycle methods must be public so the builder can see
// which ones a type overrides.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/time/routine.h"

namespace engine {

using Json = nlohmann::json;

class Component;
class SceneObject;
class SceneEvent;
class ComponentType;
class TypeRegistry;

// --- 1. Value descriptions ----------------------------------------------------

enum class ValueKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    Color,
    Enum,
    ObjectRef,
    ComponentRef,
    Sprite,
    AudioClip,
    Record,
    Array,
    Event,
};

// A problem found while writing a value; `field` is the dotted path below
// the starting point (e.g. "gameMenu.2.LevelObj").
struct ValueError {
    std::string field;
    std::string message;
};

struct FieldDesc;
struct TypeDesc;

// Where reference strings and asset names come from when values are written.
// A scene file resolves paths within the file; a script resolves its own
// reference syntax; both go through this.
class ValueContext {
public:
    virtual ~ValueContext() = default;
    // nullptr and a message in `error` when the reference does not resolve.
    virtual SceneObject* resolveObject(std::string_view reference, std::string& error) = 0;
    // False and a message when the asset does not exist. The default accepts
    // every name (a run without an asset folder).
    virtual bool checkAsset(ValueKind kind, std::string_view name, std::string& error);
    virtual const TypeRegistry* registry() const { return nullptr; }
};

struct TypeDesc {
    ValueKind kind = ValueKind::Int;
    std::string name;  // for messages: "int", "GameMenu", "array of GameMenu", "Text"

    // Record: its fields.
    std::vector<FieldDesc> fields;
    const FieldDesc* findField(std::string_view fieldName) const;

    // Array: the element and three operations on the vector.
    const TypeDesc* element = nullptr;
    size_t (*arraySize)(const void* array) = nullptr;
    void (*arrayResize)(void* array, size_t size) = nullptr;
    void* (*arrayAt)(void* array, size_t index) = nullptr;

    // Enum: names and values (may be empty: integers only).
    std::vector<std::pair<std::string, int>> enumerators;

    // ComponentRef: the target type's name and a check that a component is one.
    std::string targetName;
    bool (*accepts)(const Component& component) = nullptr;
};

// Writes `value` into the value at `address` described by `desc`. Problems
// are appended to `errors` with their field paths (prefixed by `path`). A
// plain value with an error is left as it was; a record or array takes the
// fields and entries that fit, so a caller that must not keep half a value
// discards it on any error (the scene loader drops the whole scene).
void writeValue(const TypeDesc& desc, void* address, const Json& value, ValueContext& context, const std::string& path,
                std::vector<ValueError>& errors);

// Reads a value as JSON: references as object paths (null when missing),
// sprites and clips by name.
Json readValue(const TypeDesc& desc, const void* address);

// --- 2. Fields, operations, component types -----------------------------------

struct FieldDesc {
    std::string name;
    const TypeDesc* type = nullptr;
    // Direct fields: the field inside its owner (the owner being the address
    // of the record or the component of the described type).
    void* (*address)(void* owner, const void* member) = nullptr;
    std::shared_ptr<const void> member;  // the member pointer, type-erased
    // Properties (no address): read and write through the owner's accessors.
    std::function<Json(const void* owner)> get;
    std::function<void(void* owner, const Json& value, ValueContext& context, const std::string& path,
                       std::vector<ValueError>& errors)>
        set;
    // Arrays: the exact number of entries a scene must give (0: any).
    size_t requiredCount = 0;

    bool isProperty() const { return address == nullptr; }
    void* addressIn(void* owner) const { return address(owner, member.get()); }
};

enum class ParamKind { None, Bool, Int, Float, String, Object, Component };

// The argument of an operation call: a scalar in `value`, or an object, or
// a component.
struct OpArg {
    Json value;
    SceneObject* object = nullptr;
    Component* component = nullptr;
};

struct OpResult {
    Routine routine;  // valid when the operation is a routine: the caller starts it
    Json value;       // what the operation returned, if anything
};

struct OpDesc {
    std::string name;
    ParamKind param = ParamKind::None;
    const TypeDesc* paramType = nullptr;  // Component params: the ComponentRef description
    bool isRoutine = false;
    std::function<OpResult(Component& self, const OpArg& arg)> invoke;
};

struct LifecycleFlags {
    bool update = false;
    bool fixedUpdate = false;
    bool lateUpdate = false;
    bool drag = false;  // overrides a drag callback: the UI event system sends drags to such objects
};

class ComponentType {
public:
    std::string name;
    std::type_index cppType = typeid(void);
    const ComponentType* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // null for abstract types
    void* (*self)(Component& component) = nullptr;       // the component as its own type
    bool (*isInstance)(const Component& component) = nullptr;
    std::vector<FieldDesc> fields;  // base fields first
    std::vector<OpDesc> ops;        // base operations first
    LifecycleFlags lifecycle;

    const FieldDesc* findField(std::string_view fieldName) const;
    const OpDesc* findOp(std::string_view opName) const;
    bool isA(const ComponentType& other) const;
};

// The description of every C++ type that a field may have.
template <class T>
const TypeDesc& typeDescOf();

// The type description of a component class, built from its reflect() on
// first use.
template <class T>
const ComponentType& componentType();

// Enumerator names for an enum; specialise with a static names() returning
// std::vector<std::pair<std::string, int>>. Without it, only integers are
// accepted in scene files.
template <class E>
struct EnumNames {
    static std::vector<std::pair<std::string, int>> names() { return {}; }
};

// --- 3. Builders --------------------------------------------------------------

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class Owner, class M, class C>
FieldDesc makeField(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, Owner>, "the member must belong to the type or a base of it");
    FieldDesc f;
    f.name = std::move(name);
    f.type = &typeDescOf<M>();
    auto holder = std::make_shared<M C::*>(member);
    f.member = holder;
    f.address = [](void* owner, const void* mp) -> void* {
        auto p = *static_cast<M C::*const*>(mp);
        return &(static_cast<Owner*>(owner)->*p);
    };
    return f;
}

template <class Owner, class Derived>
class FieldsBuilder {
public:
    explicit FieldsBuilder(std::vector<FieldDesc>& fields) : m_fields(fields) {}

    template <class M, class C>
    Derived& field(std::string fieldName, M C::*member) {
        m_fields.push_back(makeField<Owner>(std::move(fieldName), member));
        return self();
    }
    // A field read and written through accessors (for values whose change
    // must have an effect, such as a clamped fill amount). Properties hold
    // plain values: no references, records or arrays.
    template <class G, class S>
    Derived& property(std::string fieldName, G (Owner::*getter)() const, void (Owner::*setter)(S)) {
        using Plain = std::remove_cvref_t<G>;
        static_assert(std::is_same_v<Plain, std::remove_cvref_t<S>>, "getter and setter disagree on the type");
        FieldDesc f;
        f.name = std::move(fieldName);
        f.type = &typeDescOf<Plain>();
        COVERT_ASSERT(f.type->kind != ValueKind::ObjectRef && f.type->kind != ValueKind::ComponentRef &&
                          f.type->kind != ValueKind::Record && f.type->kind != ValueKind::Array &&
                          f.type->kind != ValueKind::Event,
                      "a property holds a plain value; make this a direct field");
        f.get = [getter](const void* owner) {
            Plain value = (static_cast<const Owner*>(owner)->*getter)();
            return readValue(typeDescOf<Plain>(), &value);
        };
        f.set = [getter, setter](void* owner, const Json& json, ValueContext& context, const std::string& path,
                                 std::vector<ValueError>& errors) {
            Plain value = (static_cast<const Owner*>(owner)->*getter)();
            size_t before = errors.size();
            writeValue(typeDescOf<Plain>(), &value, json, context, path, errors);
            if (errors.size() == before) (static_cast<Owner*>(owner)->*setter)(std::move(value));
        };
        m_fields.push_back(std::move(f));
        return self();
    }
    // The last field, an array, must hold exactly n entries in a scene file.
    Derived& count(size_t n) {
        COVERT_ASSERT(!m_fields.empty() && m_fields.back().type->kind == ValueKind::Array,
                      "count() applies to an array field; declare the field first");
        m_fields.back().requiredCount = n;
        return self();
    }

private:
    Derived& self() { return static_cast<Derived&>(*this); }
    std::vector<FieldDesc>& m_fields;
};

template <class A>
ParamKind paramKindOf();

template <class A>
std::remove_cvref_t<A> convertArg(const OpArg& arg);

}  // namespace detail

template <class T>
class RecordBuilder : public detail::FieldsBuilder<T, RecordBuilder<T>> {
public:
    explicit RecordBuilder(TypeDesc& desc) : detail::FieldsBuilder<T, RecordBuilder<T>>(desc.fields), m_desc(desc) {}
    RecordBuilder& name(std::string typeName) {
        m_desc.name = std::move(typeName);
        return *this;
    }

private:
    TypeDesc& m_desc;
};

template <class T>
class TypeBuilder : public detail::FieldsBuilder<T, TypeBuilder<T>> {
public:
    explicit TypeBuilder(ComponentType& type) : detail::FieldsBuilder<T, TypeBuilder<T>>(type.fields), m_type(type) {}

    TypeBuilder& name(std::string typeName) {
        m_type.name = std::move(typeName);
        return *this;
    }

    // Inherit the registered fields and operations of a base component type.
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        const ComponentType& b = componentType<B>();
        m_type.base = &b;
        m_type.fields.insert(m_type.fields.begin(), b.fields.begin(), b.fields.end());
        m_type.ops.insert(m_type.ops.begin(), b.ops.begin(), b.ops.end());
        return *this;
    }

    // A public operation with no argument or one (bool, int, float, string,
    // enum, SceneObject*, or a pointer to a component type). An operation
    // returning Routine is started as a routine by whoever invokes it.
    template <class R, class C, class... A>
    TypeBuilder& op(std::string opName, R (C::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        static_assert(std::is_base_of_v<C, T>);
        OpDesc d;
        d.name = std::move(opName);
        if constexpr (sizeof...(A) == 1) {
            using Arg = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
            d.param = detail::paramKindOf<Arg>();
            if constexpr (std::is_pointer_v<Arg> && !std::is_same_v<Arg, SceneObject*>)
                d.paramType = &typeDescOf<Ref<std::remove_pointer_t<Arg>>>();
            else if constexpr (std::is_enum_v<Arg>)
                d.paramType = &typeDescOf<Arg>();
        }
        d.isRoutine = std::is_same_v<R, Routine>;
        d.invoke = [fn](Component& self, const OpArg& arg) -> OpResult {
            T& obj = static_cast<T&>(self);
            OpResult result;
            auto call = [&]() -> decltype(auto) {
                if constexpr (sizeof...(A) == 0)
                    return (obj.*fn)();
                else
                    return (obj.*fn)(detail::convertArg<A...>(arg));
            };
            if constexpr (std::is_void_v<R>)
                call();
            else if constexpr (std::is_same_v<R, Routine>)
                result.routine = call();
            else if constexpr (std::is_constructible_v<Json, R>)
                result.value = Json(call());
            else
                call();
            return result;
        };
        m_type.ops.push_back(std::move(d));
        return *this;
    }

private:
    ComponentType& m_type;
};

// --- 4. JSON conversion ----------------------------------------------------------

// Field access through a descriptor, for both direct fields and properties.
Json readField(const FieldDesc& field, const void* owner);
void writeField(const FieldDesc& field, void* owner, const Json& value, ValueContext& context, const std::string& path,
                std::vector<ValueError>& errors);

// Copies a value of one description from `from` to `to` (used to instantiate
// copies of objects): references are copied as they are; the caller remaps
// them afterwards with forEachRef.
void copyValue(const TypeDesc& desc, void* to, const void* from);
void copyField(const FieldDesc& field, void* to, const void* from);

// Calls `visit` for every reference held by the value (object references,
// component references, and the targets and object arguments of events).
void forEachRef(const TypeDesc& desc, void* address, const std::function<void(RefBase&)>& visit);

// --- Implementation details of the templates above ----------------------------------

namespace detail {

const TypeDesc& builtinDesc(ValueKind kind);
const TypeDesc& eventDesc();

template <class A>
ParamKind paramKindOf() {
    using Arg = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<Arg, bool>)
        return ParamKind::Bool;
    else if constexpr (std::is_same_v<Arg, int> || std::is_enum_v<Arg>)
        return ParamKind::Int;
    else if constexpr (std::is_same_v<Arg, float>)
        return ParamKind::Float;
    else if constexpr (std::is_same_v<Arg, std::string>)
        return ParamKind::String;
    else if constexpr (std::is_same_v<Arg, SceneObject*>)
        return ParamKind::Object;
    else if constexpr (std::is_pointer_v<Arg>) {
        static_assert(std::is_base_of_v<Component, std::remove_pointer_t<Arg>>, "pointer arguments name components");
        return ParamKind::Component;
    } else {
        static_assert(sizeof(Arg) == 0, "unsupported operation argument type");
    }
}

template <class A>
std::remove_cvref_t<A> convertArg(const OpArg& arg) {
    using Arg = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<Arg, bool>)
        return arg.value.is_boolean() ? arg.value.get<bool>() : false;
    else if constexpr (std::is_same_v<Arg, int>)
        return arg.value.is_number() ? arg.value.get<int>() : 0;
    else if constexpr (std::is_enum_v<Arg>)
        return Arg(arg.value.is_number() ? arg.value.get<int>() : 0);
    else if constexpr (std::is_same_v<Arg, float>)
        return arg.value.is_number() ? arg.value.get<float>() : 0.0f;
    else if constexpr (std::is_same_v<Arg, std::string>)
        return arg.value.is_string() ? arg.value.get<std::string>() : std::string();
    else if constexpr (std::is_same_v<Arg, SceneObject*>)
        return arg.object;
    else
        return arg.component ? dynamic_cast<Arg>(arg.component) : nullptr;
}

template <class T>
concept HasRecordReflect = requires(RecordBuilder<T>& b) {
    T::reflect(b);
};

template <class T>
concept HasTypeReflect = requires(TypeBuilder<T>& b) {
    T::reflect(b);
};

std::string prettyTypeName(const std::type_info& info);

}  // namespace detail

template <class T>
const TypeDesc& typeDescOf() {
    using detail::builtinDesc;
    if constexpr (std::is_same_v<T, bool>)
        return builtinDesc(ValueKind::Bool);
    else if constexpr (std::is_same_v<T, int>)
        return builtinDesc(ValueKind::Int);
    else if constexpr (std::is_same_v<T, float>)
        return builtinDesc(ValueKind::Float);
    else if constexpr (std::is_same_v<T, std::string>)
        return builtinDesc(ValueKind::String);
    else if constexpr (std::is_same_v<T, Vec2>)
        return builtinDesc(ValueKind::Vec2);
    else if constexpr (std::is_same_v<T, Vec3>)
        return builtinDesc(ValueKind::Vec3);
    else if constexpr (std::is_same_v<T, Vec4>)
        return builtinDesc(ValueKind::Vec4);
    else if constexpr (std::is_same_v<T, Quat>)
        return builtinDesc(ValueKind::Quat);
    else if constexpr (std::is_same_v<T, Color>)
        return builtinDesc(ValueKind::Color);
    else if constexpr (std::is_same_v<T, Sprite>)
        return builtinDesc(ValueKind::Sprite);
    else if constexpr (std::is_same_v<T, AudioClip>)
        return builtinDesc(ValueKind::AudioClip);
    else if constexpr (std::is_same_v<T, SceneEvent>)
        return detail::eventDesc();
    else if constexpr (std::is_same_v<T, Ref<SceneObject>>)
        return builtinDesc(ValueKind::ObjectRef);
    else if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::Target;
        static_assert(std::is_base_of_v<Component, Target>, "Ref fields name a SceneObject or a component type");
        static const TypeDesc desc = [] {
            TypeDesc d;
            d.kind = ValueKind::ComponentRef;
            // The C++ class name, not componentType<Target>().name: a type may
            // hold a reference to its own kind, and asking for its description
            // while it is being built would recurse.
            d.targetName = detail::prettyTypeName(typeid(Target));
            d.name = d.targetName;
            d.accepts = [](const Component& c) { return dynamic_cast<const Target*>(&c) != nullptr; };
            return d;
        }();
        return desc;
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(sizeof(T) == sizeof(int), "enum fields are int-sized");
        static const TypeDesc desc = [] {
            TypeDesc d;
            d.kind = ValueKind::Enum;
            d.name = detail::prettyTypeName(typeid(T));
            d.enumerators = EnumNames<T>::names();
            return d;
        }();
        return desc;
    } else if constexpr (detail::IsVector<T>::value) {
        using E = typename T::value_type;
        static_assert(!std::is_same_v<E, bool>,
                      "use std::vector<int> for flags; vector<bool> has no element addresses");
        static const TypeDesc desc = [] {
            TypeDesc d;
            d.kind = ValueKind::Array;
            d.element = &typeDescOf<E>();
            d.name = "array of " + d.element->name;
            d.arraySize = [](const void* a) { return static_cast<const T*>(a)->size(); };
            d.arrayResize = [](void* a, size_t n) { static_cast<T*>(a)->resize(n); };
            d.arrayAt = [](void* a, size_t i) -> void* { return &(*static_cast<T*>(a))[i]; };
            return d;
        }();
        return desc;
    } else if constexpr (detail::HasRecordReflect<T>) {
        static const TypeDesc desc = [] {
            TypeDesc d;
            d.kind = ValueKind::Record;
            d.name = detail::prettyTypeName(typeid(T));
            RecordBuilder<T> b(d);
            T::reflect(b);
            return d;
        }();
        return desc;
    } else {
        static_assert(sizeof(T) == 0,
                      "this type cannot be a reflected field: give it a static reflect(RecordBuilder<T>&)");
    }
}

}  // namespace engine
