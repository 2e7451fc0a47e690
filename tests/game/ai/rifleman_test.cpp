// Enemy and allied riflemen: who walks where, when they fire, how they keep or change their
// target, their deaths, the events of their bodies, and scene data they cannot work with.

#include "tests/game/ai/soldier_fixture.h"

#include "game/progress/saved_data.h"

#include "engine/prefs/prefs.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using soldier_test::Kind;
using soldier_test::KindName;
using soldier_test::MakeTemplate;
using Type = Rifleman::EnemyType;

class RiflemanTest : public soldier_test::SoldierTest {};

// The soldier stands at the origin, so a destination of zero means that it was not sent anywhere.
TEST_F(RiflemanTest, ChasersWalkOnlyWhenTheirRuleSaysSo) {
    // attackRange 30: half of it is 15. Without a navigation mesh the agent keeps the
    // destination it was given, which is what is read here.
    struct Row {
        Kind kind;
        Type type;
        float distance;
        bool walks;
        const char* why;
    } rows[] = {
        {Kind::Enemies, Type::Stationary, 20, false, "a stationary soldier holds its place"},
        {Kind::Enemies, Type::Stationary, 5, false, "a stationary soldier holds its place, also close by"},
        {Kind::NewAlly, Type::Stationary, 20, false, "a stationary ally holds its place"},
        {Kind::Enemies, Type::Chase, 15, false, "exactly half the range: close enough"},
        {Kind::Enemies, Type::Chase, 15.5f, true, "just beyond half the range: closes in"},
        {Kind::Enemies, Type::Chase, 30.5f, false, "beyond the range: ignored"},
        {Kind::NewAlly, Type::Chase, 5, true, "an ally walks about its target even when close"},
        {Kind::NewAlly, Type::Chase, 30.5f, false, "beyond the range: ignored"},
    };
    for (const Row& r : rows) {
        Rifleman* s = Soldier(r.kind, {0, 0, 0}, r.type);
        Target({0, 0, r.distance});
        StepSeconds(4.5f);  // three searches
        Vec3 d = s->agent->destination();
        if (!r.walks) {
            EXPECT_EQ(d, Vec3(0)) << KindName(r.kind) << ": " << r.why;
        } else if (r.kind == Kind::Enemies) {
            // An enemy walks straight to the target's own position, so the comparison can be
            // exact.
            EXPECT_EQ(d, Vec3(0, 0, r.distance)) << r.why;
        } else {
            // The distance bound alone proves nothing for the row at 5: the origin is 5 from that
            // target and would pass the limit of 10. The check against zero is what shows that the
            // ally was sent.
            EXPECT_NE(d, Vec3(0)) << r.why;
            EXPECT_LE(engine::Distance(d, Vec3(0, 0, r.distance)), 10.0f) << r.why;
        }
        // The agent has the soldier's stopping distance in every row, also where the soldier does
        // not walk.
        EXPECT_FLOAT_EQ(s->agent->stoppingDistance, s->stopDistance);
        Clear();
    }
}

TEST_F(RiflemanTest, FiresOnlyInRangeAndInFront) {
    struct Row {
        Kind kind;
        Vec3 target;
        // The time decides the two rows with the target behind. At 360 degrees a second, 0.05 s
        // turns the soldier by at most 18 of the 180 degrees, while 1 s leaves about half a second
        // for firing.
        float seconds;
        bool fires;
        const char* why;
    } rows[] = {
        {Kind::Enemies, {0, 0, 25}, 0.5f, true, "in range, straight ahead"},
        {Kind::Enemies, {0, 0, 31}, 0.5f, false, "beyond attackRange"},
        {Kind::NewAlly, {0, 0, 25}, 0.5f, false, "an ally fires only within half the range"},
        {Kind::NewAlly, {0, 0, 14}, 0.5f, true, "within half the range"},
        {Kind::Enemies, {0, 0, -10}, 0.05f, false, "behind: it must turn first"},
        {Kind::Enemies, {0, 0, -10}, 1.0f, true, "behind, after half a turn at 360 degrees a second"},
    };
    for (const Row& r : rows) {
        Rifleman* s = Soldier(r.kind);
        Target(r.target);
        StepSeconds(r.seconds);
        EXPECT_EQ(Fired(*s) > 0, r.fires) << KindName(r.kind) << ": " << r.why;
        Clear();
    }
}

TEST_F(RiflemanTest, TurnsAtABoundedRateAndOnlyInRange) {
    Rifleman* s = Soldier(Kind::Enemies);
    Target({10, 0, 0});  // 90 degrees to the right
    Step(6);             // the first frame only finds the target
    float yaw = s->transform().eulerAngles().y;
    // Five turning frames at 60 a second give 5 * 360 / 60 = 30 degrees. Another half second would
    // allow 180 more, yet the soldier must stop at 90 and not swing past it.
    EXPECT_NEAR(yaw, 5 * 360 * kDt, 0.5f);
    StepSeconds(0.5f);
    EXPECT_NEAR(s->transform().eulerAngles().y, 90, 0.01f);

    Clear();
    s = Soldier(Kind::NewAlly);
    Target({20, 0, 0});  // beyond half the range
    // An ally turns under the same limit as it fires: 20 is more than 15, so the yaw stays at 0.
    StepSeconds(1);
    EXPECT_NEAR(s->transform().eulerAngles().y, 0, 0.01f);
}

TEST_F(RiflemanTest, KeepsItsTargetUntilSomethingTaggedIsNearer) {
    Rifleman* s = Soldier(Kind::Enemies);
    // This target is set by hand and does not carry the searched tag. A search that finds nothing
    // must leave attackTarget alone.
    GameObject* far = Target({0, 0, 500}, "Untagged", "far");
    s->attackTarget = &far->transform();
    StepSeconds(5);
    EXPECT_EQ(s->attackTarget.get(), &far->transform()) << "nothing tagged: the old target stays";

    GameObject* a = Target({0, 0, 20}, "Target", "a");
    GameObject* b = Target({0, 0, 12}, "Target", "b");
    // Long enough for the next search, which prefers b at 12 over a at 20, although a was created
    // first.
    StepSeconds(2.1f);
    EXPECT_EQ(s->attackTarget.get(), &b->transform());

    world.Destroy(b);
    // The loss does not itself start a search. The reference stays empty until the next timed one,
    // which then settles for a.
    Step();
    EXPECT_FALSE(s->attackTarget) << "a destroyed target reads as unset";
    StepSeconds(2.1f);
    EXPECT_EQ(s->attackTarget.get(), &a->transform());
}

TEST_F(RiflemanTest, DiesItsOwnDeathOnce) {
    engine::TemplateRef remains = MakeTemplate("SoldierTestRemains");
    for (bool withTemplate : {true, false}) {
        Rifleman* s = Soldier(Kind::Enemies, {3, 0, 4}, Type::Chase);
        if (withTemplate) s->deathPrefab = remains;
        // Raised so that the check of the saved kill count at the end means something: even with
        // this flag the death adds nothing.
        s->playersKill = true;
        // 16 away, which is more than half the range of 30, so the soldier is walking when it dies
        // and the halt shows in its destination.
        Target({3, 0, 20});
        StepSeconds(2.1f);
        GameObject* body = &s->gameObject();
        auto* anim = s->currentAnim.get();
        engine::Ref<GameObject> ref(body);
        // Counts live objects by the template's name. The run without a template comes second and
        // expects 0, so it also depends on Clear() having removed the body left by the first run.
        auto remainsCount = [&] {
            int n = 0;
            for (auto& o : world.objects())
                if (o->alive() && o->name() == "SoldierTestRemains") ++n;
            return n;
        };

        // Even when a template replaces the soldier, its object goes away only with the next
        // Step(). Until then s and anim may still be used; afterwards only ref may be asked.
        s->TakeDamage(50);
        EXPECT_TRUE(s->dead);
        EXPECT_FALSE(s->GetComponent<engine::CapsuleCollider>()->enabled());
        EXPECT_EQ(s->agent->destination(), Vec3(3, 0, 4)) << "halts where it stands";
        EXPECT_FALSE(s->IsInvoking("SetTarget"));
        EXPECT_EQ(remainsCount(), withTemplate ? 1 : 0);
        EXPECT_EQ(anim->GetBool("Dead"), !withTemplate);
        // The trigger is lowered by hand, so that a second run of the death would show by raising
        // it again.
        anim->ResetTrigger("Dead");

        s->TakeDamage(50);  // a round that arrives during the death
        EXPECT_EQ(remainsCount(), withTemplate ? 1 : 0);
        EXPECT_FALSE(anim->GetBool("Dead")) << "a second death changes nothing";

        Step();
        EXPECT_EQ(static_cast<bool>(ref), !withTemplate) << "a death template replaces it in the same frame";
        StepSeconds(10.1f);
        EXPECT_FALSE(ref) << "the corpse is gone after 10 s";
        EXPECT_EQ(engine::Prefs::GetInt(SavedData::kKills, 0), 0) << "no kill is counted";
        Clear();
    }
}

TEST_F(RiflemanTest, ADeadSoldierNeitherTurnsNorFires) {
    Rifleman* s = Soldier(Kind::Enemies);
    Target({10, 0, 0});
    // One frame lets the soldier take its target, 90 degrees to the side. Otherwise it would die
    // without one, and standing still would prove nothing about the dead.
    Step();
    s->Die();
    int fired = Fired(*s);
    float yaw = s->transform().eulerAngles().y;
    StepSeconds(1);
    EXPECT_EQ(Fired(*s), fired);
    EXPECT_EQ(s->transform().eulerAngles().y, yaw);
}

TEST_F(RiflemanTest, BodyEventsReachTheirMethods) {
    engine::TemplateRef noise = MakeTemplate("SoldierTestReloadNoise");
    auto* s = static_cast<NewAlly*>(Soldier(Kind::NewAlly, {2, 0, 7}));
    s->reloadNoise = noise;
    s->runSpeed = 4.5f;
    Step();
    // An empty magazine in the middle of a reload, so that the Reload event has both the rounds
    // and the flag to put right.
    s->mainGun->currentAmmoInMag = 0;
    s->mainGun->reloading = true;

    // The animator fires a clip's events as calls by name on its object.
    EXPECT_TRUE(s->CallMethod("StopMoveSpeed"));
    EXPECT_EQ(s->agent->speed, 0);
    EXPECT_TRUE(s->CallMethod("ReloadSound"));
    GameObject* made = world.Find("SoldierTestReloadNoise");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().position(), Vec3(2, 0, 7));
    EXPECT_TRUE(s->CallMethod("Reload"));
    EXPECT_EQ(s->mainGun->currentAmmoInMag, s->mainGun->ammoPerMag);
    EXPECT_FALSE(s->mainGun->reloading);
    EXPECT_TRUE(s->CallMethod("StartMoveSpeed"));
    EXPECT_EQ(s->agent->speed, 4.5f);
    EXPECT_TRUE(s->CallMethod("Disable"));
    EXPECT_FALSE(s->currentAnim->enabled());
    // Taken before End, since s must not be used after the step that removes the object.
    engine::Ref<GameObject> ref(&s->gameObject());
    EXPECT_TRUE(s->CallMethod("End"));
    Step();
    EXPECT_FALSE(ref);

    // The enemy's body has the two events every soldier has.
    Rifleman* e = Soldier(Kind::Enemies);
    // Here the return value is the whole check: both names must be known on the enemy too.
    Step();
    EXPECT_TRUE(e->CallMethod("Disable"));
    EXPECT_TRUE(e->CallMethod("End"));
}

TEST_F(RiflemanTest, MissingSceneDataIsNamedOnceAndNothingBreaks) {
    struct Row {
        const char* field;
        std::function<void(Rifleman&)> spoil;
    } rows[] = {
        {"mainGun", [](Rifleman& s) { s.mainGun = nullptr; }},
        {"agent", [](Rifleman& s) { s.agent = nullptr; }},
        {"targetTag", [](Rifleman& s) { s.targetTag = "Nobody"; }},
    };
    for (const Row& r : rows) {
        for (Kind kind : {Kind::Enemies, Kind::NewAlly}) {
            testing_support::LogCapture log;
            Rifleman* s = Soldier(kind, {0, 0, 0}, Type::Chase);
            // The field is spoiled before the first frame. With targetTag nothing is unset; the
            // target below simply carries another tag, so the search comes back empty.
            r.spoil(*s);
            Target({0, 0, 20});
            // Several searches fit into this time, so a single line shows that the message is not
            // repeated with each of them.
            StepSeconds(5);
            int lines = 0;
            for (auto& l : log.lines)
                if (l.find(r.field) != std::string::npos && l.find(s->gameObject().path()) != std::string::npos) ++lines;
            EXPECT_EQ(lines, 1) << KindName(kind) << " without " << r.field;
            s->TakeDamage(100);  // and it still dies as it should
            EXPECT_TRUE(s->dead);
            Clear();
        }
    }
}

}  // namespace
