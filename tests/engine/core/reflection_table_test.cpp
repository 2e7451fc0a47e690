// A reflection table that lists both fields and methods.

#include "tests/support/world_fixture.h"

namespace {

// Checks that one reflection table can list fields and methods together, and that those methods
// can be called by name on a live component. Both methods change the same counter.
class CoreTableBoth : public engine::Component {
    COMPONENT(CoreTableBoth)
public:
    int count = 0;
    float step = 1;
    void Bump() { count += static_cast<int>(step); }
    void Add(int n) { count += n; }
};

}  // namespace

REFLECT(CoreTableBoth, FIELDS(count, step), METHODS(Bump, Add))

namespace {

using testing_support::WorldTest;

class ReflectionTableTest : public WorldTest {};

TEST_F(ReflectionTableTest, ListsFieldsAndMethodsGivenTogether) {
    const auto& cls = CoreTableBoth::StaticClass();
    ASSERT_EQ(cls.fields.size(), 2u);
    EXPECT_EQ(cls.fields[1].name, "step");
    ASSERT_TRUE(cls.FindMethod("Add"));
    auto* c = world.CreateObject("o")->AddComponent<CoreTableBoth>();
    EXPECT_TRUE(c->CallMethod("Bump"));
    EXPECT_TRUE(c->CallMethod("Add", 4));
    // Bump adds step, which is 1 by default, and Add adds 4.
    EXPECT_EQ(c->count, 5);
}

}  // namespace
