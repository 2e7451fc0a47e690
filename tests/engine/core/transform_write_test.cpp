// Writing position and rotation together must leave what two separate writes leave (the same
// local values to the bit) and must still tell the watchers and the children that it moved.

#include "tests/support/world_fixture.h"

#include "engine/core/transform.h"

#include <functional>
#include <string>

namespace {

using engine::Quat;
using engine::Transform;
using engine::Vec3;

class TransformWriteTest : public testing_support::WorldTest {
protected:
    // A turned, scaled and displaced parent, so that the world-space writes have work to do.
    Transform& MakeUnderParent(const std::string& name) {
        Transform& parent = world.CreateObject(name + "Parent")->transform();
        parent.SetLocalPosition(Vec3(3, -1, 2));
        parent.SetLocalRotation(engine::Euler(Vec3(10, 37, -5)));
        parent.SetLocalScale(Vec3(1.5f, 0.5f, 2));
        Transform& t = world.CreateObject(name)->transform();
        t.SetParent(&parent, false);
        return t;
    }
};

struct WriteCase {
    const char* name;
    std::function<void(Transform&, Vec3, Quat)> together;
    std::function<void(Transform&, Vec3, Quat)> apart;
};

TEST_F(TransformWriteTest, WritingBothAtOnceEqualsTwoWritesAndTellsWatchersAndChildren) {
    const Vec3 p(0.25f, 1.75f, -4.5f);
    // Not of unit length: the stored rotation is normalized either way.
    const Quat r(0.9f, 0.1f, -0.3f, 0.2f);
    const WriteCase cases[] = {
        {"local", [](Transform& t, Vec3 a, Quat b) { t.SetLocalPositionAndRotation(a, b); },
         [](Transform& t, Vec3 a, Quat b) {
             t.SetLocalPosition(a);
             t.SetLocalRotation(b);
         }},
        {"world", [](Transform& t, Vec3 a, Quat b) { t.SetPositionAndRotation(a, b); },
         [](Transform& t, Vec3 a, Quat b) {
             t.SetPosition(a);
             t.SetRotation(b);
         }},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& one = MakeUnderParent(std::string(c.name) + "One");
        Transform& two = MakeUnderParent(std::string(c.name) + "Two");
        Transform& child = world.CreateObject("Child")->transform();
        child.SetParent(&one, false);
        engine::TransformWatch watch;
        one.AddWatch(watch);
        const uint64_t watched = watch.version;
        const uint64_t childBefore = child.changeCount();

        c.together(one, p, r);
        c.apart(two, p, r);

        EXPECT_EQ(one.localPosition(), two.localPosition());
        EXPECT_EQ(one.localRotation(), two.localRotation());
        EXPECT_NE(watch.version, watched);
        EXPECT_EQ(watch.version, one.changeCount());
        EXPECT_NE(child.changeCount(), childBefore);
        one.RemoveWatch(watch);
    }
}

TEST_F(TransformWriteTest, WritingBothAtOnceWithoutAParentStoresTheWorldValues) {
    Transform& t = world.CreateObject("Root")->transform();
    const Quat r = engine::Euler(Vec3(0, 90, 0));
    t.SetPositionAndRotation(Vec3(1, 2, 3), r);
    EXPECT_EQ(t.localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(t.localRotation(), glm::normalize(r));
}

}  // namespace
