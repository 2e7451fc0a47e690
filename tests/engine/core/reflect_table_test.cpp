// A reflection table that lists both fields and methods, the form every component uses.

#include "tests/support/world_fixture.h"

namespace {

class CoreTestFieldsAndMethods : public engine::Component {
    COMPONENT(CoreTestFieldsAndMethods)
public:
    float speed = 1;
    int hits = 0;
    void Hit() { ++hits; }
};

}  // namespace

REFLECT(CoreTestFieldsAndMethods, FIELDS(speed, hits), METHODS(Hit))

namespace {

TEST(ReflectTableTest, FieldsAndMethodsInOneTableAreBothListed) {
    const engine::ClassInfo& info = CoreTestFieldsAndMethods::StaticClass();
    EXPECT_NE(info.FindField("speed"), nullptr);
    EXPECT_NE(info.FindField("hits"), nullptr);
    EXPECT_NE(info.FindMethod("Hit"), nullptr);
}

}  // namespace
