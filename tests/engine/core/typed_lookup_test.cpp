// Typed lookups (GetComponent, FindObjectOfType, FindObjectsOfType) across a class tree: the
// world keeps components by class, so the answers must still come in creation order, see
// subclasses, subclasses without a table of their own, and interfaces beside Component.

#include "tests/support/world_fixture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class Tightenable {
public:
    virtual ~Tightenable() = default;
    virtual std::string Tighten() const = 0;
};

class Part : public engine::Component {
    COMPONENT(Part)
public:
    std::string label;
};

class Wheel : public Part {
    COMPONENT(Wheel)
};

class Bolt : public Part, public Tightenable {
    COMPONENT(Bolt)
public:
    std::string Tighten() const override { return label + " tight"; }
};

// No table of its own: it reports Wheel's class.
class PlainWheel : public Wheel {};

// Classes the fixture never makes, for lookups that come before their first component.
class Nut : public Part {
    COMPONENT(Nut)
};

class Washer : public Part {
    COMPONENT(Washer)
};

}  // namespace

REFLECT(Part)
REFLECT_DERIVED(Wheel, Part)
REFLECT_DERIVED(Bolt, Part)
REFLECT_DERIVED(Nut, Part)
REFLECT_DERIVED(Washer, Part)

namespace {

using engine::GameObject;

class TypedLookupTest : public testing_support::WorldTest {
protected:
    // One object per part, in this order: wheel w1, bolt b1, plain wheel p1, wheel w2, bolt b2.
    void SetUp() override {
        Make<Wheel>("w1");
        Make<Bolt>("b1");
        Make<PlainWheel>("p1");
        Make<Wheel>("w2");
        Make<Bolt>("b2");
    }
    template <class T>
    T* Make(const std::string& label) {
        GameObject* o = world.CreateObject(label);
        auto made = std::make_shared<T>();
        made->label = label;
        o->AddComponent(made);
        objects[label] = o;
        return made.get();
    }
    template <class T>
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (T* t : world.FindObjectsOfType<T>()) out.push_back(t->label);
        return out;
    }
    std::map<std::string, GameObject*> objects;
};

TEST_F(TypedLookupTest, SearchesByTypeKeepCreationOrderAcrossClasses) {
    using L = std::vector<std::string>;
    EXPECT_EQ(Labels<Part>(), (L{"w1", "b1", "p1", "w2", "b2"}));
    EXPECT_EQ(Labels<Wheel>(), (L{"w1", "p1", "w2"}));
    EXPECT_EQ(Labels<Bolt>(), (L{"b1", "b2"}));
    EXPECT_EQ(Labels<PlainWheel>(), (L{"p1"}));
    EXPECT_EQ(world.FindObjectsOfType<Tightenable>().size(), 2u);
}

TEST_F(TypedLookupTest, TheFirstOfATypeIsTheEarliestActiveOneStillAlive) {
    struct Case {
        const char* change;  // what is done to the world before the lookups
        const char* part;
        const char* wheel;
        const char* bolt;
    };
    const Case cases[] = {
        {"", "w1", "w1", "b1"},
        {"deactivate w1", "b1", "p1", "b1"},
        {"destroy b1", "p1", "p1", "b2"},
        {"deactivate p1", "w2", "w2", "b2"},
        {"reactivate w1", "w1", "w1", "b2"},
    };
    for (const Case& c : cases) {
        std::string change = c.change;
        if (!change.empty()) {
            std::string verb = change.substr(0, change.find(' '));
            GameObject* o = objects.at(change.substr(change.find(' ') + 1));
            if (verb == "destroy") {
                world.Destroy(o);
                Step();
            } else {
                o->SetActive(verb == "reactivate");
            }
        }
        SCOPED_TRACE(change);
        EXPECT_EQ(world.FindObjectOfType<Part>()->label, c.part);
        EXPECT_EQ(world.FindObjectOfType<Wheel>()->label, c.wheel);
        EXPECT_EQ(world.FindObjectOfType<Bolt>()->label, c.bolt);
    }
}

TEST_F(TypedLookupTest, AnObjectFindsItsOwnComponentsByAnyTypeTheyAre) {
    GameObject* o = world.CreateObject("Mixed");
    auto bolt = std::make_shared<Bolt>();
    bolt->label = "mixed bolt";
    o->AddComponent(bolt);
    auto plain = std::make_shared<PlainWheel>();
    o->AddComponent(plain);

    EXPECT_EQ(o->GetComponent<Part>(), bolt.get());
    EXPECT_EQ(o->GetComponent<Wheel>(), plain.get());
    EXPECT_EQ(o->GetComponent<PlainWheel>(), plain.get());
    ASSERT_NE(o->GetComponent<Tightenable>(), nullptr);
    EXPECT_EQ(o->GetComponent<Tightenable>()->Tighten(), "mixed bolt tight");
    EXPECT_EQ(o->GetComponents<Part>().size(), 2u);
    EXPECT_EQ(objects.at("w1")->GetComponent<Bolt>(), nullptr);
    EXPECT_EQ(objects.at("w1")->GetComponent<Tightenable>(), nullptr);
}

// The world remembers which of its classes answer a lookup; a class whose first component comes
// after a lookup, or whose components were all gone when it was looked at, must still be found.
TEST_F(TypedLookupTest, ClassesThatComeOrComeBackAfterALookupAreFound) {
    using L = std::vector<std::string>;
    EXPECT_EQ(world.FindObjectOfType<Nut>(), nullptr);
    EXPECT_EQ(Labels<Part>(), (L{"w1", "b1", "p1", "w2", "b2"}));
    Make<Nut>("n1");
    ASSERT_NE(world.FindObjectOfType<Nut>(), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Nut>()->label, "n1");
    EXPECT_EQ(Labels<Part>(), (L{"w1", "b1", "p1", "w2", "b2", "n1"}));

    // A washer's list is empty by the time washers are first looked for.
    Make<Washer>("x1");
    world.Destroy(objects.at("x1"));
    Step();
    EXPECT_EQ(world.FindObjectOfType<Washer>(), nullptr);
    Make<Washer>("x2");
    ASSERT_NE(world.FindObjectOfType<Washer>(), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Washer>()->label, "x2");
    EXPECT_EQ(Labels<Washer>(), (L{"x2"}));
}

}  // namespace
