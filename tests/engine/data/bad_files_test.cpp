// Every fault a data file can have is refused with file:line:column, the field's path, what
// was expected and what was found; nothing is half-loaded.

#include "engine/data/internal/data_cache.h"
#include "engine/data/internal/data_files.h"
#include "engine/data/internal/yaml_scene_source.h"
#include "tests/engine/data/data_probe.h"

#include <gtest/gtest.h>
#include <yaml-cpp/exceptions.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <unistd.h>

namespace {

// Hands faulty texts to the scene parser, the asset registry and the build list parser, and
// compares the error each one returns. Scene faults sit in one table that two parameterized tests
// walk: one parses the text directly, the other goes through a tree stored in the data cache, and
// both expect the same message. Refused does the parsing for both and for the oversized files. The
// last test covers asset lookups and build lists, which report through the same kind of error
// string. kAssets has to be defined above the table, because some expected messages are built from
// it during static initialization, which follows the order of definition.
const std::string kAssets = std::string(LANDFALL_TEST_FIXTURES) + "/assets";

// One row of the table: what names the case, text is the whole file, and message is the complete
// expected error. The message is a std::string because rows about templates join kAssets into it,
// while the other two are plain literals.
struct BadFile {
    const char* what;
    // A C string ends at its first zero byte, so the row about a NUL in a name spells it as a YAML
    // escape and leaves it to the parser to produce the character.
    const char* text;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadFile.
// Failure output then shows the case's name and not a dump of the struct.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.what; }

// Parses the text as a scene called bad.yaml, expects no scene back and returns the error for the
// caller to compare. The name serves as the prefix of the messages; the text comes from memory.
// Each call makes its own registry, so a template read for one case is not there for the next.
std::string Refused(const std::string& text) {
    engine::AssetRegistry assets;
    // Rows that name a template need a loader: "template:Nope" is looked for under kAssets, and
    // the message quotes the path that was tried.
    assets.SetLoader(engine::MakeAssetLoader(kAssets, assets));
    std::string error;
    auto scene = engine::ParseScene(text, "bad.yaml", &assets, error);
    // EXPECT and not ASSERT, since GoogleTest's fatal assertions can only stand in functions
    // returning void. A text that is wrongly accepted fails here, and the error is still returned.
    EXPECT_EQ(scene, nullptr);
    return error;
}

const BadFile kBadFiles[] = {
    {"bad indentation", "objects:\n  - name: A\n   tag: B\n", "bad.yaml:3:4: YAML syntax: end of sequence not found"},
    {"unquoted reference", "objects:\n  - name: A\n    components:\n      - DataProbe: {other: @B}\n",
     "bad.yaml:4:28: YAML syntax: unknown token (a value starting with '@' must be quoted: \"@path/to/object\")"},
    {"two documents", "objects: []\n---\nobjects: []\n", "bad.yaml:2:1: expected one YAML document, found more"},
    {"stray comma", ",\n", "bad.yaml:1:1: expected one YAML document, found more"},
    {"empty file", "# nothing\n", "bad.yaml:1:1: expected a map, found an empty file"},
    {"unknown top-level key", "object: []\n",
     "bad.yaml:1:1: expected one of objects, found \"object\" (did you mean objects?)"},
    {"objects not a list", "objects: {name: A}\n", "bad.yaml:1:10: objects: expected a list of objects, found a map"},
    {"object without a name", "objects:\n  - tag: Foo\n", "bad.yaml:2:5: object: expected a name: for the object, found none"},
    {"unknown object key", "objects:\n  - name: A\n    tags: Foo\n",
     "bad.yaml:3:5: object: expected one of name, template, tag, layer, active, transform, components, "
     "children, found \"tags\" (did you mean tag?)"},
    {"key given twice", "objects:\n  - name: A\n    tag: X\n    tag: Y\n", "bad.yaml:4:5: object: \"tag\" is given twice"},
    {"name with a slash", "objects:\n  - name: A/B\n",
     "bad.yaml:2:11: object.name: expected a name that is not empty and has no '/', found \"A/B\""},
    {"layer out of range", "objects:\n  - name: A\n    layer: 40\n", "bad.yaml:3:12: A.layer: expected a layer from 0 to 31, found \"40\""},
    {"active not a bool", "objects:\n  - name: A\n    active: maybe\n", "bad.yaml:3:13: A.active: expected true or false, found \"maybe\""},
    {"transform key", "objects:\n  - name: A\n    transform: {postion: [0, 0, 0]}\n",
     "bad.yaml:3:17: A.transform: expected one of position, rotation, scale, found \"postion\" (did you mean position?)"},
    {"short vector", "objects:\n  - name: A\n    transform: {position: [1, 2]}\n",
     "bad.yaml:3:27: A.transform.position: expected [x, y, z], found a list of 2"},
    {"unknown component", "objects:\n  - name: A\n    components:\n      - DataProb: {}\n",
     "bad.yaml:4:9: A.components[0]: expected a component class, found \"DataProb\" (did you mean DataProbe?)"},
    {"transform as a component", "objects:\n  - name: A\n    components: [Transform]\n",
     "bad.yaml:3:18: A.components[0]: expected a component class, found Transform (write the transform under transform:)"},
    {"abstract component", "objects:\n  - name: A\n    components: [DataAbstractBase]\n",
     "bad.yaml:3:18: A.components[0]: expected a component class that can be made, found DataAbstractBase, which is abstract"},
    {"two classes in one entry", "objects:\n  - name: A\n    components:\n      - {DataProbe: {}, DataTarget: {}}\n",
     "bad.yaml:4:25: A.components[0]: expected one component class per entry, found DataProbe and DataTarget"},
    {"enabled not a bool", "objects:\n  - name: A\n    components:\n      - DataTarget: {}\n        enabled: no\n",
     "bad.yaml:5:18: A:DataTarget.enabled: expected true or false, found \"no\""},
    {"unknown field", "objects:\n  - name: A\n    components:\n      - DataTarget: {idd: 3}\n",
     "bad.yaml:4:22: A:DataTarget: expected a field of DataTarget (id), found \"idd\" (did you mean id?)"},
    {"fraction for a whole number", "objects:\n  - name: A\n    components:\n      - DataProbe: {count: 1.5}\n",
     "bad.yaml:4:28: A:DataProbe.count: expected a whole number, found \"1.5\""},
    {"int out of range", "objects:\n  - name: A\n    components:\n      - DataProbe: {count: 3000000000}\n",
     "bad.yaml:4:28: A:DataProbe.count: expected a whole number from -2147483648 to 2147483647, found \"3000000000\""},
    {"quoted number", "objects:\n  - name: A\n    components:\n      - DataProbe: {speed: \"5\"}\n",
     "bad.yaml:4:28: A:DataProbe.speed: expected a number, found the quoted text \"5\""},
    {"word for a number", "objects:\n  - name: A\n    components:\n      - DataProbe: {speed: fast}\n",
     "bad.yaml:4:28: A:DataProbe.speed: expected a number, found \"fast\""},
    {"infinity", "objects:\n  - name: A\n    components:\n      - DataProbe: {speed: .inf}\n",
     "bad.yaml:4:28: A:DataProbe.speed: expected a number, found \".inf\""},
    {"list for a string", "objects:\n  - name: A\n    components:\n      - DataProbe: {label: [a]}\n",
     "bad.yaml:4:28: A:DataProbe.label: expected a string, found a list of 1"},
    {"colour out of range", "objects:\n  - name: A\n    components:\n      - DataProbe: {tint: [1, 2, 0]}\n",
     "bad.yaml:4:31: A:DataProbe.tint[1]: expected a colour component from 0 to 1, found \"2\""},
    {"bad hex colour", "objects:\n  - name: A\n    components:\n      - DataProbe: {tint: \"#12345g\"}\n",
     "bad.yaml:4:27: A:DataProbe.tint: expected a colour [r, g, b] or [r, g, b, a] from 0 to 1, or \"#rrggbb\", found \"#12345g\""},
    {"rotation as a number", "objects:\n  - name: A\n    components:\n      - DataProbe: {turn: 90}\n",
     "bad.yaml:4:27: A:DataProbe.turn: expected Euler angles [pitch, yaw, roll] in degrees, found \"90\""},
    {"unknown enum value", "objects:\n  - name: A\n    components:\n      - DataProbe: {mode: Fastt}\n",
     "bad.yaml:4:27: A:DataProbe.mode: expected one of Off, Slow, Fast, found \"Fastt\" (did you mean Fast?)"},
    {"enum in a list", "objects:\n  - name: A\n    components:\n      - DataProbe: {modes: [Off, Medium]}\n",
     "bad.yaml:4:34: A:DataProbe.modes[1]: expected one of Off, Slow, Fast, found \"Medium\""},
    {"bool in a list", "objects:\n  - name: A\n    components:\n      - DataProbe: {bools: [true, yes]}\n",
     "bad.yaml:4:35: A:DataProbe.bools[1]: expected true or false, found \"yes\""},
    {"unknown record field", "objects:\n  - name: A\n    components:\n      - DataProbe: {entry: {lable: x}}\n",
     "bad.yaml:4:29: A:DataProbe.entry: expected a field of DataProbeEntry (label, count, flags, target), found \"lable\" (did you mean label?)"},
    {"nested record value", "objects:\n  - name: A\n    components:\n      - DataProbe: {nested: {entries: [{count: x}]}}\n",
     "bad.yaml:4:48: A:DataProbe.nested.entries[0].count: expected a whole number, found \"x\""},
    {"explicit tag", "objects:\n  - name: A\n    components:\n      - DataProbe: {label: !!str x}\n",
     "bad.yaml:4:28: A:DataProbe.label: expected a value without a YAML tag, found the tag tag:yaml.org,2002:str"},
    {"reference without @", "objects:\n  - name: A\n    components:\n      - DataProbe: {other: B}\n",
     "bad.yaml:4:28: A:DataProbe.other: expected an object reference \"@path/to/object\" or null, found \"B\""},
    {"reference to nothing", "objects:\n  - name: A\n    components:\n      - DataProbe: {other: \"@A/Hand\"}\n",
     "bad.yaml:4:28: A:DataProbe.other: expected an object of this file, found nothing at \"@A/Hand\""},
    {"ambiguous reference", "objects:\n  - name: A\n    components:\n      - DataProbe: {other: \"@B\"}\n  - name: B\n  - name: B\n",
     "bad.yaml:4:28: A:DataProbe.other: expected one object at \"@B\", found 2 (give them distinct names)"},
    {"component missing on the object", "objects:\n  - name: A\n    components:\n      - DataProbe: {target: \"@A\"}\n",
     "bad.yaml:4:29: A:DataProbe.target: expected a DataTarget on A, found none"},
    {"component of the wrong class", "objects:\n  - name: A\n    components:\n      - DataProbe: {target: \"@A:DataProbe\"}\n",
     "bad.yaml:4:29: A:DataProbe.target: expected a DataTarget (or a class derived from it), found DataProbe"},
    {"component on an object reference", "objects:\n  - name: A\n    components:\n      - DataProbe: {other: \"@A:DataProbe\"}\n",
     "bad.yaml:4:28: A:DataProbe.other: expected an object reference \"@path/to/object\", found \"@A:DataProbe\""},
    {"asset of the wrong kind", "objects:\n  - name: A\n    components:\n      - DataProbe: {spawn: \"skin:Menu\"}\n",
     "bad.yaml:4:28: A:DataProbe.spawn: expected a template reference \"template:Name\" or null, found \"skin:Menu\""},
    {"missing template", "objects:\n  - name: A\n    components:\n      - DataProbe: {spawn: \"template:Nope\"}\n",
     "bad.yaml:4:28: A:DataProbe.spawn: expected an existing template, found \"template:Nope\" (no file " + kAssets +
         "/templates/Nope.yaml)"},
    {"broken template", "objects:\n  - name: A\n    components:\n      - DataProbe: {spawn: \"template:DataBroken\"}\n",
     kAssets + "/templates/DataBroken.yaml:3:14: DataBroken:DataProbe.speed: expected a number, found \"fast\"\n"
               "  needed by bad.yaml:4:28: A:DataProbe.spawn"},
    {"template that contains itself", "objects:\n  - template: DataNest\n",
     kAssets + "/templates/DataNest.yaml:3:15: DataNest.template: expected a template that is fully read, found "
               "\"DataNest\", which is being read (a template cannot contain itself)\n  needed by bad.yaml:2:15: object.template"},
    {"override of a missing component", "objects:\n  - template: DataSquad\n    components: [DataTarget]\n",
     "bad.yaml:3:18: Squad.components[0]: expected a component of template DataSquad's root to override, found DataTarget "
     "(the root has none)"},
    {"a name with a NUL", "objects:\n  - name: \"A\\0B\"\n",
     "bad.yaml:2:11: object.name: expected a name of printable UTF-8 text (no control characters), found \"A?B\""},
    {"a name of broken UTF-8", "objects:\n  - name: A\xc3(\n",
     "bad.yaml:2:11: object.name: expected a name of printable UTF-8 text (no control characters), found \"A\xc3(\""},
    {"a tag with a tab", "objects:\n  - name: A\n    tag: \"X\\tY\"\n",
     "bad.yaml:3:10: A.tag: expected a tag of printable UTF-8 text (no control characters), found \"X?Y\""},
    {"a box of no thickness", "objects:\n  - name: A\n    components:\n      - BoxCollider: {size: [1, 0, 1]}\n",
     "bad.yaml:4:29: A:BoxCollider.size: expected a size above 0 on every axis, found a list of 3"},
    {"a sphere of negative radius", "objects:\n  - name: A\n    components:\n      - SphereCollider: {radius: -1}\n",
     "bad.yaml:4:34: A:SphereCollider.radius: expected a radius above 0, found \"-1\""},
    {"a body of no mass", "objects:\n  - name: A\n    components:\n      - Rigidbody: {mass: 0}\n",
     "bad.yaml:4:27: A:Rigidbody.mass: expected a mass above 0, found \"0\""},
    {"a camera that sees nothing", "objects:\n  - name: A\n    components:\n      - Camera: {fieldOfView: 0}\n",
     "bad.yaml:4:31: A:Camera.fieldOfView: expected a field of view between 0 and 180 degrees, found \"0\""},
    {"a camera cut to a band beyond its view",
     "objects:\n  - name: A\n    components:\n      - Camera: {scissor: [0, 0.5, 1, 0.75]}\n",
     "bad.yaml:4:27: A:Camera.scissor: expected a part of the view (x, y, width, height) within 0 and 1, of some width "
     "and height, found a list of 4"},
    {"a near plane beyond the far one",
     "objects:\n  - name: A\n    components:\n      - Camera: {farClipPlane: 5, nearClipPlane: 10}\n",
     "bad.yaml:4:32: A:Camera.farClipPlane: expected a far plane beyond the near plane, found \"5\""},
    {"self-referring alias", "objects:\n  - &a\n    name: A\n    children: [*a]\n",
     "bad.yaml:2:5: A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/"
     "A/A/A/A/A/A/A/A/A/A/A/A/A: expected at most 64 levels of children, found more"},
};

// Three texts, each beyond a different limit: objects after aliases are expanded, values in the
// file, and bytes. Messages are searched for and not compared whole, because the expected text for
// the alias bomb leaves out its position.
TEST(HugeFiles, AreRefusedEarlyWithTheLimitInTheMessage) {
    // Ten children of ten children of ... seven deep: ten million objects from a few lines.
    std::string bomb = "objects:\n  - &l0 {name: A}\n";
    // Each level is an object whose ten children are all aliases of the level before: l1 lists *l0
    // ten times, l2 lists *l1 ten times. The text grows by one line per level while the objects it
    // stands for grow tenfold, so l7 alone reaches ten million at its lowest level.
    for (int level = 1; level <= 7; ++level) {
        bomb += "  - &l" + std::to_string(level) + " {name: L" + std::to_string(level) + ", children: [";
        for (int i = 0; i < 10; ++i) bomb += (i ? ", *l" : "*l") + std::to_string(level - 1);
        bomb += "]}\n";
    }
    std::string many = "objects:\n";
    // Each entry counts as three values, the map, its key and its name, which makes 600000. The
    // outer map, the key "objects" and the list bring it to the 600003 in the message.
    for (int i = 0; i < 200000; ++i) many += "  - {name: O" + std::to_string(i) + "}\n";
    // The first line has 12 bytes and the filler 9437184, together the 9437196 expected below. The
    // filler is a YAML comment, so nothing but the size is wrong with this text.
    const std::string big = "objects: []\n" + std::string(9u << 20, '#');
    struct Case {
        const char* what;
        // A reference, so the texts of several megabytes are not copied into the array; the
        // strings must outlive it.
        const std::string& text;
        const char* message;
    } cases[] = {
        {"an alias bomb", bomb, "expected at most 50000 objects in one file, found more"},
        {"too many values", many, "bad.yaml:1:1: expected a file of at most 500000 values, found 600003"},
        {"too many bytes", big, "bad.yaml:1:1: expected a file of at most 8388608 bytes, found 9437196"},
    };
    for (const Case& c : cases) {
        const std::string error = Refused(c.text);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

class BadFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFileTest, IsRefusedWithItsPositionPathAndExpectation) {
    EXPECT_EQ(Refused(GetParam().text), GetParam().message);
}

// The same texts read back from trees cached for them: not a character of the message changes.
// A text the YAML parser refuses has no tree, and is parsed (and refused) as before.
TEST_P(BadFileTest, IsRefusedTheSameWayFromItsCachedTree) {
    // One folder per case and process: ctest runs the cases side by side, and another build
    // tree may be running the same case. The case's name ("Name/3") is flattened so that the
    // whole folder goes at the end.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string dir = ::testing::TempDir() + "bad_files_cache_" + std::to_string(::getpid()) + "_" + name;
    // An earlier run that ended before its cleanup may have left a folder under the same process
    // id, and a tree found there could stand in for the one stored below.
    std::filesystem::remove_all(dir);
    const std::string text = GetParam().text;
    engine::DataDocument doc;
    // Becomes false when the YAML parser throws. It decides whether there is a tree to store, and
    // at the end whether the cache should hold one.
    bool parses = true;
    try {
        engine::ParseYamlDocument(text, SIZE_MAX, doc);
    } catch (const YAML::Exception&) {
        parses = false;
    }
    std::string error;
    if (parses) {
        // Without a stored tree the comparison below could pass by ordinary parsing and prove
        // nothing about the cache, so a failed store ends the test. The cache directory has not
        // been switched yet at this point, so leaving early does not affect other tests.
        ASSERT_TRUE(engine::DataCache::Store(dir, text, doc, error)) << error;
    }
    // The directory is set through a static call and would outlast this test, so it is changed
    // back straight after the one parse that needs it, before any check.
    engine::DataCache::SetDirectory(dir);
    const std::string message = Refused(text);
    engine::DataCache::SetDirectory("");
    EXPECT_EQ(message, GetParam().message);
    engine::DataDocument cached;
    // Confirms that the entry can be read back for a text that parsed, and that a refused text has
    // none even after Refused has seen it with the cache switched on.
    EXPECT_EQ(engine::DataCache::Load(dir, text, cached, error), parses);
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Table, BadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& p) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them to be unique, so two rows must not differ in
                             // punctuation alone. "unknown top-level key" becomes
                             // unknown_top_level_key. The cast is needed because isalnum is
                             // undefined for negative char values.
                             for (char c : std::string(p.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });


TEST(BadFiles, AssetsTemplatesAndBuildListsAreRefusedTheSameWay) {
    engine::AssetRegistry assets;
    assets.SetLoader(engine::MakeAssetLoader(kAssets, assets));
    std::string error;
    EXPECT_FALSE(assets.Find("recipe", "DataLoud", &error));
    // The file can be read but its volume of 2 breaks a rule of the recipe, so the error points at
    // the start of the file and not at a field.
    EXPECT_EQ(error, kAssets + "/recipes/DataLoud.yaml:1:1: recipe:DataLoud: volume 2.000000 is above 1");
    EXPECT_FALSE(assets.Find("recipe", "DataOwned", &error));
    EXPECT_EQ(error, kAssets + "/recipes/DataOwned.yaml:1:8: recipe:DataOwned.owner: expected no object reference (an asset "
                               "is shared by every scene and has no objects to refer to), found \"@Somebody\"");
    // The path would lead back into the recipes folder, yet the lookup fails, and the message
    // quotes the name as it was given.
    EXPECT_FALSE(assets.Find("recipe", "../recipes/DataBell", &error));
    EXPECT_EQ(error, "no file " + kAssets + "/recipes/../recipes/DataBell.yaml");
    // Here the kind itself is unknown, so the error names the kind and no file.
    EXPECT_FALSE(assets.Find("sound", "Bell", &error));
    EXPECT_EQ(error, "no asset kind \"sound\" is registered");

    // Starts with an entry so that the last check can show that three failed parses left the list
    // untouched.
    std::vector<std::string> names{"kept"};
    // The second A is the third entry, hence scenes[2] at column 16, and the message gives the
    // index of the first one. No folder is passed, so the names are not checked against files.
    EXPECT_FALSE(engine::ParseBuildList("scenes: [A, B, A]\n", "build.yaml", names, error));
    EXPECT_EQ(error, "build.yaml:1:16: scenes[2]: \"A\" is already at build index 0");
    // With a folder given, each scene must have its file there, so a list that is otherwise well
    // formed is refused at its first entry.
    EXPECT_FALSE(engine::ParseBuildList("scenes: [A]\n", "build.yaml", names, error, kAssets + "/scenes"));
    EXPECT_EQ(error, "build.yaml:1:10: scenes[0]: expected a scene with its file, found \"A\" (no file " + kAssets +
                         "/scenes/A.yaml)");
    // No suggestion follows here, unlike "object" for "objects" in the table.
    EXPECT_FALSE(engine::ParseBuildList("list: [A]\n", "build.yaml", names, error));
    EXPECT_EQ(error, "build.yaml:1:1: expected one of scenes, found \"list\"");
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
}

}  // namespace
