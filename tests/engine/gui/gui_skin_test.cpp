// Skins: finding styles, refusing bad ones, and the default skin file.

#include "engine/core/component.h"
#include "engine/core/dump.h"
#include "engine/gui/gui_style.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <string>

namespace {

using engine::GUISkin;
using engine::GUIStyle;

// Checks how a GUISkin finds its styles, which contents OnLoaded refuses, and whether the default
// skin file agrees with the built-in skin. The last test reads YAML through Apply, which walks the
// file and the reflected type together, writes into a plain GUISkin and stops at the first
// mismatch. Errors begin with the path of the field concerned, and the tests match on that
// beginning. Most tests build their skins in memory from Named styles.
GUIStyle Named(const std::string& name) {
    GUIStyle s;
    s.name = name;
    return s;
}

TEST(GuiSkin, FindsCustomStylesByNameAndIndexAndDefaultsByTheirNames) {
    GUISkin skin;
    skin.name = "Hud";
    // The third style takes the name of a built-in one, to show which of the two FindStyle
    // prefers.
    skin.customStyles = {Named("Fire"), Named("Aim"), Named("button")};
    // Addresses are compared, so the lookup must return the stored style itself and not a copy.
    EXPECT_EQ(skin.FindStyle("Aim"), &skin.customStyles[1]);
    EXPECT_EQ(&skin.customStyle(0), &skin.customStyles[0]);
    EXPECT_EQ(skin.FindStyle("box"), &skin.box);
    // The field is horizontalSliderThumb, so a built-in style is found with a capital first letter
    // too. Custom names get no such leeway: "fire" does not find "Fire".
    EXPECT_EQ(skin.FindStyle("HorizontalSliderThumb"), &skin.horizontalSliderThumb);
    EXPECT_EQ(skin.FindStyle("button"), &skin.customStyles[2]);  // a custom style comes first
    EXPECT_EQ(skin.FindStyle("fire"), nullptr);                   // custom names match exactly

    // Capturing starts before the first failed lookup, so the two GetStyle calls below are both
    // covered and the single line proves that the second one stayed silent.
    testing_support::LogCapture log;
    // Where FindStyle gives null, GetStyle gives a usable style named "none" with an empty
    // background, so a caller can draw with it without checking.
    GUIStyle& missing = skin.GetStyle("Crouch");
    skin.GetStyle("Crouch");
    EXPECT_EQ(missing.name, "none");
    EXPECT_TRUE(missing.normal.background.empty());
    EXPECT_EQ(log.lines.size(), 1u);  // reported once
    EXPECT_TRUE(log.Contains("skin \"Hud\" has no style \"Crouch\""));
    // There are three custom styles, so index 7 is past the end and also yields "none".
    EXPECT_EQ(skin.customStyle(7).name, "none");
}

TEST(GuiSkin, StylesCanBeChangedThroughASharedSkin) {
    auto shared = std::make_shared<GUISkin>();
    shared->customStyles = {Named("Ammo")};
    engine::GUISkinRef ref(shared);
    // Writes through the reference reach the skin that shared owns, for custom and built-in styles
    // alike.
    ref->customStyle(0).fontSize = 26;
    ref->label.fontSize = 19;
    EXPECT_EQ(shared->customStyles[0].fontSize, 26);
    EXPECT_EQ(shared->label.fontSize, 19);
}

TEST(GuiSkin, RefusesBadStylesNamingTheField) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*spoil)(GUISkin&);
        const char* error;
    };
    const Case cases[] = {
        {"unnamed", [](GUISkin& s) { s.customStyles = {Named("A"), Named("")}; }, "customStyles[1].name: a custom style needs a name"},
        {"twice", [](GUISkin& s) { s.customStyles = {Named("A"), Named("B"), Named("A")}; },
         "customStyles[2].name: \"A\" is already the name of customStyles[0]"},
        {"negative font", [](GUISkin& s) { s.label.fontSize = -3; }, "label.fontSize: must be 0"},
        {"negative height", [](GUISkin& s) { s.customStyles = {Named("A")}; s.customStyles[0].fixedHeight = -1; },
         "customStyles[0].fixedHeight"},
        {"negative radius", [](GUISkin& s) { s.button.normal.background.cornerRadius = -2; }, "button.normal.background"},
        {"caption of no size", [](GUISkin& s) { s.box.normal.background.captions = {{"Title", {1, 1, 1, 1}, 0}}; },
         "box.normal.background.captions[0].size: must be above 0"},
    };
    for (auto& c : cases) {
        // Each case spoils a new skin, so the error can only come from that one change.
        GUISkin skin;
        c.spoil(skin);
        std::string error;
        EXPECT_FALSE(skin.OnLoaded(error)) << c.what;
        // rfind from position 0 matches only at the start, so the table may give just the
        // beginning of a message, such as the bare path "customStyles[0].fixedHeight".
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
    }
    // Two styles with different names pass, which shows that the refusals above are not given to
    // every skin.
    GUISkin good;
    good.customStyles = {Named("A"), Named("B")};
    std::string error;
    EXPECT_TRUE(good.OnLoaded(error)) << error;
}

TEST(GuiSkin, IsAnAssetKindReadFromTheSkinsFolder) {
    const engine::AssetType* t = engine::FindAssetType("skin");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->folder, "skins");
    auto made = t->create();
    // create() returns the asset through a more general pointer, and the cast shows that a GUISkin
    // is behind it.
    EXPECT_NE(dynamic_cast<GUISkin*>(made.get()), nullptr);
    EXPECT_NE(t->record()->FindField("customStyles"), nullptr);
}

// Sets a reflected value from YAML the way the data files write it, or says why not.
bool Apply(const YAML::Node& n, const engine::TypeDesc& type, void* value, const std::string& path, std::string& error) {
    using K = engine::TypeKind;
    // Fills consecutive floats starting at the first member. The count must match exactly, except
    // that a colour may give three numbers, in which case its alpha keeps the value it had.
    auto floats = [&](size_t count, float* out) {
        if (!n.IsSequence() || (n.size() != count && !(type.kind == K::Color && n.size() == 3))) {
            error = path + ": expected " + std::to_string(count) + " numbers";
            return false;
        }
        for (size_t i = 0; i < n.size(); ++i) out[i] = n[i].as<float>();
        return true;
    };
    // The as<T>() calls throw when a value has the wrong form. The catch below turns that into an
    // error with the field's path, so callers only need to check the result.
    try {
        switch (type.kind) {
            case K::Bool: *static_cast<bool*>(value) = n.as<bool>(); return true;
            case K::Int: *static_cast<int*>(value) = n.as<int>(); return true;
            case K::Float: *static_cast<float*>(value) = n.as<float>(); return true;
            case K::String: *static_cast<std::string*>(value) = n.as<std::string>(); return true;
            case K::Vec2: return floats(2, &static_cast<engine::Vec2*>(value)->x);
            case K::Color: return floats(4, &static_cast<engine::Color*>(value)->r);
            case K::Enum:
                // Enums are written by name in the file; an unknown name is an error and leaves
                // the value unchanged.
                for (auto& [name, v] : type.enumerators)
                    if (name == n.as<std::string>()) {
                        type.setEnum(value, v);
                        return true;
                    }
                error = path + ": no " + type.name + " named " + n.as<std::string>();
                return false;
            case K::List:
                // The list gets its final size first, because type.at needs an element to point
                // to. Each one is then read with its index in the path.
                type.resize(value, n.size());
                for (size_t i = 0; i < n.size(); ++i)
                    if (!Apply(n[i], *type.element, type.at(value, i), path + "[" + std::to_string(i) + "]", error))
                        return false;
                return true;
            case K::Record:
                // Only the fields the file names are written; the rest keep their defaults. A
                // misspelt key has no field and fails, with a path such as Default.label.fontSiz.
                for (auto kv : n) {
                    auto key = kv.first.as<std::string>();
                    const engine::FieldInfo* f = type.FindField(key);
                    if (!f) {
                        error = path + "." + key + ": no such field of " + type.name;
                        return false;
                    }
                    // An error from deeper down is passed up as it is, so it names the innermost
                    // field.
                    if (!Apply(kv.second, *f->type, f->Get(value), path + "." + key, error)) return false;
                }
                return true;
            default: error = path + ": kind not used by skins"; return false;
        }
    } catch (const YAML::Exception& e) {
        error = path + ": " + e.what();
        return false;
    }
}

TEST(GuiSkin, TheDefaultSkinFileNamesOnlyRealFieldsAndMatchesTheBuiltInLook) {
    YAML::Node file = YAML::LoadFile(std::string(LANDFALL_ASSETS_DIR) + "/skins/Default.yaml");
    GUISkin skin;
    std::string error;
    // A failure ends the test here, since a half-filled skin would only add misleading differences
    // below.
    ASSERT_TRUE(Apply(file, GUISkin::StaticType(), &skin, "Default", error)) << error;
    ASSERT_TRUE(skin.OnLoaded(error)) << error;
    EXPECT_NE(skin.FindStyle("Medal"), nullptr);

    // The file's default styles are the built-in ones, field for field.
    const GUISkin& builtIn = GUISkin::Default();
    // Only these five styles are compared; customStyles is left out, so the file may hold styles
    // of its own, and only "Medal" is required.
    for (const char* name : {"box", "label", "button", "horizontalSlider", "horizontalSliderThumb"}) {
        const engine::FieldInfo* f = GUISkin::StaticType().FindField(name);
        std::string a, b;
        // Turned into JSON, a whole style can be compared as one string, and a failure prints both
        // sides with their fields.
        engine::AppendValueJson(a, *f->type, f->Get(static_cast<const void*>(&skin)));
        engine::AppendValueJson(b, *f->type, f->Get(static_cast<const void*>(&builtIn)));
        EXPECT_EQ(a, b) << name;
    }
}

}  // namespace
