// Reflection tables, copying objects through them, and references remapped inside copies.

#include "engine/core/dump.h"
#include "tests/support/world_fixture.h"

#include <nlohmann/json.hpp>

namespace {

// Tests the reflection tables and two things that rest on them: copying objects field by field and
// dumping the world as JSON. The fixture builds a rig with a child hand, whose references point
// partly inside that tree and partly outside it. Instantiating has to copy the listed fields, turn
// inner references toward the copy's own objects and leave outer ones alone. The tree is built
// anew for each test, so a test may destroy parts of it.
enum class CoreTestMode { Slow, Fast };

// Used as a list element inside a component, so that type descriptions and reference remapping are
// also tested below the top level.
struct CoreTestStep {
    RECORD(CoreTestStep)
public:
    std::string label;
    engine::Ref<engine::GameObject> target;
    std::vector<int> counts;
};

}  // namespace

REFLECT_ENUM(CoreTestMode, Slow, Fast)
REFLECT_RECORD(CoreTestStep, FIELDS(label, target, counts))

namespace {

class CoreTestPart : public engine::Component {
    COMPONENT(CoreTestPart)
public:
    int value = 0;
};

class CoreTestRig : public engine::Component {
    COMPONENT(CoreTestRig)
public:
    // The fixture gives speed, mode and offset values other than these defaults, so a field the
    // copy skipped would show.
    float speed = 1;
    CoreTestMode mode = CoreTestMode::Slow;
    engine::Vec3 offset{0};
    engine::Color tint;
    engine::Quat turn{1, 0, 0, 0};
    std::vector<bool> flags;
    engine::Ref<engine::GameObject> hand;        // inside the tree
    engine::Ref<CoreTestPart> part;              // a component inside the tree
    engine::Ref<engine::GameObject> outside;     // outside the tree: kept as it is
    std::vector<CoreTestStep> steps;
    // Absent from the table, so a copy keeps this default although the fixture sets the original
    // to 9.
    int notReflected = 0;
};

}  // namespace

// The order of names in the rig's list matters: a test compares the reported fields as one
// sequence.
REFLECT(CoreTestPart, FIELDS(value))
REFLECT(CoreTestRig, FIELDS(speed, mode, offset, tint, turn, flags, hand, part, outside, steps))

namespace {

using engine::ClassInfo;
using engine::GameObject;
using engine::TypeKind;
using testing_support::WorldTest;

TEST(ReflectionTable, ListsFieldsWithTheirKindsInTableOrder) {
    const ClassInfo* c = ClassInfo::Find("CoreTestRig");
    ASSERT_NE(c, nullptr);
    std::vector<std::pair<std::string, TypeKind>> got;
    for (auto* f : c->AllFields()) got.emplace_back(f->name, f->type->kind);
    std::vector<std::pair<std::string, TypeKind>> want = {
        {"speed", TypeKind::Float},      {"mode", TypeKind::Enum},
        {"offset", TypeKind::Vec3},      {"tint", TypeKind::Color},
        {"turn", TypeKind::Quat},        {"flags", TypeKind::List},
        {"hand", TypeKind::ObjectRef},   {"part", TypeKind::ComponentRef},
        {"outside", TypeKind::ObjectRef}, {"steps", TypeKind::List}};
    EXPECT_EQ(got, want);
    const auto* steps = c->FindField("steps");
    // A list describes its element type, so nested types can be followed down: steps holds
    // records, and counts within them holds ints.
    EXPECT_EQ(steps->type->element->kind, TypeKind::Record);
    EXPECT_EQ(steps->type->element->FindField("counts")->type->element->kind, TypeKind::Int);
    const auto* mode = c->FindField("mode");
    EXPECT_EQ(mode->type->enumerators,
              (std::vector<std::pair<std::string, int>>{{"Slow", 0}, {"Fast", 1}}));
    // Compared by address, which relies on each class having a single description object.
    EXPECT_EQ(c->FindField("part")->type->refClass(), &CoreTestPart::StaticClass());
    EXPECT_EQ(c->FindField("notReflected"), nullptr);
}

TEST(ReflectionTable, ComponentReferencesAcceptOnlyTheirClass) {
    const auto* part = ClassInfo::Find("CoreTestRig")->FindField("part");
    engine::World w;
    auto* o = w.CreateObject("O");
    auto* p = o->AddComponent<CoreTestPart>();
    // Only a component of the declared class passes; the object that owns it and that object's
    // transform are both refused.
    EXPECT_TRUE(part->type->accepts(p));
    EXPECT_FALSE(part->type->accepts(o));
    EXPECT_FALSE(part->type->accepts(&o->transform()));
}

class CopyTest : public WorldTest {
protected:
    GameObject* outsider = nullptr;
    GameObject* original = nullptr;
    CoreTestRig* rig = nullptr;

    void SetUp() override {
        outsider = world.CreateObject("Outsider");
        original = world.CreateObject("Rig");
        // Parented to the rig, so it belongs to the tree being copied; the outsider stays a root
        // of its own.
        auto* hand = world.CreateObject("Hand", &original->transform());
        hand->transform().SetLocalPosition({0, 1, 0});
        auto* part = hand->AddComponent<CoreTestPart>();
        part->value = 42;
        rig = original->AddComponent<CoreTestRig>();
        rig->speed = 2.5f;
        rig->mode = CoreTestMode::Fast;
        rig->offset = {1, 2, 3};
        rig->tint = {0.1f, 0.2f, 0.3f, 0.4f};
        rig->turn = engine::Euler(0, 90, 0);
        rig->flags = {true, false, true};
        rig->hand = hand;
        rig->part = part;
        rig->outside = outsider;
        // One step points inside the tree and the other outside, so both reference rules are
        // tested within records.
        rig->steps = {{"first", hand, {1, 2}}, {"second", outsider, {}}};
        rig->notReflected = 9;
    }
};

TEST_F(CopyTest, CopiesEveryReflectedFieldAndPointsInnerReferencesAtTheCopies) {
    GameObject* copy = world.Instantiate(*original, {5, 0, 0}, engine::Identity());
    auto* c = copy->GetComponent<CoreTestRig>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->speed, 2.5f);
    EXPECT_EQ(c->mode, CoreTestMode::Fast);
    EXPECT_EQ(c->offset, engine::Vec3(1, 2, 3));
    EXPECT_EQ(c->tint, (engine::Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(c->flags, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(c->notReflected, 0) << "private state is not copied";

    // Reached by walking down from the copy, so the comparisons below cannot be met by the
    // original hand.
    GameObject* copiedHand = &copy->transform().Find("Hand")->gameObject();
    EXPECT_EQ(c->hand.get(), copiedHand);
    EXPECT_EQ(c->part.get(), copiedHand->GetComponent<CoreTestPart>());
    EXPECT_EQ(c->part->value, 42);
    EXPECT_EQ(c->outside.get(), outsider);
    EXPECT_EQ(c->steps[0].target.get(), copiedHand) << "references inside records are remapped";
    EXPECT_EQ(c->steps[1].target.get(), outsider);
    EXPECT_EQ(c->steps[0].counts, (std::vector<int>{1, 2}));

    // The given position goes to the root. The hand keeps its local offset of one unit up, which
    // puts it at (5, 1, 0).
    EXPECT_EQ(copy->transform().position(), engine::Vec3(5, 0, 0));
    EXPECT_EQ(copiedHand->transform().position(), engine::Vec3(5, 1, 0));
    EXPECT_EQ(rig->hand.get()->transform().parent(), &original->transform()) << "original untouched";
}

TEST_F(CopyTest, TemplateInstantiatesIntoTheWorld) {
    engine::Template t;
    t.name = "Thing";
    t.root = GameObject::CreateTemplate("Thing");
    auto* p = t.root->AddComponent<CoreTestPart>();
    p->value = 7;
    EXPECT_TRUE(t.root->isTemplate());
    GameObject* made = world.Instantiate(t, {0, 0, 3}, engine::Euler(0, 180, 0));
    // Being a template is not passed on: what Instantiate returns is an ordinary object of the
    // world.
    EXPECT_FALSE(made->isTemplate());
    EXPECT_EQ(made->GetComponent<CoreTestPart>()->value, 7);
    // The fixture's hand already holds a part, so the new one is expected at the back, after the
    // older one.
    EXPECT_EQ(world.FindObjectsOfType<CoreTestPart>().back(), made->GetComponent<CoreTestPart>());
    EXPECT_NEAR(made->transform().eulerAngles().y, 180, 1e-3);
}

TEST_F(CopyTest, ReferencesToACopiedObjectReadUnsetOnceItIsDestroyed) {
    GameObject* copy = world.Instantiate(*original);
    auto* c = copy->GetComponent<CoreTestRig>();
    // The hand's part goes with it, so both references read as unset, while the one to the
    // outsider still holds.
    world.Destroy(c->hand.get());
    Step();
    EXPECT_FALSE(c->hand);
    EXPECT_FALSE(c->part);
    EXPECT_TRUE(c->outside);
}

TEST_F(CopyTest, DumpShowsFieldsAndReferencesByPath) {
    std::string json = engine::DumpWorldJson(world);
    // These searches match raw text, so they rely on the dump having no spaces around colons and
    // commas.
    EXPECT_NE(json.find("\"path\":\"Rig/Hand\""), std::string::npos);
    EXPECT_NE(json.find("\"speed\":2.5"), std::string::npos);
    EXPECT_NE(json.find("\"mode\":\"Fast\""), std::string::npos);
    // A component reference is written as its object's path, a colon and the class name.
    EXPECT_NE(json.find("\"part\":\"Rig/Hand:CoreTestPart\""), std::string::npos);
    EXPECT_NE(json.find("\"flags\":[true,false,true]"), std::string::npos);
}

TEST_F(CopyTest, TheDumpIsValidJsonWhateverTheNamesHold) {
    // Names made in code are not checked as a data file's are; the dump must still parse.
    struct Case {
        // The name with a zero byte is built with an explicit length of 10, since a plain C string
        // would end at that byte.
        std::string name;
        // Equal to the name unless its bytes are not valid UTF-8; each bad byte then comes back as
        // the replacement character U+FFFD, and the text around it survives.
        std::string readBack;
    } cases[] = {
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
        {"bell\a and \x1f", "bell\a and \x1f"},
        {"quote \" and \\", "quote \" and \\"},
        {"broken \xc3( utf-8", "broken \xef\xbf\xbd( utf-8"},
        {"lone \xff byte", "lone \xef\xbf\xbd byte"},
    };
    for (const Case& c : cases) {
        GameObject* o = world.CreateObject(c.name);
        nlohmann::json parsed;
        ASSERT_NO_THROW(parsed = nlohmann::json::parse(engine::DumpWorldJson(world))) << c.readBack;
        bool found = false;
        // The dump holds the fixture's objects too, so the new one is searched for. It has no
        // parent, so its path is just its name.
        for (auto& obj : parsed["objects"]) found = found || obj["path"] == c.readBack;
        EXPECT_TRUE(found) << c.readBack;
        world.Destroy(o);
        // Destruction takes effect at the end of a frame, so this step keeps the name out of the
        // next case's dump.
        Step();
    }
}

}  // namespace
