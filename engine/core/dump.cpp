/*
 * Turns a live world, or one reflected value, into JSON text. DumpWorldJson writes the outer
 * braces by hand and asks ObjectJson for each living object; ObjectJson walks the reflected fields
 * of its components and hands each to ValueJson, which picks the JSON form by type kind and calls
 * itself for lists and records. Floating-point numbers go through Number and finished values
 * through Text, so rounding and escaping are each decided in one place. Nothing here changes the
 * world.
 */
#include "engine/core/dump.h"

#include "engine/core/component.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// Insertion order, as the fields are declared: tests and people read the dump in that order.
using Json = nlohmann::ordered_json;

// Names and text come from data files and from code; whatever they hold, the dump is valid
// JSON: the library escapes, and bytes that are not UTF-8 become U+FFFD.
std::string Text(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Six significant digits, as people read positions and angles; NaN and infinities are null.
Json Number(double v) {
    // JSON has no NaN or infinity, and the integer cast below needs a finite value.
    if (!std::isfinite(v)) return nullptr;
    char buf[32];
    // Printing and reading back does the rounding: 0.1f widened to double is 0.100000001...,
    // prints as "0.1" and comes back as 0.1, while 1234567 becomes 1234570.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    const double rounded = std::strtod(buf, nullptr);
    // Whole numbers print as such ("3", not "3.0").
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15) return static_cast<int64_t>(rounded);
    // Fractions land here, as do whole values of 1e15 and up; that limit keeps the cast above well
    // inside int64_t. Negative zero takes the integer path and prints as 0.
    return rounded;
}

Json Floats(std::initializer_list<float> vs) {
    Json a = Json::array();
    for (float v : vs) a.push_back(Number(v));
    return a;
}

// `value` must point at an object of exactly the C++ type that `type` describes, since every case
// casts without a check. Lists and records recurse, so a list of records comes out as an array of
// objects.
Json ValueJson(const TypeDesc& type, const void* value) {
    switch (type.kind) {
        case TypeKind::Bool: return *static_cast<const bool*>(value);
        case TypeKind::Int: return *static_cast<const int*>(value);
        case TypeKind::Float: return Number(*static_cast<const float*>(value));
        case TypeKind::Double: return Number(*static_cast<const double*>(value));
        case TypeKind::String: return *static_cast<const std::string*>(value);
        case TypeKind::Vec2: {
            auto v = *static_cast<const Vec2*>(value);
            return Floats({v.x, v.y});
        }
        case TypeKind::Vec3: {
            auto v = *static_cast<const Vec3*>(value);
            return Floats({v.x, v.y, v.z});
        }
        case TypeKind::Vec4: {
            auto v = *static_cast<const Vec4*>(value);
            return Floats({v.x, v.y, v.z, v.w});
        }
        case TypeKind::Color: {
            auto c = *static_cast<const Color*>(value);
            return Floats({c.r, c.g, c.b, c.a});
        }
        case TypeKind::Quat: {
            auto e = ToEuler(*static_cast<const Quat*>(value));
            return Floats({e.x, e.y, e.z});
        }
        // The first enumerator with the stored number wins when two share it; a number with no
        // enumerator is printed as the integer itself.
        case TypeKind::Enum: {
            int v = type.getEnum(value);
            for (auto& [n, ev] : type.enumerators)
                if (ev == v) return n;
            return v;
        }
        case TypeKind::ObjectRef:
        case TypeKind::ComponentRef: {
            // object() gives null for a reference that is unset or whose target was destroyed;
            // both casts then fail and the result is null.
            Object* o = static_cast<const RefBase*>(value)->object();
            if (auto* go = dynamic_cast<GameObject*>(o)) return go->path();
            if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().path() + ":" + c->GetClass().name;
            return nullptr;
        }
        case TypeKind::AssetRef: {
            auto a = type.getAsset(value);
            if (!a) return nullptr;
            return std::string(a->kind()) + ":" + a->name;
        }
        case TypeKind::List: {
            Json a = Json::array();
            size_t n = type.size(value);
            for (size_t i = 0; i < n; ++i) {
                // The elements of std::vector<bool> have no address, so `at` is null for that type
                // and the values are fetched one by one.
                if (type.getBoolAt)
                    a.push_back(type.getBoolAt(value, i));
                else
                    a.push_back(ValueJson(*type.element, type.at(const_cast<void*>(value), i)));
            }
            return a;
        }
        case TypeKind::Record: {
            Json r = Json::object();
            for (auto& f : type.fields) r[f.name] = ValueJson(*f.type, f.Get(value));
            return r;
        }
    }
    return nullptr;
}

Json ObjectJson(const GameObject& o) {
    Json j = Json::object();
    j["path"] = o.path();
    j["tag"] = o.tag();
    j["layer"] = o.layer();
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    Vec3 p = o.transform().position();
    Vec3 e = o.transform().eulerAngles();
    j["position"] = Floats({p.x, p.y, p.z});
    j["euler"] = Floats({e.x, e.y, e.z});
    Json components = Json::array();
    for (auto& c : o.components()) {
        // The transform is already printed as position and euler, and components whose destruction
        // has taken effect are left out.
        if (!c->alive() || c.get() == &o.transform()) continue;
        const ClassInfo& cls = c->GetClass();
        Json fields = Json::object();
        // Base class fields come first. If a derived class lists a name its base also lists, the
        // later value replaces the earlier one under the same key. The pointer passed must be a
        // Component*, because the accessor casts the void* back to that type before going down to
        // the class.
        for (const FieldInfo* f : cls.AllFields())
            fields[f->name] = ValueJson(*f->type, f->Get(static_cast<const void*>(c.get())));
        Json comp = Json::object();
        comp["type"] = cls.name;
        comp["enabled"] = c->enabled();
        comp["fields"] = std::move(fields);
        components.push_back(std::move(comp));
    }
    j["components"] = std::move(components);
    return j;
}

}  // namespace

// Appends the quotes as well as the text, so the caller adds none: a"b is written as "a\"b".
void AppendJsonString(std::string& out, std::string_view s) { out += Text(Json(std::string(s))); }

void AppendValueJson(std::string& out, const TypeDesc& type, const void* value) { out += Text(ValueJson(type, value)); }

std::string DumpWorldJson(const World& world) {
    // One object a line, so that two dumps compare line by line; each line is the library's.
    std::string out = "{\"scene\":" + Text(world.scenes.activeSceneName());
    out += ",\"frame\":" + std::to_string(world.time.frameCount);
    out += ",\"objects\":[";
    bool first = true;
    for (auto& o : world.objects()) {
        // Inactive objects stay in the dump, with their flags telling so; only destroyed ones are
        // skipped. The comma depends on `first` rather than on an index, so skipped objects leave
        // no stray comma.
        if (!o->alive()) continue;
        if (!first) out += ',';
        first = false;
        out += "\n" + Text(ObjectJson(*o));
    }
    out += "\n]}\n";
    return out;
}

}  // namespace engine
