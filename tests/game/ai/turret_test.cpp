// Turrets: the front limit, bursts and their sound, the player-mode turns, crew replacement,
// the random pick, and turrets the scene data left without what they need.

#include "tests/game/ai/soldier_fixture.h"

#include "game/ai/look_at_player.h"
#include "game/combat/entity.h"
#include "game/player/player_controller.h"
#include "game/player/player_follow.h"

#include "engine/audio/audio_source.h"

#include <cmath>
#include <set>

namespace {

using engine::GameObject;
using engine::Vec3;
using soldier_test::MakeTemplate;

// A clip made in memory. At 0.1 s it has ended long before the second sound of a burst, 1.25 s
// later.
engine::AudioClipRef Burst() {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = "TurretTestBurst";
    c->length = 0.1f;
    c->sampleRate = 8000;
    c->voices.resize(1);
    std::string error;
    EXPECT_TRUE(c->OnLoaded(error)) << error;
    return engine::AudioClipRef(c);
}

class TurretTest : public soldier_test::SoldierTest {
protected:
    // The replacement's own name differs from "User", so a test can tell that the turret renames
    // it.
    engine::TemplateRef crewTemplate = MakeTemplate("TurretTestCrew", [](GameObject& o) { o.AddComponent<Entity>(); });

    // A turret at `at` facing +z, with its crew member behind it; tagged-target mode unless
    // told otherwise.
    Turret* MakeTurret(Vec3 at = {0, 0, 0}, bool playerMode = false, int gunNum = 0) {
        engine::World::Batch batch(world);
        auto* o = world.CreateObject("Turret");
        o->transform().SetPosition(at);
        auto* muzzle = world.CreateObject("Muzzle", &o->transform());
        muzzle->transform().SetLocalPosition({0, 0, 1});
        // The gun sits on the turret's own object, so turning the turret aims it.
        auto* gun = o->AddComponent<Gun>();
        gun->firePoints.emplace_back(&muzzle->transform());
        gun->bullet = round;
        gun->shotsPerMinute = 6000;
        // At 6000 shots a minute, 30 s use at most 3000 rounds. The magazine never runs dry, so no
        // reload disturbs Fired().
        gun->ammoPerMag = 100000;
        auto* source = o->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        auto* crew = world.CreateObject("User", &o->transform());
        crew->AddComponent<Entity>();
        // An uneven position, angle and scale, so that a replacement left at the default pose
        // would be noticed.
        crew->transform().SetLocalPosition({0.2f, 0.1f, -0.9f});
        crew->transform().SetLocalEulerAngles({0, 15, 0});
        crew->transform().SetLocalScale({1, 1.1f, 1});
        auto* t = o->AddComponent<Turret>();
        t->user = crew;
        t->userPrefab = crewTemplate;
        t->targetTag = "Target";
        t->mainGun = gun;
        t->clip = Burst();
        t->playerIsTarget = playerMode;
        t->gunNum = gunNum;
        return t;
    }
    // This hides the rifleman version from the base fixture, so inside turret tests Fired() takes
    // a turret.
    static int Fired(const Turret& t) { return t.mainGun->ammoPerMag - t.mainGun->currentAmmoInMag; }
    // A player: only its transform and the controller that marks it.
    GameObject* Player(Vec3 at) {
        engine::World::Batch batch(world);
        auto* o = world.CreateObject("Player");
        o->transform().SetPosition(at);
        o->AddComponent<PlayerController>();
        return o;
    }
};

TEST_F(TurretTest, TracksAndFiresOnlyWithinSixtyDegreesOfItsFront) {
    struct Row {
        float degrees;  // of the target off the turret's forward axis
        bool acts;
    } rows[] = {{0, true}, {45, true}, {59, true}, {61, false}, {120, false}};
    for (const Row& r : rows) {
        Turret* t = MakeTurret();
        // Raised by hand so that the short run does not depend on when the first burst begins.
        t->shooting = true;
        float a = glm::radians(r.degrees);
        // A point on a circle of radius 50 about the turret: 45 degrees gives roughly (35.4, 0,
        // 35.4). The distance stays the same, so the angle alone separates the rows.
        Target({50 * std::sin(a), 0, 50 * std::cos(a)});
        StepSeconds(0.2f);
        float yaw = t->transform().eulerAngles().y;
        // A small turn to the left reads as just under 360, so both ends of the scale count as not
        // turned. The row at 0 degrees fires without having to turn.
        bool turned = std::abs(yaw) > 0.01f && std::abs(yaw - 360) > 0.01f;
        EXPECT_EQ(turned, r.acts && r.degrees > 0) << r.degrees << " degrees";
        EXPECT_EQ(Fired(*t) > 0, r.acts) << r.degrees << " degrees";
        Clear();
    }
}

TEST_F(TurretTest, TiltsAtOnceToTheTargetsHeight) {
    Turret* t = MakeTurret();
    Target({0, 10, 10});
    StepSeconds(0.1f);
    Vec3 f = t->transform().forward();
    // The target is as high as it is far, which makes the upward part of the forward vector sin
    // 45, the root of 0.5.
    EXPECT_NEAR(f.y, std::sqrt(0.5f), 1e-3) << "pitched 45 degrees up in the first frame";
}

TEST_F(TurretTest, ABurstSoundsTwiceApartOnlyWhenItCouldFire) {
    struct Row {
        const char* what;
        Vec3 target;
        bool crewed;
        bool sounds;
    } rows[] = {
        {"in range, in front, crewed", {0, 0, 50}, true, true},
        {"out of range", {0, 0, 2500}, true, false},
        {"behind", {0, 0, -50}, true, false},
        {"no crew", {0, 0, 50}, false, false},
    };
    for (const Row& r : rows) {
        Turret* t = MakeTurret();
        t->userPrefab = {};  // no replacement within the run
        Target(r.target);
        if (!r.crewed) world.Destroy(t->user.get());
        auto* source = t->GetComponent<engine::AudioSource>();
        // Each burst: the flag turns on, and then after 1 to 3 s off again.
        std::vector<float> soundAt;
        // A voice can be listed for several frames while it plays; remembering its id counts the
        // sound once, at the time it was first seen.
        std::set<engine::VoiceId> seen;
        std::vector<std::pair<float, bool>> flips;
        bool last = t->shooting;
        for (int i = 0; i < 60 * 20; ++i) {
            Step();
            for (engine::VoiceId v : source->oneShotVoices())
                if (seen.insert(v).second) soundAt.push_back(static_cast<float>(world.time.time));
            if (t->shooting != last) flips.emplace_back(static_cast<float>(world.time.time), t->shooting);
            last = t->shooting;
        }
        // A burst that began in the last 1.25 s has not sounded its second time yet.
        float end = static_cast<float>(world.time.time);
        // The flag keeps flipping in the silent rows too. Without this check they could pass
        // simply because no burst took place.
        ASSERT_GE(flips.size(), 5u) << r.what;
        size_t bursts = 0;
        // Counts bursts old enough to have sounded twice. One that begins at 19 s would sound
        // again at 20.25 s, after the run has ended.
        for (auto [at, on] : flips) bursts += on && at < end - 1.25f;
        while (!soundAt.empty() && soundAt.back() > end - 1.25f + kDt) soundAt.pop_back();
        EXPECT_EQ(soundAt.size(), r.sounds ? 2 * bursts : 0u) << r.what;
        if (r.sounds) {
            // Sounds come in pairs, the first of a burst at an even index. Pairs cannot
            // interleave: two bursts begin at least 2 s apart, which is more than 1.25 s.
            for (size_t i = 0; i + 1 < soundAt.size(); i += 2)
                EXPECT_NEAR(soundAt[i + 1] - soundAt[i], 1.25f, 1.5f * kDt) << r.what;
            for (size_t i = 0; i + 1 < flips.size(); ++i) {
                float gap = flips[i + 1].first - flips[i].first;
                EXPECT_GE(gap, 1 - 1.5f * kDt);
                EXPECT_LE(gap, 3 + 1.5f * kDt);
            }
        }
        Clear();
    }
}

TEST_F(TurretTest, PlayerModeTurretsTakeFiveSecondTurns) {
    Player({0, 0, 60});
    Turret* zero = MakeTurret({-3, 0, 0}, true, 0);
    Turret* one = MakeTurret({3, 0, 0}, true, 1);
    // In player mode the flag does not rise by itself. With it up on both turrets and the player
    // in front of them, the turns are what decides who fires.
    zero->shooting = one->shooting = true;
    int lastZero = 0, lastOne = 0;
    std::set<int> windowsZero, windowsOne;
    for (int i = 0; i < 60 * 30; ++i) {
        Step();
        // The turns change at 0, 5, 10... s; the frame at a change may belong to either.
        float t = static_cast<float>(world.time.time);
        // Numbers the five-second turns from 0: 12.3 s falls into turn 2. The run of 30 s covers
        // turns 0 to 5, three for each turret.
        int window = static_cast<int>(std::floor(t / 5));
        bool atChange = std::fmod(t, 5.0f) < 1.5f * kDt || std::fmod(t, 5.0f) > 5 - 1.5f * kDt;
        if (Fired(*zero) != lastZero && !atChange) windowsZero.insert(window);
        if (Fired(*one) != lastOne && !atChange) windowsOne.insert(window);
        // Updated at a change of turns as well, or a round fired there would be counted one frame
        // later for the wrong turn.
        lastZero = Fired(*zero);
        lastOne = Fired(*one);
    }
    EXPECT_EQ(windowsOne, (std::set<int>{0, 2, 4})) << "number 1 fires first";
    EXPECT_EQ(windowsZero, (std::set<int>{1, 3, 5}));
}

TEST_F(TurretTest, PlayerModeSweepsAlongZAndNeedsShootingFromTheScene) {
    Player({0, 0, 60});
    Turret* t = MakeTurret({0, 0, 0}, true, 1);
    StepSeconds(2);
    EXPECT_EQ(Fired(*t), 0) << "shooting stays as the scene set it";
    // The offset is a triangle wave of period 6 s: +3 at 0, -3 at 3.
    const std::pair<float, float> samples[] = {{3, -3}, {4.5f, 0}, {6, 3}, {7.5f, 0}};
    for (auto [at, offset] : samples) {
        // The sample times are absolute, so this steps only the remainder: the first sample at 3 s
        // comes 1 s after the 2 s above.
        StepSeconds(at - static_cast<float>(world.time.time));
        // The wave moves 6 units in 3 s, or about 0.033 in a frame, so the tolerance allows for
        // being one frame off.
        EXPECT_NEAR(t->playerOffset, offset, 0.05f) << "at " << at << " s";
    }
}

TEST_F(TurretTest, AKilledCrewIsReplacedTwentySecondsLaterOnceThereIsATarget) {
    Turret* t = MakeTurret();
    t->shooting = true;
    Step();
    // The old crew is destroyed, so the pose checked further down has to come from what the turret
    // remembers, not from the object.
    world.Destroy(t->user.get());
    StepSeconds(30);
    EXPECT_FALSE(t->user) << "no target: no replacement";

    GameObject* target = Target({0, 0, 40});
    StepSeconds(3.1f);  // the next search finds it
    ASSERT_TRUE(t->attackTarget);
    int fired = Fired(*t);
    // The delay runs from the finding of a target, not from the death: by now the crew has been
    // gone for more than 50 s and the post is still empty.
    StepSeconds(19.5f);
    EXPECT_FALSE(t->user) << "not before 20 s";
    EXPECT_EQ(Fired(*t), fired) << "no fire without crew";
    StepSeconds(1.5f);
    ASSERT_TRUE(t->user);
    // The new crew hangs under the turret, so the position, angles and scale below are compared in
    // local terms.
    EXPECT_EQ(t->user->transform().parent(), &t->transform());
    EXPECT_EQ(t->user->transform().localPosition(), Vec3(0.2f, 0.1f, -0.9f));
    EXPECT_NEAR(t->user->transform().localEulerAngles().y, 15, 1e-3);
    EXPECT_EQ(t->user->transform().localScale(), Vec3(1, 1.1f, 1));
    EXPECT_EQ(t->user->name(), "User") << "the post keeps its name for whoever looks it up";
    StepSeconds(3);
    EXPECT_GT(Fired(*t), fired);
    (void)target;
}

TEST_F(TurretTest, PicksAnyTaggedTargetButTheLastAndKeepsItsTargetWhenNoneIs) {
    Turret* t = MakeTurret();
    GameObject* a = Target({-5, 0, 40}, "Target", "a");
    GameObject* b = Target({0, 0, 40}, "Target", "b");
    GameObject* c = Target({5, 0, 40}, "Target", "c");
    std::set<engine::Transform*> picked;
    // Each round lasts long enough for a new search. The target c was created last and must never
    // be picked, while a and b must both turn up.
    for (int i = 0; i < 40; ++i) {
        StepSeconds(3);
        picked.insert(t->attackTarget.get());
    }
    EXPECT_EQ(picked, (std::set<engine::Transform*>{&a->transform(), &b->transform()}));
    (void)c;
    // The objects stay alive and lose only their tag, so the search finds nothing while the old
    // target still exists.
    for (GameObject* o : {a, b, c}) o->SetTag("Untagged");
    engine::Transform* kept = t->attackTarget.get();
    StepSeconds(7);
    EXPECT_EQ(t->attackTarget.get(), kept);
}

TEST_F(TurretTest, MissingSceneDataIsNamedAndNothingBreaks) {
    struct Row {
        const char* field;
        std::function<void(Turret&)> spoil;
    } rows[] = {
        {"userPrefab", [](Turret& t) { t.userPrefab = {}; }},
        {"user", [](Turret& t) { t.user = nullptr; }},
        {"mainGun", [](Turret& t) { t.mainGun = nullptr; }},
    };
    for (const Row& r : rows) {
        testing_support::LogCapture log;
        Turret* t = MakeTurret();
        r.spoil(*t);
        t->shooting = true;
        Target({0, 0, 40});
        Step();
        // Removing the crew makes a replacement due, which is when userPrefab is needed. The guard
        // is for the row that has already cleared user.
        if (t->user) world.Destroy(t->user.get());
        // More than the 20 s until a replacement, so that path is reached too.
        StepSeconds(25);
        int lines = 0;
        // The space after the field name matters: "user" is also the beginning of "userPrefab",
        // and without it a message about one would count for the other.
        for (auto& l : log.lines)
            if (l.find(std::string(r.field) + " ") != std::string::npos && l.find("Turret") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1) << r.field;
        Clear();
    }
}

TEST_F(TurretTest, LookAtPlayerFollowsThePlayerAndFindsItAgain) {
    auto* looker = world.CreateObject("Looker");
    looker->AddComponent<LookAtPlayer>();
    looker->transform().SetEulerAngles({20, 0, 10});
    Step();  // no player yet
    GameObject* player = Player({10, 5, 0});
    auto* follow = world.CreateObject("Follow");
    follow->AddComponent<PlayerFollow>();
    StepSeconds(0.5f);
    // The player is along +x and 5 higher, so the yaw must be 90, while the pitch must be 0
    // despite the height and the 20 degrees set at the start.
    Vec3 e = looker->transform().eulerAngles();
    EXPECT_NEAR(e.y, 90, 0.01f);
    EXPECT_NEAR(std::fmod(e.x + 360, 360), 0, 0.01f) << "yaw only";
    (void)player;
}

}  // namespace
