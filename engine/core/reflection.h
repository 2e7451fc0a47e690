#pragma once
// Reflection: every component class lists its data fields and its callable methods in one
// table beside its definition. The data loader sets fields from files, instantiation copies
// them (and points references inside a copied tree at the copies), dumps print them, and calls
// by name (delayed calls, animation events, messages) find methods through the same table.
//
//   class Grenade : public engine::Component {
//       COMPONENT(Grenade)
//   public:
//       engine::TemplateRef explosion;
//       float destroyTime = 3;
//       ...
//   };
//   REFLECT(Grenade, FIELDS(explosion, destroyTime), METHODS(Explode))
//
// A class derived from another component uses REFLECT_DERIVED(Cls, Base, ...). Plain nested
// records use RECORD(Name) in the struct and REFLECT_RECORD(Name, FIELDS(...)); enumerations
// use REFLECT_ENUM(Enum, Value1, Value2, ...) in the header that declares them.

#include "engine/core/asset.h"
#include "engine/core/macros.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

#include <atomic>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Component;
class GameObject;
class ClassInfo;
class Routine;

enum class TypeKind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Vec2,
    Vec3,
    Vec4,
    Color,
    Quat,  // stored as a quaternion, written in data as Euler angles
    Enum,
    ObjectRef,     // Ref<GameObject>
    ComponentRef,  // Ref<SomeComponent>
    AssetRef,      // AssetRef<SomeAsset>
    List,          // std::vector<T>
    Record,        // a plain struct with its own field table
};

const char* TypeKindName(TypeKind k);

struct FieldInfo;

// What a field's value is and how to reach inside it. One per C++ type, built on first use.
struct TypeDesc {
    TypeKind kind{};
    std::string name;  // "float", "Vec3", "list of Vec3", the record's or enum's name
    void (*copy)(void* dst, const void* src) = nullptr;

    // Enum
    std::vector<std::pair<std::string, int>> enumerators;
    int (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, int) = nullptr;

    // ComponentRef: the class it points to, and whether an object may be pointed at.
    const ClassInfo* (*refClass)() = nullptr;
    bool (*accepts)(const Object*) = nullptr;

    // AssetRef
    std::string assetKind;
    std::shared_ptr<const Asset> (*getAsset)(const void*) = nullptr;
    bool (*setAsset)(void*, std::shared_ptr<const Asset>) = nullptr;  // false on a wrong type

    // List. `at` gives the element's address, except for std::vector<bool>, whose elements
    // are reached through getBoolAt / setBoolAt.
    const TypeDesc* element = nullptr;
    size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, size_t) = nullptr;
    void* (*at)(void*, size_t) = nullptr;
    bool (*getBoolAt)(const void*, size_t) = nullptr;
    void (*setBoolAt)(void*, size_t, bool) = nullptr;

    // Record
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(std::string_view name) const;
};

struct FieldInfo {
    std::string name;
    const TypeDesc* type = nullptr;
    void* (*access)(void* owner) = nullptr;  // owner: the Component* or the record

    void* Get(void* owner) const { return access(owner); }
    const void* Get(const void* owner) const { return access(const_cast<void*>(owner)); }
};

// The argument of a call by name: none, an int, a float or a string.
using CallArg = std::variant<std::monostate, int, float, std::string>;

struct MethodInfo {
    enum class Arg { None, Int, Float, String };
    std::string name;
    Arg arg = Arg::None;
    void (*invoke)(Component&, const CallArg&) = nullptr;
};

class ClassInfo {
public:
    std::string name;
    const ClassInfo* base = nullptr;
    std::vector<FieldInfo> fields;    // this class's own, in table order
    std::vector<MethodInfo> methods;  // this class's own
    std::shared_ptr<Component> (*create)() = nullptr;  // null for abstract classes
    // Per-frame hooks the class overrides, so that the frame skips the others.
    enum Hook : unsigned { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4, kOnGUI = 8 };
    unsigned hooks = ~0u;
    bool (*isInstance)(const Component&) = nullptr;
    // The C++ class itself: a component whose dynamic type is exactly this one may use
    // `lookups` (a subclass without a table of its own reports its base's info).
    const std::type_info* type = nullptr;
    // Whether a component of exactly this class is a T, for the typed lookups (GetComponent,
    // FindObjectOfType...), by the lookup index of T: 0 not yet known, 1 yes, 2 no. The first
    // lookup of each pair asks dynamic_cast and keeps the answer, so later ones cost a load
    // instead of a walk of the type tree, whose misses compare mangled names. Relaxed atomics:
    // every writer of a slot writes the same answer.
    static constexpr int kLookupTypes = 1024;
    std::unique_ptr<std::atomic<uint8_t>[]> lookups{new std::atomic<uint8_t>[kLookupTypes]()};

    bool IsA(const ClassInfo& other) const;
    // Fields of the base classes first, then this class's. Listed at the first call (cloning
    // asks for it for every component it copies), so the tables must be complete by then.
    const std::vector<const FieldInfo*>& AllFields() const;
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;

    // Every reflected class, by name.
    static const ClassInfo* Find(std::string_view name);
    static std::vector<const ClassInfo*> All();
    static void Register(const ClassInfo& info);

private:
    struct FieldList {
        std::once_flag once;  // the loading thread reads the tables too
        std::vector<const FieldInfo*> fields;
    };
    std::unique_ptr<FieldList> allFields_{new FieldList};
};

// Specialised by REFLECT; befriended by COMPONENT so that private members can be listed.
template <class C>
struct Reflector {
    template <class B>
    static void Describe(B& builder);
};

template <class E>
struct EnumInfo;  // specialised by REFLECT_ENUM

template <class T>
const TypeDesc& TypeOf();

// Copies every reflected field of `src` into `dst` (same class).
void CopyFields(const ClassInfo& info, const Component& src, Component& dst);
// Calls `fn` for every object or component reference inside a value, recursively.
void VisitRefs(const TypeDesc& type, void* value, const std::function<void(RefBase&, const TypeDesc&)>& fn);

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
    using Target = U;
};
template <class T>
struct IsAssetRef : std::false_type {};
template <class A>
struct IsAssetRef<AssetRef<A>> : std::true_type {
    using Target = A;
};
template <class T>
struct IsVector : std::false_type {};
template <class E, class Alloc>
struct IsVector<std::vector<E, Alloc>> : std::true_type {
    using Element = E;
};

template <class T>
void CopyAssign(void* d, const void* s) {
    *static_cast<T*>(d) = *static_cast<const T*>(s);
}

bool IsGameObject(const Object* o);

// A small index per type that components are looked up by (see ClassInfo::lookups).
int NextLookupType();
template <class T>
int LookupType() {
    static const int index = NextLookupType();
    return index;
}

template <class T>
TypeDesc MakeType() {
    TypeDesc d;
    d.copy = &CopyAssign<T>;
    if constexpr (std::is_same_v<T, bool>) {
        d.kind = TypeKind::Bool, d.name = "bool";
    } else if constexpr (std::is_same_v<T, int>) {
        d.kind = TypeKind::Int, d.name = "int";
    } else if constexpr (std::is_same_v<T, float>) {
        d.kind = TypeKind::Float, d.name = "float";
    } else if constexpr (std::is_same_v<T, double>) {
        d.kind = TypeKind::Double, d.name = "double";
    } else if constexpr (std::is_same_v<T, std::string>) {
        d.kind = TypeKind::String, d.name = "string";
    } else if constexpr (std::is_same_v<T, Vec2>) {
        d.kind = TypeKind::Vec2, d.name = "Vec2";
    } else if constexpr (std::is_same_v<T, Vec3>) {
        d.kind = TypeKind::Vec3, d.name = "Vec3";
    } else if constexpr (std::is_same_v<T, Vec4>) {
        d.kind = TypeKind::Vec4, d.name = "Vec4";
    } else if constexpr (std::is_same_v<T, Color>) {
        d.kind = TypeKind::Color, d.name = "Color";
    } else if constexpr (std::is_same_v<T, Quat>) {
        d.kind = TypeKind::Quat, d.name = "rotation";
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(requires { EnumInfo<T>::entries; },
                      "enum field without REFLECT_ENUM in its header");
        d.kind = TypeKind::Enum;
        d.name = EnumInfo<T>::name;
        for (auto& [n, v] : EnumInfo<T>::entries) d.enumerators.emplace_back(n, v);
        d.getEnum = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
        d.setEnum = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
    } else if constexpr (IsRef<T>::value) {
        using U = typename IsRef<T>::Target;
        if constexpr (std::is_same_v<U, GameObject>) {
            d.kind = TypeKind::ObjectRef, d.name = "GameObject reference";
            d.accepts = [](const Object* o) { return IsGameObject(o); };
        } else {
            static_assert(std::is_base_of_v<Component, U>, "Ref to something that is not a component");
            d.kind = TypeKind::ComponentRef;
            d.name = "component reference";
            d.refClass = []() -> const ClassInfo* { return &U::StaticClass(); };
            d.accepts = [](const Object* o) { return dynamic_cast<const U*>(o) != nullptr; };
        }
    } else if constexpr (IsAssetRef<T>::value) {
        using A = typename IsAssetRef<T>::Target;
        d.kind = TypeKind::AssetRef;
        d.assetKind = A::kKind;
        d.name = std::string(A::kKind) + " reference";
        d.getAsset = [](const void* p) -> std::shared_ptr<const Asset> {
            return static_cast<const T*>(p)->shared();
        };
        d.setAsset = [](void* p, std::shared_ptr<const Asset> a) {
            auto typed = std::dynamic_pointer_cast<const A>(a);
            if (a && !typed) return false;
            *static_cast<T*>(p) = T(typed);
            return true;
        };
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        d.kind = TypeKind::List;
        d.element = &TypeOf<E>();
        d.name = "list of " + d.element->name;
        d.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
        d.resize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
        if constexpr (std::is_same_v<E, bool>) {
            d.getBoolAt = [](const void* p, size_t i) { return bool((*static_cast<const T*>(p))[i]); };
            d.setBoolAt = [](void* p, size_t i, bool v) { (*static_cast<T*>(p))[i] = v; };
        } else {
            d.at = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
        }
    } else {
        static_assert(sizeof(T) == 0, "field type the reflection tables do not know");
    }
    return d;
}

template <class C, class Base>
const ClassInfo& BuildClass(const char* qualifiedName);
template <class R>
const TypeDesc& BuildRecord(const char* name);

std::string UnqualifiedName(const char* qualified);

// Binds a member function with no argument or one int, float, bool or string argument.
template <auto M, class C>
void InvokeMethod(Component& c, const CallArg& arg);

}  // namespace detail

template <class T>
const TypeDesc& TypeOf() {
    if constexpr (requires { T::StaticType(); }) {
        return T::StaticType();
    } else {
        static const TypeDesc desc = detail::MakeType<T>();
        return desc;
    }
}

template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <auto MP>
    void Field(const char* name) {
        using T = std::remove_cvref_t<decltype(std::declval<C&>().*MP)>;
        FieldInfo f;
        f.name = name;
        f.type = &TypeOf<T>();
        f.access = [](void* owner) -> void* {
            return &(static_cast<C*>(static_cast<Component*>(owner))->*MP);
        };
        info_.fields.push_back(std::move(f));
    }

    template <auto M>
    void Method(const char* name);

private:
    ClassInfo& info_;
};

template <class R>
class RecordBuilder {
public:
    explicit RecordBuilder(TypeDesc& desc) : desc_(desc) {}
    template <auto MP>
    void Field(const char* name) {
        using T = std::remove_cvref_t<decltype(std::declval<R&>().*MP)>;
        FieldInfo f;
        f.name = name;
        f.type = &TypeOf<T>();
        f.access = [](void* owner) -> void* { return &(static_cast<R*>(owner)->*MP); };
        desc_.fields.push_back(std::move(f));
    }
    template <auto M>
    void Method(const char*) = delete;

private:
    TypeDesc& desc_;
};

}  // namespace engine

// ---- macros ----

#define LF_REFLECT_FIELD(f) b.template Field<&Self::f>(#f);
#define LF_REFLECT_METHOD(m) b.template Method<&Self::m>(#m);
#define FIELDS(...) LF_FOR_EACH(LF_REFLECT_FIELD, __VA_ARGS__)
#define METHODS(...) LF_FOR_EACH(LF_REFLECT_METHOD, __VA_ARGS__)
// The table's parts, FIELDS(...) and METHODS(...), come as separate macro arguments: join
// them without the comma between.
#define LF_REFLECT_PARTS(...) LF_REFLECT_PARTS_I(__VA_ARGS__, , )
#define LF_REFLECT_PARTS_I(fields, methods, ...) fields methods

// Inside a component class, before its first access specifier. A class that declares a hook
// (or inherits one from a class that does) names it through its own or that base's member
// pointer type rather than Component's: that is how the frame learns which hooks to call.
#define COMPONENT(Cls)                                                               \
    friend struct ::engine::Reflector<Cls>;                                          \
                                                                                     \
public:                                                                              \
    using ReflectedSelf = Cls;                                                       \
    static unsigned LfOverriddenHooks() {                                            \
        using Hook = void (::engine::Component::*)();                                \
        using Info = ::engine::ClassInfo;                                            \
        return (std::is_same_v<decltype(&Cls::Update), Hook> ? 0u : Info::kUpdate) | \
               (std::is_same_v<decltype(&Cls::FixedUpdate), Hook> ? 0u : Info::kFixedUpdate) | \
               (std::is_same_v<decltype(&Cls::LateUpdate), Hook> ? 0u : Info::kLateUpdate) | \
               (std::is_same_v<decltype(&Cls::OnGUI), Hook> ? 0u : Info::kOnGUI);  \
    }                                                                                \
    static const ::engine::ClassInfo& StaticClass();                                 \
    const ::engine::ClassInfo& GetClass() const override { return StaticClass(); }   \
                                                                                     \
private:

#define REFLECT_DERIVED(Cls, Base, ...)                                                \
    template <>                                                                        \
    template <class B>                                                                 \
    void engine::Reflector<Cls>::Describe(B& b) {                                      \
        using Self [[maybe_unused]] = Cls;                                             \
        (void)b;                                                                       \
        LF_REFLECT_PARTS(__VA_ARGS__)                                                  \
    }                                                                                  \
    const ::engine::ClassInfo& Cls::StaticClass() {                                    \
        static const ::engine::ClassInfo& info = ::engine::detail::BuildClass<Cls, Base>(#Cls); \
        return info;                                                                   \
    }                                                                                  \
    namespace {                                                                        \
    [[maybe_unused]] const ::engine::ClassInfo& LF_CONCAT(lfRegistered, __COUNTER__) = \
        Cls::StaticClass();                                                            \
    }

#define REFLECT(Cls, ...) REFLECT_DERIVED(Cls, ::engine::Component, __VA_ARGS__)

// Inside a plain struct used as a nested record in data.
#define RECORD(Rec)                                   \
    friend struct ::engine::Reflector<Rec>;           \
                                                      \
public:                                               \
    static const ::engine::TypeDesc& StaticType();

#define REFLECT_RECORD(Rec, ...)                                                   \
    template <>                                                                    \
    template <class B>                                                             \
    void engine::Reflector<Rec>::Describe(B& b) {                                  \
        using Self [[maybe_unused]] = Rec;                                         \
        (void)b;                                                                   \
        __VA_ARGS__;                                                               \
    }                                                                              \
    const ::engine::TypeDesc& Rec::StaticType() {                                  \
        static const ::engine::TypeDesc& desc = ::engine::detail::BuildRecord<Rec>(#Rec); \
        return desc;                                                               \
    }

#define LF_ENUM_ENTRY(E, v) {#v, static_cast<int>(E::v)},
#define REFLECT_ENUM(E, ...)                                                            \
    template <>                                                                         \
    struct engine::EnumInfo<E> {                                                        \
        static inline const char* name = #E;                                            \
        static inline const std::vector<std::pair<const char*, int>> entries{           \
            LF_FOR_EACH_ARG(LF_ENUM_ENTRY, E, __VA_ARGS__)};                            \
    };
