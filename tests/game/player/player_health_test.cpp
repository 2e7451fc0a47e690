// Health and its bar, the red flash of a hit and its restart, mental health's bounds, the
// overlay and whispers that follow it, recovery while the memento is looked at, the blast
// sound, and the first steps of the player's death.

#include "tests/game/player/player_fixture.h"

#include "game/frontend/main_menu.h"
#include "game/progress/saved_data.h"

#include "engine/audio/audio_listener.h"

namespace {

using player_test::PlayerTest;

class PlayerHealthTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        MainMenu::medalsEarned.assign(6, false);
    }
    engine::AudioSource* BlastSound() { return player->GetComponent<engine::AudioSource>(); }
};

TEST_F(PlayerHealthTest, TheHealthBarFollowsHealthInLengthAndColour) {
    struct Case {
        float damage;
        float length;
        float red, green;
    } cases[] = {
        {0, 480, -0.2f, 0.5f},  // a hit of 0 (the medkit) only redraws
        {5, 240, 0.3f, 0},
        {7.5f, 120, 0.55f, -0.25f},
    };
    for (const Case& c : cases) {
        MakePlayer();
        player->TakeDamage(c.damage);
        EXPECT_FLOAT_EQ(player->healthBar(), c.length) << c.damage;
        EXPECT_NEAR(player->healthCol.r, c.red, 1e-6) << c.damage;
        EXPECT_NEAR(player->healthCol.g, c.green, 1e-6) << c.damage;
        EXPECT_EQ(player->healthCol.a, 1);
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(PlayerHealthTest, EveryHitFlashesRedAndASecondHitRestartsTheFlash) {
    MakePlayer();
    player->TakeDamage(0);
    EXPECT_FLOAT_EQ(player->injuryOpacity(), 0);
    StepSeconds(0.15f);
    EXPECT_FLOAT_EQ(player->injuryOpacity(), 1);  // up in 0.1 s, held until 0.2 s
    StepSeconds(0.45f);
    const float fading = player->injuryOpacity();
    EXPECT_GT(fading, 0.4f);
    EXPECT_LT(fading, 0.6f);  // half way down its 0.8 s

    // 0.6 s after the first hit: the second starts again from clear, and the first fade-out
    // no longer pulls it down.
    player->TakeDamage(0);
    EXPECT_FLOAT_EQ(player->injuryOpacity(), 0);
    StepSeconds(0.15f);
    EXPECT_FLOAT_EQ(player->injuryOpacity(), 1);
    StepSeconds(0.9f);
    EXPECT_FLOAT_EQ(player->injuryOpacity(), 0);
}

TEST_F(PlayerHealthTest, MentalHealthStaysWithinZeroAndAHundred) {
    MakePlayer();
    struct Case {
        float before, damage, after;
    } cases[] = {{20, 25, 0}, {95, -30, 100}, {10, -5, 15}, {10, 4, 6}};
    for (const Case& c : cases) {
        PlayerController::mentalHealth = c.before;
        player->TakeMentalDamage(c.damage);
        EXPECT_FLOAT_EQ(PlayerController::mentalHealth, c.after) << c.before << " " << c.damage;
    }
}

TEST_F(PlayerHealthTest, TheOverlayAndWhispersRiseAsMentalHealthFalls) {
    MakePlayer();
    const float M = player->maxMentalHealth;
    PlayerController::mentalHealth = M;  // targets -2 and -1: nothing shows
    StepSeconds(2);
    EXPECT_FLOAT_EQ(player->overlayIntensity(), 0);
    EXPECT_NEAR(player->whisperVolume(), -0.5f, 0.01);
    StepSeconds(3);
    EXPECT_FLOAT_EQ(player->whisperVolume(), -1);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.5f);  // kept as written; sounds at full

    world.DestroySceneObjects();
    world.FlushDestruction();
    MakePlayer();
    PlayerController::mentalHealth = 0;  // from 0, at 0.25 per second
    StepSeconds(3.9f);
    EXPECT_LT(player->whisperVolume(), 1);
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(player->whisperVolume(), 1);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.5f);
    StepSeconds(3.8f);
    EXPECT_LT(player->overlayIntensity(), 2);
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(player->overlayIntensity(), 2);
    EXPECT_FLOAT_EQ(player->screenOver->intensity, 2);
    EXPECT_FLOAT_EQ(player->whispers->volume, 1);
    EXPECT_FLOAT_EQ(player->mentalHealthBar(), 0);
}

TEST_F(PlayerHealthTest, TheWhispersAreTheVoiceChannelTheOtherSoundsAreNot) {
    MakePlayer();
    ASSERT_TRUE(player->whispers);
    EXPECT_EQ(player->whispers->channel, engine::AudioSource::Channel::Voice) << "the voice volume scales them";
    for (engine::AudioSource* s : player->gameObject().GetComponentsInChildren<engine::AudioSource>(true))
        if (s != player->whispers.get()) {
            EXPECT_EQ(s->channel, engine::AudioSource::Channel::Effects) << s->gameObject().path();
        }
}

TEST_F(PlayerHealthTest, LookingAtTheMementoRestoresTenASecond) {
    MakePlayer();
    hands->SetBool("InWater", false);
    PlayerController::mentalHealth = 5;
    player->CallMethod("SwapMemento");
    StepSeconds(0.25f);
    ASSERT_EQ(hands->currentStateName(), "LookingAtMemento");
    const float start = PlayerController::mentalHealth;
    StepSeconds(2);
    EXPECT_NEAR(PlayerController::mentalHealth - start, 20, 0.5);
    player->CallMethod("SwapMemento");
    StepSeconds(0.5f);
    const float lowered = PlayerController::mentalHealth;
    StepSeconds(1);
    EXPECT_FLOAT_EQ(PlayerController::mentalHealth, lowered);
}

TEST_F(PlayerHealthTest, TheBlastSoundRisesHoldsAndFadesAndRestartsFromWhereItIs) {
    MakePlayer();
    engine::AudioSource* blast = BlastSound();
    ASSERT_TRUE(blast);
    EXPECT_FALSE(blast->enabled());
    player->BoomBaby(false);
    EXPECT_TRUE(blast->enabled());
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(blast->volume, 0.15f);
    StepSeconds(5.5f);
    EXPECT_FLOAT_EQ(blast->volume, 0.15f);  // held for 6 s
    StepSeconds(1.6f);                      // into the 2 s fade
    const float fading = blast->volume;
    EXPECT_LT(fading, 0.15f);
    EXPECT_GT(fading, 0);
    // A new blast starts from the volume as it stands.
    player->BoomBaby(false);
    EXPECT_FLOAT_EQ(blast->volume, fading);
    StepSeconds(0.3f);
    EXPECT_GT(blast->volume, 0);
    StepSeconds(9);
    EXPECT_FLOAT_EQ(blast->volume, 0);
    EXPECT_FALSE(blast->enabled());
}

TEST_F(PlayerHealthTest, DyingCountsTheDeathOnceAndUnAimsFirst) {
    MakePlayer();
    Hold("M1 Garand");
    player->SwapAim();
    const int deaths = PlayerController::deaths;
    player->TakeDamage(6);
    player->TakeDamage(6);  // two lethal hits in one frame
    player->TakeDamage(6);
    EXPECT_TRUE(player->dead);
    EXPECT_FALSE(player->aiming);
    EXPECT_FLOAT_EQ(FieldOfView(), 60);
    EXPECT_EQ(PlayerController::deaths, deaths + 1);
    EXPECT_EQ(engine::Prefs::GetInt(SavedData::kDeaths), 1);
    EXPECT_TRUE(MainMenu::medalsEarned[4]);  // the first death ever
    Step();
    EXPECT_FALSE(player->cam->GetChild(0)->gameObject().activeSelf());  // the hands are hidden
}

TEST_F(PlayerHealthTest, AMaximumOfZeroOrLessIsReportedAndReplaced) {
    testing_support::LogCapture log;
    PlayerController* broken = nullptr;
    {
        engine::World::Batch batch(world);  // fields set before Awake, as the data loader does
        broken = world.CreateObject("Broken")->AddComponent<PlayerController>();
        broken->maxMentalHealth = 0;
        broken->maxHealth = -1;
    }
    Step();
    EXPECT_FLOAT_EQ(broken->maxMentalHealth, 100);
    EXPECT_FLOAT_EQ(broken->maxHealth, 10);
    EXPECT_FLOAT_EQ(broken->health, 10);
    EXPECT_TRUE(log.Contains("PlayerController on Broken: maxMentalHealth must be above 0, got 0"));
    EXPECT_TRUE(log.Contains("maxHealth must be above 0, got -1"));
}

}  // namespace
