// Templates loaded by name, instantiated with their references pointed into each copy, placed
// in scenes with overrides, built on one another, and assets read from their folders.

#include "engine/data/internal/yaml_scene_source.h"
#include "tests/engine/data/data_probe.h"
#include "tests/support/world_fixture.h"

namespace {

const std::string kAssets = std::string(LANDFALL_TEST_FIXTURES) + "/assets";

class TemplateTest : public testing_support::WorldTest {
protected:
    // No scene is loaded here: a test starts from an empty world and adds what it needs.
    void SetUp() override {
        world.assets.SetLoader(engine::MakeAssetLoader(kAssets, world.assets));
        world.scenes.SetSource(std::make_shared<engine::YamlSceneSource>(kAssets, world.assets));
    }
    engine::TemplateRef Load(const std::string& name) {
        std::string error;
        auto t = world.assets.Get<engine::Template>(name, &error);
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value. A caller that goes on to use the template asserts on the result itself.
        EXPECT_TRUE(t) << error;
        return t;
    }
};

TEST_F(TemplateTest, EachCopyRefersToItsOwnObjects) {
    engine::TemplateRef squad = Load("DataSquad");
    ASSERT_TRUE(squad);
    // Two copies from one template, so that a reference left pointing at the template, or at the
    // other copy, shows up below.
    engine::GameObject* a = world.Instantiate(*squad, {0, 0, 0}, engine::Identity());
    engine::GameObject* b = world.Instantiate(*squad, {5, 0, 0}, engine::Identity());
    Step();

    for (engine::GameObject* copy : {a, b}) {
        auto* leader = copy->GetComponent<DataProbe>();
        // Looked up from the copy's own transform: both copies are named "Squad", so a search by
        // name through the world could not tell them apart.
        engine::GameObject* left = &copy->transform().Find("Left")->gameObject();
        engine::GameObject* right = &copy->transform().Find("Right")->gameObject();
        EXPECT_EQ(copy->name(), "Squad");
        EXPECT_EQ(copy->tag(), "Squad");
        EXPECT_EQ(leader->other.get(), left);
        EXPECT_EQ(leader->target.get(), right->GetComponent<DataTarget>());
        // Has to hold before the elements are read by index.
        ASSERT_EQ(leader->others.size(), 2u);
        EXPECT_EQ(leader->others[0].get(), left);
        EXPECT_EQ(leader->others[1].get(), right);
        EXPECT_EQ(leader->starts, 1);
    }
    // The copy stands at x = 5 and its Right one further along, so 6 shows that the children moved
    // with the root.
    EXPECT_NEAR(b->transform().Find("Right")->position().x, 6, 1e-5);
    // The template itself is untouched and stays outside the world.
    auto* original = squad->root->GetComponent<DataProbe>();
    EXPECT_TRUE(squad->root->isTemplate());
    // Pointing the copies' references at their own objects must not have rewritten the template's,
    // which still lead to its own Left.
    EXPECT_EQ(original->other.get(), &squad->root->transform().Find("Left")->gameObject());
    EXPECT_EQ(original->awakes, 0);
}

TEST_F(TemplateTest, LoadingByNameTwiceGivesTheSameTemplate) {
    // Both handles live until the comparison is over, so equal addresses mean one shared object
    // and not memory used twice.
    EXPECT_EQ(Load("DataSquad").get(), Load("DataSquad").get());
}

TEST_F(TemplateTest, ATemplateMayReachItselfThroughAField) {
    engine::TemplateRef echo = Load("DataEcho");
    ASSERT_TRUE(echo);
    // DataEcho names itself in its spawn field, so loading has to hand out the template while it
    // is still being read, rather than start reading it again.
    EXPECT_EQ(echo->root->GetComponent<DataProbe>()->spawn.get(), echo.get());
    engine::GameObject* copy = world.Instantiate(*echo, {0, 0, 0}, engine::Identity());
    // A reference to a template stays on that template when copied, unlike a reference to an
    // object inside it, which moves to the copy's own object.
    EXPECT_EQ(copy->GetComponent<DataProbe>()->spawn.get(), echo.get());
}

TEST_F(TemplateTest, AVariantOverridesTheTemplateItIsBuiltOn) {
    engine::TemplateRef outer = Load("DataOuter");
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->root->name(), "Outer");
    auto* leader = outer->root->GetComponent<DataProbe>();
    EXPECT_EQ(leader->label, "outer leader");
    // The reference leads to the Left under this variant's own root, not to one in the template it
    // was built from.
    EXPECT_EQ(leader->other.get(), &outer->root->transform().Find("Left")->gameObject());
    EXPECT_EQ(outer->objects.size(), 3u);
}

TEST_F(TemplateTest, ASceneInstanceIsPlacedRenamedOverriddenAndReferredInto) {
    std::string error;
    ASSERT_TRUE(world.scenes.LoadSceneNow("Data Second", error)) << error;
    Step();

    engine::GameObject* alpha = world.Find("Alpha");
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->tag(), "Squad");
    // The position comes from the scene's entry for the instance, and the tag checked above it
    // from the template.
    EXPECT_NEAR(alpha->transform().position().x, 10, 1e-5);
    auto* leader = alpha->GetComponent<DataProbe>();
    EXPECT_EQ(leader->label, "alpha leader");
    // The instance's inner references lead to its own children in the world, as they do for a copy
    // made with Instantiate.
    EXPECT_EQ(leader->other.get(), world.Find("Alpha/Left"));
    ASSERT_TRUE(world.Find("Alpha/Radio"));
    EXPECT_EQ(world.Find("Alpha/Radio")->GetComponent<DataTarget>()->id, 9);

    auto* second = world.Find("Second")->GetComponent<DataProbe>();
    // Here an object outside the instance refers into it. The references must end at the objects
    // built in the world, both at an object (Left) and at a component (Right's DataTarget).
    EXPECT_EQ(second->other.get(), world.Find("Alpha/Left"));
    EXPECT_EQ(second->target.get(), world.Find("Alpha/Right")->GetComponent<DataTarget>());
}

TEST_F(TemplateTest, AnInstanceOverridesComponentsBelowItsRootByPath) {
    std::string error;
    // The key under override is a path from the instance's root, and the list below it names the
    // components to change.
    const std::string text =
        "objects:\n  - template: DataSquad\n    override:\n      Right:\n        - DataTarget: {id: 7}\n";
    // The text is parsed from memory; "squad.yaml" serves as the file name that error messages
    // begin with.
    auto scene = engine::ParseScene(text, "squad.yaml", &world.assets, error);
    ASSERT_TRUE(scene) << error;
    engine::BuildScene(*scene, world);
    engine::GameObject* squad = world.Find("Squad");
    ASSERT_TRUE(squad);
    EXPECT_EQ(squad->transform().Find("Right")->gameObject().GetComponent<DataTarget>()->id, 7);
    // Left keeps the template's 1, so the override reached only the object its path names.
    EXPECT_EQ(squad->transform().Find("Left")->gameObject().GetComponent<DataTarget>()->id, 1);
    // The template still says 2 for Right: the 7 was written to this instance alone.
    EXPECT_EQ(Load("DataSquad")->root->transform().Find("Right")->gameObject().GetComponent<DataTarget>()->id, 2);
}

TEST_F(TemplateTest, AnOverrideNamesOneObjectOfTheTemplateAndOneOfItsComponents) {
    struct Case {
        // The first line follows the "  - " added below, so it starts in the fifth column, and the
        // lines after it carry four spaces to line up with it.
        const char* object;  // the object entry, at the indentation of a list item's keys
        const char* error;
    } cases[] = {
        {"template: DataSquad\n    override:\n      Middle:\n        - DataTarget: {id: 7}",
         "squad.yaml:4:7: Squad.override: expected the path of one object of template DataSquad, found \"Middle\" (nothing there)"},
        {"template: DataSquad\n    override:\n      Left:\n        - DataProbe: {label: x}",
         "expected a component of template DataSquad's Left to override, found DataProbe (the object has none)"},
        {"name: Plain\n    override:\n      Left: []",
         "object: expected one of name, template, tag, layer, active, transform, components, children, "
         "found \"override\""},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string text = std::string("objects:\n  - ") + c.object + "\n";
        EXPECT_FALSE(engine::ParseScene(text, "squad.yaml", &world.assets, error)) << c.object;
        // A search, not a comparison, because some of the expected texts leave out the file and
        // position in front.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(TemplateTest, AssetsAreReadFromTheirKindsFolder) {
    std::string error;
    auto bell = world.assets.Get<DataRecipe>("DataBell", &error);
    ASSERT_TRUE(bell) << error;
    EXPECT_EQ(bell->name, "DataBell");
    // Exact comparison is fine here: 0.5, 440 and 660.5 can all be held in a float without
    // rounding.
    EXPECT_EQ(bell->volume, 0.5f);
    EXPECT_EQ(bell->notes, (std::vector<float>{440, 660.5f}));
    // The recipe's reference to the template ends at the same object as a load by name, so recipes
    // and scenes share one copy of it.
    EXPECT_EQ(bell->source.get(), Load("DataSquad").get());

    // A component names an asset by its kind and its name with a colon between, here the recipe
    // DataBell.
    std::string text = "objects:\n  - name: Player\n    components:\n      - DataRecipeUser: {recipe: recipe:DataBell}\n";
    auto scene = engine::ParseScene(text, "user.yaml", &world.assets, error);
    ASSERT_TRUE(scene) << error;
    engine::BuildScene(*scene, world);
    // The same object as the one fetched by name above: the scene did not read the recipe a second
    // time.
    EXPECT_EQ(world.Find("Player")->GetComponent<DataRecipeUser>()->recipe.get(), bell.get());
}

}  // namespace
