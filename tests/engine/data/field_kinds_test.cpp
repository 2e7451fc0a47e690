// Every kind of field a component can have, read from a scene file and seen through the
// world dump; fields the file does not give keep the component's own defaults.

#include "engine/core/dump.h"
#include "engine/data/internal/data_files.h"
#include "engine/data/internal/yaml_scene_source.h"
#include "tests/engine/data/data_probe.h"
#include "tests/support/world_fixture.h"

namespace {

const std::string kAssets = std::string(LANDFALL_TEST_FIXTURES) + "/assets";

// One row of the table. The yaml text is pasted after "field: " on a single line, so lists and
// maps must be in flow style; json is matched character for character.
struct FieldCase {
    const char* field;
    const char* yaml;
    const char* json;  // as the dump prints the value read
};

// GoogleTest finds this by argument type and uses it to show the row when a case fails; otherwise
// it would print the struct's raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.field << ": " << c.yaml; }

// Some rows show more than a plain copy. A tint of three numbers gets alpha 1, and "#ff000080"
// gives 0x80 = 128, 128 / 255 = 0.501961. A bare "@B" in anyComponent yields B's Transform, while
// "@B:DataTarget" picks the component by name. In nested, the weight is not given and stays 1, and
// each entry fills its missing fields from the DataProbeEntry defaults.
const FieldCase kFields[] = {
    {"flag", "true", "true"},
    {"count", "-12", "-12"},
    {"count", "+5", "5"},
    {"speed", "2.5", "2.5"},
    {"speed", "1e3", "1000"},
    {"speed", "3", "3"},
    {"precise", "0.125", "0.125"},
    {"label", "\"hello: world\"", "\"hello: world\""},
    {"label", "''", "\"\""},
    {"v2", "[1, 2]", "[1,2]"},
    {"v3", "[1, -2, 3.5]", "[1,-2,3.5]"},
    {"v4", "[1, 2, 3, 4]", "[1,2,3,4]"},
    {"tint", "[0.5, 0.25, 0]", "[0.5,0.25,0,1]"},
    {"tint", "\"#ff000080\"", "[1,0,0,0.501961]"},
    {"turn", "[10, 270, 0]", "[10,270,0]"},
    {"mode", "Fast", "\"Fast\""},
    {"other", "\"@B\"", "\"B\""},
    {"other", "\"@B/C\"", "\"B/C\""},
    {"other", "null", "null"},
    {"target", "\"@B\"", "\"B:DataTarget\""},
    {"anyComponent", "\"@B:DataTarget\"", "\"B:DataTarget\""},
    {"anyComponent", "\"@B\"", "\"B:Transform\""},
    {"spawn", "template:DataSquad", "\"template:DataSquad\""},
    {"ints", "[1, 2, 3]", "[1,2,3]"},
    {"ints", "[]", "[]"},
    {"bools", "[true, false, true]", "[true,false,true]"},
    {"points", "[[0, 0, 1], [1, 0, 0]]", "[[0,0,1],[1,0,0]]"},
    {"names", "[a, \"b c\"]", "[\"a\",\"b c\"]"},
    {"modes", "[Off, Fast]", "[\"Off\",\"Fast\"]"},
    {"others", "[\"@B\", \"@B/C\"]", "[\"B\",\"B/C\"]"},
    {"entry", "{label: x, count: 2, flags: [true], target: \"@B\"}",
     "{\"label\":\"x\",\"count\":2,\"flags\":[true],\"target\":\"B\"}"},
    {"nested", "{entries: [{count: 1}, {label: y}]}",
     "{\"weight\":1,\"entries\":[{\"label\":\"\",\"count\":1,\"flags\":[],\"target\":null},"
     "{\"label\":\"y\",\"count\":0,\"flags\":[],\"target\":null}]}"},
};

// WorldTest supplies the world and WithParamInterface supplies GetParam, which TEST_P needs.
class FieldKindTest : public testing_support::WorldTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldKindTest, ReadsIntoTheComponentAsWritten) {
    const FieldCase& c = GetParam();
    engine::AssetRegistry assets;
    assets.SetLoader(engine::MakeAssetLoader(kAssets, assets));
    // The ten spaces put the field one level below DataProbe. B, its DataTarget and its child C
    // are there so that the references "@B", "@B/C" and "@B:DataTarget" have something to point
    // at.
    std::string text = "objects:\n  - name: A\n    components:\n      - DataProbe:\n          " + std::string(c.field) +
                       ": " + c.yaml + "\n  - name: B\n    components: [DataTarget]\n    children:\n      - name: C\n";
    std::string error;
    auto scene = engine::ParseScene(text, "fields.yaml", &assets, error);
    ASSERT_TRUE(scene) << error;
    engine::BuildScene(*scene, world);

    auto* probe = world.Find("A")->GetComponent<DataProbe>();
    ASSERT_TRUE(probe);
    // The field is found by name and printed through its reflected type, so one test body serves
    // every kind of field.
    const engine::FieldInfo* f = probe->GetClass().FindField(c.field);
    std::string json;
    engine::AppendValueJson(json, *f->type, f->Get(static_cast<const void*>(probe)));
    EXPECT_EQ(json, c.json);
}

// Makes one test per row, numbered by position, so inserting a row renumbers the cases after it.
INSTANTIATE_TEST_SUITE_P(Table, FieldKindTest, ::testing::ValuesIn(kFields));

using ObjectsTest = testing_support::WorldTest;

TEST_F(ObjectsTest, ObjectsKeepTheirDefaultsAndGetTheirHooksOnceBuilt) {
    const char* text = R"(
objects:
  - name: Root
    tag: Player
    layer: 8
    transform:
      position: [1, 2, 3]
      rotation: [0, 90, 0]
      scale: [2, 2, 2]
    components:
      - DataProbe: {label: given}
      - DataDerived: {baseValue: 5}
      - DataTarget:
        enabled: false
    children:
      - name: Child
        transform: {position: [0, 0, 1]}
      - name: Asleep
        active: false
        components:
          - DataProbe:
)";
    std::string error;
    auto scene = engine::ParseScene(text, "objects.yaml", nullptr, error);
    ASSERT_TRUE(scene) << error;
    engine::BuildScene(*scene, world);
    // The hook counts below are read after this one step and must both be 1.
    Step();

    engine::GameObject* root = world.Find("Root");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->layer(), 8);
    auto* probe = root->GetComponent<DataProbe>();
    EXPECT_EQ(probe->label, "given");
    // The file gives only the label, so count, speed and mode must still hold the initial values
    // written in DataProbe.
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(probe->speed, 1.5f);
    EXPECT_EQ(probe->mode, DataProbeMode::Slow);
    EXPECT_EQ(probe->awakes, 1);
    EXPECT_EQ(probe->starts, 1);
    auto* derived = root->GetComponent<DataDerived>();
    // baseValue is declared in the abstract base and set through the derived component; ownValue
    // is not given and stays 2.
    EXPECT_EQ(derived->baseValue, 5);
    EXPECT_EQ(derived->ownValue, 2);
    // In the text, enabled stands beside the DataTarget key and not beneath it, so it switches the
    // component itself and is not read as one of its fields.
    EXPECT_FALSE(root->GetComponent<DataTarget>()->enabled());

    // The child sits 1 m along the root's forward, which the yaw of 90 turns to +x, doubled.
    engine::Vec3 p = world.Find("Root/Child")->transform().position();
    // Local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by (1, 2, 3), which
    // gives (3, 2, 3). The tolerance allows for rounding in the rotation.
    EXPECT_NEAR(p.x, 3, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);

    // A missing child becomes a null pointer here, so the ASSERT below reports it before anything
    // is read through it.
    engine::GameObject* asleep = root->transform().Find("Asleep") ? &root->transform().Find("Asleep")->gameObject() : nullptr;
    ASSERT_TRUE(asleep);
    EXPECT_FALSE(asleep->activeSelf());
    // The component exists on the inactive object, but its Awake has not run even after the step.
    EXPECT_EQ(asleep->GetComponent<DataProbe>()->awakes, 0);
}

}  // namespace
