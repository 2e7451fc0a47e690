#include "engine/core/dump.h"

#include "engine/core/component.h"

#include <cstdio>

namespace engine {

void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char ch : s) {
        switch (ch) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (ch < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    out += buf;
                } else {
                    out += static_cast<char>(ch);
                }
        }
    }
    out += '"';
}

namespace {

void AppendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    out += buf;
}

void AppendFloats(std::string& out, std::initializer_list<float> vs) {
    out += '[';
    bool first = true;
    for (float v : vs) {
        if (!first) out += ',';
        first = false;
        AppendNumber(out, v);
    }
    out += ']';
}

}  // namespace

void AppendValueJson(std::string& out, const TypeDesc& type, const void* value) {
    switch (type.kind) {
        case TypeKind::Bool: out += *static_cast<const bool*>(value) ? "true" : "false"; break;
        case TypeKind::Int: out += std::to_string(*static_cast<const int*>(value)); break;
        case TypeKind::Float: AppendNumber(out, *static_cast<const float*>(value)); break;
        case TypeKind::Double: AppendNumber(out, *static_cast<const double*>(value)); break;
        case TypeKind::String: AppendJsonString(out, *static_cast<const std::string*>(value)); break;
        case TypeKind::Vec2: {
            auto v = *static_cast<const Vec2*>(value);
            AppendFloats(out, {v.x, v.y});
            break;
        }
        case TypeKind::Vec3: {
            auto v = *static_cast<const Vec3*>(value);
            AppendFloats(out, {v.x, v.y, v.z});
            break;
        }
        case TypeKind::Vec4: {
            auto v = *static_cast<const Vec4*>(value);
            AppendFloats(out, {v.x, v.y, v.z, v.w});
            break;
        }
        case TypeKind::Color: {
            auto c = *static_cast<const Color*>(value);
            AppendFloats(out, {c.r, c.g, c.b, c.a});
            break;
        }
        case TypeKind::Quat: {
            auto e = ToEuler(*static_cast<const Quat*>(value));
            AppendFloats(out, {e.x, e.y, e.z});
            break;
        }
        case TypeKind::Enum: {
            int v = type.getEnum(value);
            for (auto& [n, ev] : type.enumerators)
                if (ev == v) {
                    AppendJsonString(out, n);
                    return;
                }
            out += std::to_string(v);
            break;
        }
        case TypeKind::ObjectRef:
        case TypeKind::ComponentRef: {
            Object* o = static_cast<const RefBase*>(value)->object();
            if (!o) {
                out += "null";
            } else if (auto* go = dynamic_cast<GameObject*>(o)) {
                AppendJsonString(out, go->path());
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                AppendJsonString(out, c->gameObject().path() + ":" + c->GetClass().name);
            }
            break;
        }
        case TypeKind::AssetRef: {
            auto a = type.getAsset(value);
            if (!a)
                out += "null";
            else
                AppendJsonString(out, std::string(a->kind()) + ":" + a->name);
            break;
        }
        case TypeKind::List: {
            out += '[';
            size_t n = type.size(value);
            for (size_t i = 0; i < n; ++i) {
                if (i) out += ',';
                if (type.getBoolAt)
                    out += type.getBoolAt(value, i) ? "true" : "false";
                else
                    AppendValueJson(out, *type.element, type.at(const_cast<void*>(value), i));
            }
            out += ']';
            break;
        }
        case TypeKind::Record: {
            out += '{';
            bool first = true;
            for (auto& f : type.fields) {
                if (!first) out += ',';
                first = false;
                AppendJsonString(out, f.name);
                out += ':';
                AppendValueJson(out, *f.type, f.Get(value));
            }
            out += '}';
            break;
        }
    }
}

std::string DumpWorldJson(const World& world) {
    std::string out = "{\"scene\":";
    AppendJsonString(out, world.scenes.activeSceneName());
    out += ",\"frame\":" + std::to_string(world.time.frameCount);
    out += ",\"objects\":[";
    bool firstObject = true;
    for (auto& o : world.objects()) {
        if (!o->alive()) continue;
        if (!firstObject) out += ',';
        firstObject = false;
        out += "\n{\"path\":";
        AppendJsonString(out, o->path());
        out += ",\"tag\":";
        AppendJsonString(out, o->tag());
        out += ",\"layer\":" + std::to_string(o->layer());
        out += ",\"active\":";
        out += o->activeSelf() ? "true" : "false";
        out += ",\"activeInHierarchy\":";
        out += o->activeInHierarchy() ? "true" : "false";
        Vec3 p = o->transform().position();
        Vec3 e = o->transform().eulerAngles();
        out += ",\"position\":";
        AppendFloats(out, {p.x, p.y, p.z});
        out += ",\"euler\":";
        AppendFloats(out, {e.x, e.y, e.z});
        out += ",\"components\":[";
        bool firstComponent = true;
        for (auto& c : o->components()) {
            if (!c->alive() || c.get() == &o->transform()) continue;
            if (!firstComponent) out += ',';
            firstComponent = false;
            const ClassInfo& cls = c->GetClass();
            out += "{\"type\":";
            AppendJsonString(out, cls.name);
            out += ",\"enabled\":";
            out += c->enabled() ? "true" : "false";
            out += ",\"fields\":{";
            bool firstField = true;
            for (const FieldInfo* f : cls.AllFields()) {
                if (!firstField) out += ',';
                firstField = false;
                AppendJsonString(out, f->name);
                out += ':';
                AppendValueJson(out, *f->type, f->Get(static_cast<const void*>(c.get())));
            }
            out += "}}";
        }
        out += "]}";
    }
    out += "\n]}\n";
    return out;
}

}  // namespace engine
