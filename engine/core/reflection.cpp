/*
 * Answers questions about the reflection tables: which class has a name, what it derives from, and
 * which fields and methods it has. Classes enter the registry through Register, and lookups then
 * follow the `base` links from the derived class upward. CopyFields and VisitRefs use the tables
 * to work on values whose C++ type the caller does not know.
 */
#include "engine/core/reflection.h"

#include "engine/core/component.h"

#include <map>

namespace engine {

const char* TypeKindName(TypeKind k) {
    switch (k) {
        case TypeKind::Bool: return "bool";
        case TypeKind::Int: return "int";
        case TypeKind::Float: return "float";
        case TypeKind::Double: return "double";
        case TypeKind::String: return "string";
        case TypeKind::Vec2: return "Vec2";
        case TypeKind::Vec3: return "Vec3";
        case TypeKind::Vec4: return "Vec4";
        case TypeKind::Color: return "Color";
        case TypeKind::Quat: return "rotation";
        case TypeKind::Enum: return "enum";
        case TypeKind::ObjectRef: return "object reference";
        case TypeKind::ComponentRef: return "component reference";
        case TypeKind::AssetRef: return "asset reference";
        case TypeKind::List: return "list";
        case TypeKind::Record: return "record";
    }
    return "?";
}

const FieldInfo* TypeDesc::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

namespace {
// A function-local static is built at first use, so classes can register from static initialisers
// in other source files in whatever order those run. std::less<> allows a search by string_view
// without making a string.
std::map<std::string, const ClassInfo*, std::less<>>& Registry() {
    static std::map<std::string, const ClassInfo*, std::less<>> r;
    return r;
}
}  // namespace

namespace detail {
int NextLookupType() {
    static std::atomic<int> next{0};
    return next++;
}
}  // namespace detail

// Compares addresses, not names; a class counts as being itself.
bool ClassInfo::IsA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

const std::vector<const FieldInfo*>& ClassInfo::AllFields() const {
    std::call_once(allFields_->once, [this] {
        std::vector<const ClassInfo*> chain;
        // Collected from derived to base, then walked backwards: for C deriving from B deriving
        // from A, the result is the fields of A, B, C. The list keeps pointers into each `fields`
        // vector, so a table that grew later would leave them dangling.
        for (const ClassInfo* c = this; c; c = c->base) chain.push_back(c);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            for (auto& f : (*it)->fields) allFields_->fields.push_back(&f);
    });
    return allFields_->fields;
}

// The most derived class is searched first, so its field hides a base field of the same name,
// though AllFields lists both.
const FieldInfo* ClassInfo::FindField(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (auto& f : c->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (auto& m : c->methods)
            if (m.name == n) return &m;
    return nullptr;
}

const ClassInfo* ClassInfo::Find(std::string_view n) {
    auto& r = Registry();
    auto it = r.find(n);
    return it == r.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassInfo::All() {
    std::vector<const ClassInfo*> out;
    for (auto& [n, c] : Registry()) out.push_back(c);
    return out;
}

// Keeps the address, so `info` must outlive the registry's use; a second class with the same name
// replaces the first.
void ClassInfo::Register(const ClassInfo& info) { Registry()[info.name] = &info; }

// References are copied as they stand and still point at the source's targets; VisitRefs gives a
// caller the means to redirect them.
void CopyFields(const ClassInfo& info, const Component& src, Component& dst) {
    for (const FieldInfo* f : info.AllFields())
        f->type->copy(f->Get(static_cast<void*>(&dst)),
                      f->Get(static_cast<const void*>(&src)));
}

void VisitRefs(const TypeDesc& type, void* value,
               const std::function<void(RefBase&, const TypeDesc&)>& fn) {
    switch (type.kind) {
        case TypeKind::ObjectRef:
        case TypeKind::ComponentRef:
            fn(*static_cast<RefBase*>(value), type);
            break;
        case TypeKind::List:
            // `at` is null only for lists of bool, which hold no references. The size is read
            // once, so `fn` must not resize the list being visited.
            if (type.at) {
                size_t n = type.size(value);
                for (size_t i = 0; i < n; ++i) VisitRefs(*type.element, type.at(value, i), fn);
            }
            break;
        case TypeKind::Record:
            for (auto& f : type.fields) VisitRefs(*f.type, f.Get(value), fn);
            break;
        default:
            break;
    }
}

namespace detail {

// Defined here because the cast needs the complete GameObject type, which the reflection header
// only declares.
bool IsGameObject(const Object* o) { return dynamic_cast<const GameObject*>(o) != nullptr; }

std::string UnqualifiedName(const char* qualified) {
    std::string s(qualified);
    // Keeps what follows the last "::", so "game::Grenade" gives "Grenade"; a name without it is
    // returned whole.
    auto p = s.rfind("::");
    return p == std::string::npos ? s : s.substr(p + 2);
}

}  // namespace detail
}  // namespace engine
