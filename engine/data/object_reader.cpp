// Objects: name, tag, layer, active flag, transform, components and children, or an instance
// of a template with overrides; then the `@path` references between them.

#include "engine/data/internal/data_reader.h"

namespace engine {

namespace {

// Bounds the recursion of ReadObject: depth 64 is still read, depth 65 is refused.
constexpr int kMaxObjectDepth = 64;
// Objects made from one file, its templates' copies included: the largest scene we ship has a
// few thousand.
constexpr size_t kMaxObjects = 50'000;

// Names and tags end up in paths, logs and the --dump JSON: printable UTF-8 only (no NUL, no
// control characters, no broken or overlong sequences).
bool PrintableUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f) return false;
            ++i;
            continue;
        }
        // Sequence length from the lead byte. 0xc0 and 0xc1 could only start overlong forms and
        // stray continuation bytes start nothing, so both give 0. Bytes from 0xf5 up fall into the
        // 3 branch, which is why the next line refuses a length of 3 with a lead of 0xf0 or more.
        size_t n = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
        if (n == 0 || (n == 3 && c >= 0xf0) || i + n > s.size()) return false;
        // Keeps the payload bits of the lead byte; each continuation byte then adds six. For c3 a9
        // that is 0x03, then 0x03 << 6 | 0x29 = 0xe9.
        uint32_t cp = c & (n == 2 ? 0x1f : n == 3 ? 0x0f : 0x07);
        for (size_t k = 1; k < n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xc0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3f);
        }
        // Refuses what the lead byte alone cannot reveal: overlong forms (e0 80 80 decodes to 0,
        // below 0x800), values past 0x10ffff, surrogates, and the control characters 0x80 to 0x9f,
        // which take two bytes in UTF-8.
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff)) || (cp >= 0xd800 && cp <= 0xdfff) ||
            (cp >= 0x80 && cp < 0xa0))
            return false;
        i += n;
    }
    return true;
}

const std::vector<std::string_view> kObjectKeys{"name",       "template", "tag",     "layer",
                                                "active",     "transform", "components", "children"};
// A template instance may also override the components of the template's other objects.
const std::vector<std::string_view> kInstanceKeys{"name",      "template",   "tag",      "layer",   "active",
                                                  "transform", "components", "children", "override"};
const std::vector<std::string_view> kTransformKeys{"position", "rotation", "scale"};

// Collects every match instead of stopping at the first, so callers can tell a missing object from
// an ambiguous path. For "Squad/Leader" each candidate named Squad is searched for children named
// Leader, so two Squads with one Leader each give two results. Matches are added to `out`, which
// is not cleared.
void FindByPath(const std::vector<GameObject*>& candidates, std::string_view path,
                std::vector<GameObject*>& out) {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (GameObject* o : candidates) {
        if (o->name() != head) continue;
        if (slash == std::string_view::npos) {
            out.push_back(o);
            continue;
        }
        std::vector<GameObject*> children;
        for (Transform* t : o->transform().children()) children.push_back(&t->gameObject());
        FindByPath(children, path.substr(slash + 1), out);
    }
}

}  // namespace

// Copies parent before children, so each copy has its parent to attach to. Without a world,
// `owned` must not be null: it holds the ownership that the returned raw pointer does not carry.
GameObject* CloneObjectTree(const GameObject& src, World* world, Transform* parent,
                            std::unordered_map<const Object*, Object*>& map,
                            std::vector<std::shared_ptr<GameObject>>* owned) {
    GameObject* dst;
    if (world) {
        dst = world->CreateObject(src.name(), parent);
    } else {
        auto made = GameObject::CreateTemplate(src.name());
        if (parent) made->transform().SetParent(parent, false);
        owned->push_back(made);
        dst = made.get();
    }
    dst->SetTag(src.tag());
    dst->SetLayer(src.layer());
    dst->SetActive(src.activeSelf());
    map[&src] = dst;
    // The copy already comes with its own transform, so the two are paired here and the component
    // loop below skips it. Without this entry, references to the transform would keep naming the
    // original.
    map[&src.transform()] = &dst->transform();
    const Transform& st = src.transform();
    Transform& dt = dst->transform();
    dt.SetLocalPosition(st.localPosition());
    dt.SetLocalRotation(st.localRotation());
    dt.SetLocalScale(st.localScale());
    for (auto& c : src.components()) {
        // Dead components are left out of the map as well as the copy, so RemapRefs leaves
        // references to them unchanged.
        if (c.get() == &src.transform() || !c->alive()) continue;
        const ClassInfo& cls = c->GetClass();
        if (!cls.create) continue;
        auto made = cls.create();
        CopyFields(cls, *c, *made);
        made->SetEnabled(c->enabled());
        // Recorded before the move below, after which `made` no longer holds the component.
        map[c.get()] = made.get();
        dst->AddComponent(std::move(made));
    }
    for (Transform* child : st.children()) CloneObjectTree(child->gameObject(), world, &dt, map, owned);
    return dst;
}

// Needs the finished map, because a field may name an object copied later than its own component.
// References to objects outside the map, and null ones, are not found in it and stay as they are.
void RemapRefs(const std::unordered_map<const Object*, Object*>& map) {
    for (auto& [original, copy] : map) {
        // The map holds game objects too; only components have fields to walk here.
        auto* c = dynamic_cast<Component*>(copy);
        if (!c) continue;
        for (const FieldInfo* f : c->GetClass().AllFields())
            VisitRefs(*f->type, f->Get(static_cast<void*>(c)), [&](RefBase& r, const TypeDesc&) {
                auto it = map.find(r.object());
                if (it != map.end()) r.Assign(it->second);
            });
    }
}

// The raw pointer stays valid while objects_ grows, since the vector holds shared pointers and not
// the objects themselves.
GameObject* DataReader::MakeObject(const std::string& name, Transform* parent) {
    auto made = GameObject::CreateTemplate(name);
    if (parent) made->transform().SetParent(parent, false);
    objects_.push_back(made);
    return made.get();
}

// Each call uses a map of its own, so two instances of one template each refer to their own
// copies. The remapping has to happen here, as the map is gone once this returns.
GameObject* DataReader::CloneTemplate(const Template& t, Transform* parent) {
    std::unordered_map<const Object*, Object*> map;
    GameObject* root = CloneObjectTree(*t.root, nullptr, parent, map, &objects_);
    RemapRefs(map);
    return root;
}

GameObject* DataReader::ReadObject(const DataNode& node, const YAML::Mark& at, Transform* parent,
                                   const std::string& parentPath, const std::string* defaultName,
                                   int depth) {
    Spend(at);
    // Names the object in messages until its own name is known; from then on `path` takes over.
    std::string where = parentPath.empty() ? "object" : parentPath;
    if (depth > kMaxObjectDepth)
        FailMessage(at, where, "expected at most " + std::to_string(kMaxObjectDepth) +
                                   " levels of children, found more");
    if (!node.IsMap()) Fail(at, where, "an object (a map with name, components, children...)", Describe(node));

    struct Entry {
        // Entries for absent keys are created by the e["..."] lookups below, so `given` tells
        // whether the file wrote a key, not presence in the map.
        const DataNode* node = &DataNode::Undefined();
        YAML::Mark mark;
        bool given = false;
        const DataNode& value() const { return *node; }
    };
    std::unordered_map<std::string, Entry> e;
    // The presence of `template` picks the accepted keys, so `override` on a plain object is
    // refused as an unknown key.
    ForEachEntry(node, at, where, node.Find("template") ? &kInstanceKeys : &kObjectKeys, [&](const std::string& key, const YAML::Mark& mark, const DataNode& v) {
        e[key] = {&v, MarkOf(v, mark), true};
    });

    std::string name;
    if (e["name"].given) {
        auto& n = e["name"];
        name = Scalar(n.value(), n.mark, where + ".name", "an object name");
        // A '/' would make the object unreachable, since FindByPath splits paths there.
        if (name.empty() || name.find('/') != std::string::npos)
            Fail(n.mark, where + ".name", "a name that is not empty and has no '/'", Describe(n.value()));
        if (!PrintableUtf8(name))
            Fail(n.mark, where + ".name", "a name of printable UTF-8 text (no control characters)", Describe(n.value()));
    }

    GameObject* o = nullptr;
    std::string templateName;
    if (auto& t = e["template"]; t.given) {
        templateName = Scalar(t.value(), t.mark, where + ".template", "a template name");
        std::string p = (name.empty() ? where : (parentPath.empty() ? name : parentPath + "/" + name)) + ".template";
        auto asset = std::dynamic_pointer_cast<const Template>(
            FindAsset("template", templateName, t.mark, p, templateName));
        // A template that contains itself arrives here without a root: the loader hands back the
        // asset still being read. Cloning it would dereference a null root.
        if (!asset || !asset->root)
            Fail(t.mark, p, "a template that is fully read",
                 "\"" + templateName + "\", which is being read (a template cannot contain itself)");
        o = CloneTemplate(*asset, parent);
        // An unnamed instance keeps the name of the template's root, and `name` is refreshed so
        // that the path below is right in both cases.
        if (!name.empty()) o->SetName(name);
        name = o->name();
    } else {
        if (name.empty()) {
            // Children are read with a null default name, so a plain child must be named; only the
            // caller of the outermost object can supply a fallback.
            if (!defaultName) FailMessage(at, where, "expected a name: for the object, found none");
            name = *defaultName;
        }
        o = MakeObject(name, parent);
    }
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    // Checked after the object is made, because an instance adds its template's whole tree at
    // once. Nested children come back through here, so the limit is tested again as each one is
    // added.
    if (objects_.size() > kMaxObjects)
        FailMessage(at, path, "expected at most " + std::to_string(kMaxObjects) + " objects in one file, found more");

    // From here on, what the file gives replaces what the new object or the clone already has; a
    // key that is left out keeps the template's value.
    if (auto& t = e["tag"]; t.given) {
        std::string tag = Scalar(t.value(), t.mark, path + ".tag", "a tag");
        if (tag.empty()) Fail(t.mark, path + ".tag", "a tag that is not empty", Describe(t.value()));
        if (!PrintableUtf8(tag))
            Fail(t.mark, path + ".tag", "a tag of printable UTF-8 text (no control characters)", Describe(t.value()));
        o->SetTag(tag);
    }
    if (auto& l = e["layer"]; l.given) {
        int layer = 0;
        ReadValue(TypeOf<int>(), &layer, l.value(), l.mark, path + ".layer", 0);
        if (layer < 0 || layer > 31) Fail(l.mark, path + ".layer", "a layer from 0 to 31", Describe(l.value()));
        o->SetLayer(layer);
    }
    if (auto& a = e["active"]; a.given) {
        bool active = true;
        ReadValue(TypeOf<bool>(), &active, a.value(), a.mark, path + ".active", 0);
        o->SetActive(active);
    }
    if (auto& t = e["transform"]; t.given) ReadTransform(*o, t.value(), t.mark, path + ".transform");
    // On an instance the list can only change components the template's root already has; on a
    // plain object each entry adds one.
    if (auto& c = e["components"]; c.given)
        ReadComponents(*o, c.value(), c.mark, path, !templateName.empty(), "template " + templateName + "'s root",
                       "the root", depth);
    // Runs before `children` is read, so paths are matched against the template's own objects
    // only. Otherwise a child added by this instance could share a name with one of them and make
    // the path ambiguous.
    if (auto& ov = e["override"]; ov.given) {
        // Components of the template's objects below its root, by their path from the root.
        ForEachEntry(ov.value(), ov.mark, path + ".override", nullptr,
                     [&](const std::string& key, const YAML::Mark& mark, const DataNode& v) {
                         std::vector<GameObject*> below, found;
                         // The search starts below the root, so the key "Body/Gun" means Gun under
                         // the root's child Body, with the root's own name left out. The root is
                         // overridden through `components` instead.
                         for (Transform* t : o->transform().children()) below.push_back(&t->gameObject());
                         FindByPath(below, key, found);
                         if (found.size() != 1)
                             Fail(mark, path + ".override", "the path of one object of template " + templateName,
                                  "\"" + key + "\" (" + (found.empty() ? "nothing there" : "several objects there") + ")");
                         ReadComponents(*found.front(), v, MarkOf(v, mark), path + "/" + key, true,
                                        "template " + templateName + "'s " + key, "the object", depth);
                     });
    }
    if (auto& ch = e["children"]; ch.given) {
        if (!ch.value().IsSequence()) Fail(ch.mark, path + ".children", "a list of objects", Describe(ch.value()));
        for (size_t i = 0; i < ch.value().size(); ++i) {
            const DataNode& child = ch.value()[i];
            // On an instance these children are added beside those copied from the template. An
            // empty entry has no position of its own, so its error points at the `children` value.
            ReadObject(child, MarkOf(child, ch.mark), &o->transform(), path, nullptr, depth + 1);
        }
    }
    return o;
}

// Keys that are absent leave the current value alone, so an instance can move its root and keep
// the template's rotation and scale.
void DataReader::ReadTransform(GameObject& o, const DataNode& node, const YAML::Mark& at,
                               const std::string& path) {
    Transform& t = o.transform();
    ForEachEntry(node, at, path, &kTransformKeys, [&](const std::string& key, const YAML::Mark& mark, const DataNode& v) {
        YAML::Mark m = MarkOf(v, mark);
        if (key == "position") {
            Vec3 p;
            ReadValue(TypeOf<Vec3>(), &p, v, m, path + ".position", 0);
            t.SetLocalPosition(p);
        } else if (key == "rotation") {
            Quat q;
            ReadValue(TypeOf<Quat>(), &q, v, m, path + ".rotation", 0);
            t.SetLocalRotation(q);
        } else {
            // Only `scale` can reach this branch, because ForEachEntry has refused any key outside
            // kTransformKeys.
            Vec3 s;
            ReadValue(TypeOf<Vec3>(), &s, v, m, path + ".scale", 0);
            t.SetLocalScale(s);
        }
    });
}

void DataReader::ReadComponents(GameObject& o, const DataNode& node, const YAML::Mark& at,
                                const std::string& path, bool overridesOnly,
                                const std::string& overridden, const char* holder, int depth) {
    // A `components:` key with nothing after it counts as an empty list, not as an error.
    if (node.IsNull()) return;
    if (!node.IsSequence()) Fail(at, path + ".components", "a list of components", Describe(node));
    std::unordered_map<const ClassInfo*, int> seen;
    for (size_t i = 0; i < node.size(); ++i) {
        const DataNode& item = node[i];
        YAML::Mark itemMark = MarkOf(item, at);
        std::string where = path + ".components[" + std::to_string(i) + "]";
        std::string className;
        YAML::Mark classMark = itemMark;
        const DataNode* fields = &DataNode::Undefined();
        const DataNode* enabled = &DataNode::Undefined();
        bool hasFields = false, hasEnabled = false;
        YAML::Mark enabledMark;
        // An entry is either a bare class name or a map with one class key and, optionally,
        // `enabled` in either order.
        if (item.IsScalar()) {
            className = Scalar(item, itemMark, where, "a component class");
        } else if (item.IsMap()) {
            ForEachEntry(item, itemMark, where, nullptr, [&](const std::string& key, const YAML::Mark& mark, const DataNode& v) {
                if (key == "enabled") {
                    hasEnabled = true;
                    enabled = &v;
                    enabledMark = MarkOf(v, mark);
                    return;
                }
                // A field written level with its class, not beneath it, also ends up here, since
                // any key other than `enabled` is taken for a class name.
                if (!className.empty())
                    Fail(mark, where, "one component class per entry", className + " and " + key);
                className = key;
                classMark = mark;
                hasFields = true;
                fields = &v;
            });
            if (className.empty()) Fail(itemMark, where, "a component class", "only enabled");
        } else {
            Fail(itemMark, where, "a component (Class, or Class: {fields})", Describe(item));
        }

        const ClassInfo* cls = ClassInfo::Find(className);
        if (!cls) FailUnknownClass(classMark, where, "a component class", className);
        // Each object already has its transform, so an entry for it would add a second one.
        if (cls == &Transform::StaticClass())
            FailMessage(classMark, where, "expected a component class, found Transform (write the transform under transform:)");
        if (!cls->create) Fail(classMark, where, "a component class that can be made", cls->name + ", which is abstract");

        Component* comp = nullptr;
        if (overridesOnly) {
            // The nth entry of a class overrides the nth component of exactly that class, in the
            // object's order. With two entries for a class, `want` is 0 and then 1; if the object
            // has one such component, the second search ends with n at 1 and the message says "has
            // only 1".
            int want = seen[cls]++;
            int n = 0;
            for (auto& c : o.components())
                if (&c->GetClass() == cls && n++ == want) {
                    comp = c.get();
                    break;
                }
            if (!comp)
                Fail(classMark, where, "a component of " + overridden + " to override",
                     cls->name + " (" + holder + (n == 0 ? " has none)" : " has only " + std::to_string(n) + ")"));
        } else {
            comp = o.AddComponent(cls->create());
        }
        std::string prefix = path + ":" + cls->name;
        if (hasEnabled) {
            bool on = true;
            ReadValue(TypeOf<bool>(), &on, *enabled, enabledMark, prefix + ".enabled", 0);
            comp->SetEnabled(on);
        }
        // Where each field was written, for a value the component finds impossible.
        FieldMarks written;
        // A class key with no value leaves the component's fields as they were: its defaults, or
        // the template's values when overriding.
        if (hasFields && !fields->IsNull()) ReadFields(*cls, *comp, *fields, classMark, prefix, depth, &written);
        // Checked once all fields are in, so the order they were written in does not matter. The
        // error points at the faulty field's value if the file gave one, and otherwise at the
        // class name.
        if (Component::FieldFault fault = comp->CheckFields(); !fault.field.empty()) {
            auto w = written.find(fault.field);
            if (w == written.end())
                Fail(classMark, prefix + "." + fault.field, fault.expected, "its default, which cannot be right here");
            Fail(w->second.first, prefix + "." + fault.field, fault.expected, Describe(*w->second.second));
        }
        // The component's own consistency rules, over its fields as the file left them.
        if (std::string problem = comp->CheckData(); !problem.empty()) FailMessage(classMark, prefix, problem);
    }
}

// Writes straight into the component, so a refusal part way leaves the earlier fields changed; the
// exception has to discard the whole read. `written` keeps pointers into the document, which lives
// as long as the reader.
void DataReader::ReadFields(const ClassInfo& cls, Component& comp, const DataNode& fields,
                            const YAML::Mark& classMark, const std::string& prefix, int depth,
                            FieldMarks* written) {
    YAML::Mark fieldsMark = MarkOf(fields, classMark);
    if (!fields.IsMap()) Fail(fieldsMark, prefix, "a map of the fields of " + cls.name, Describe(fields));
    ForEachEntry(fields, fieldsMark, prefix, nullptr, [&](const std::string& key, const YAML::Mark& mark, const DataNode& v) {
        if (written) (*written)[key] = {MarkOf(v, mark), &v};
        const FieldInfo* f = cls.FindField(key);
        if (!f) {
            // The names are gathered only on failure, to list the fields the class does have.
            std::vector<std::string> names;
            for (const FieldInfo* fi : cls.AllFields()) names.push_back(fi->name);
            FailUnknownField(mark, prefix, cls.name, names, key);
        }
        // Values start one level below their object, so nesting inside fields adds to the object's
        // own depth and does not start again at zero.
        ReadValue(*f->type, f->Get(static_cast<void*>(&comp)), v, MarkOf(v, mark), prefix + "." + key, depth + 1);
    });
}

// Reports the earliest reference in reading order and returns quietly when there is none.
void DataReader::RefuseRefs(const std::string& why) {
    if (pending_.empty()) return;
    auto& p = pending_.front();
    Fail(p.mark, p.fieldPath, "no object reference (" + why + ")", "\"" + p.text + "\"");
}

// Call it once the objects of the file are read, since a reference may name an object further
// down. The pending entries point into fields of the components read, so those must still exist.
// Paths start at `roots`, not at the object holding the reference.
void DataReader::ResolveRefs(const std::vector<GameObject*>& roots) {
    for (auto& p : pending_) {
        std::vector<GameObject*> found;
        FindByPath(roots, p.objectPath, found);
        if (found.empty()) Fail(p.mark, p.fieldPath, "an object of this file", "nothing at \"" + p.text + "\"");
        if (found.size() > 1)
            FailMessage(p.mark, p.fieldPath, "expected one object at \"" + p.text + "\", found " +
                                                 std::to_string(found.size()) + " (give them distinct names)");
        GameObject* target = found.front();
        // A reference to an object is settled by the path alone; only component references go on
        // to search the target.
        if (p.type->kind == TypeKind::ObjectRef) {
            p.ref->Assign(target);
            continue;
        }
        // Without a class in the reference, the field's declared class is looked for;
        // `@path:Class` asks for the named one instead. Subclasses count in both cases, `accepts`
        // must still allow the component for the field, and the first match in the object's order
        // wins.
        const ClassInfo* want = p.component.empty() ? p.type->refClass() : ClassInfo::Find(p.component);
        Component* match = nullptr;
        for (auto& c : target->components())
            if (c->GetClass().IsA(*want) && p.type->accepts(c.get())) {
                match = c.get();
                break;
            }
        if (!match) Fail(p.mark, p.fieldPath, "a " + want->name + " on " + target->path(), "none");
        p.ref->Assign(match);
    }
    // Emptied so that a later call does not assign these references again and RefuseRefs finds
    // nothing left to refuse.
    pending_.clear();
}

}  // namespace engine
