#pragma once
// The shipped player template in a world with input and the GUI, on a screen of a chosen
// size, with a floor to stand on. Touches are given in screen pixels (origin bottom left).

#include "game/combat/gun.h"
#include "game/frontend/fade.h"
#include "game/frontend/fade_gui.h"
#include "game/player/hand_anim_events.h"
#include "game/player/player_controller.h"

#include "engine/data/internal/yaml_scene_source.h"
#include "engine/gui/internal/gui_system.h"
#include "engine/input/internal/input_system.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "tests/support/prefs_fixture.h"

#include <string>

namespace player_test {

inline const std::string kAssets = LANDFALL_ASSETS_DIR;

class PlayerTest : public testing_support::PrefsWorldTest {
protected:
    engine::InputSystem* input = nullptr;
    engine::GuiSystem* gui = nullptr;
    PlayerController* player = nullptr;
    engine::Animator* hands = nullptr;

    void SetUp() override {
        PrefsWorldTest::SetUp();
        world.assets.SetLoader(engine::MakeAssetLoader(kAssets, world.assets));
        input = &world.Service<engine::InputSystem>();
        gui = &world.Service<engine::GuiSystem>();
        PlayerController::aimSensitivity = 240;
        PlayerController::mentalHealth = 0;
    }

    // The template "Player" on a floor, facing +z. `spawned` keeps its walking speed (5); the
    // mission's first player (spawned false) cannot walk.
    PlayerController* MakePlayer(int W = 1920, int H = 1080, bool spawned = true) {
        world.screen = {W, H};
        std::string error;
        engine::TemplateRef t = world.assets.Get<engine::Template>("Player", &error);
        EXPECT_TRUE(t) << error;
        if (!t) return nullptr;
        {
            engine::World::Batch batch(world);
            auto* floor = world.CreateObject("Floor");
            floor->transform().SetPosition({0, -0.5f, 0});
            floor->AddComponent<engine::BoxCollider>()->size = {200, 1, 200};
            engine::GameObject* o = world.Instantiate(*t, {0, 0.95f, 0}, engine::Identity());
            player = o->GetComponent<PlayerController>();
            player->spawned = spawned;
            // The overlay below the player would open with its black intro card, which takes
            // every press: these tests drive the HUD, so it acts as a re-created player's.
            if (auto* overlay = o->GetComponentInChildren<FadeGUI>()) overlay->spawned = true;
            Fade::alphaVal = 0;
        }
        hands = player->handAnim.get();
        Step();
        return player;
    }

    Gun* GunNamed(const std::string& name) {
        for (auto& g : player->possibleGuns)
            if (g && g->gameObject().name() == name) return g.get();
        return nullptr;
    }
    int GunIndex(const std::string& name) {
        for (size_t i = 0; i < player->possibleGuns.size(); ++i)
            if (player->possibleGuns[i]->gameObject().name() == name) return static_cast<int>(i);
        return -1;
    }
    // Takes up a weapon as the picker does, out of the water.
    void Hold(const std::string& gun) {
        player->CallMethod("ChangeWeapon", GunIndex(gun));
        hands->SetBool("InWater", false);
        Step(2);
    }
    float FieldOfView() { return player->cam->gameObject().GetComponent<engine::Camera>()->fieldOfView; }

    // ---- touches: delivered at the next frame ----
    void Event(engine::InputEvent::Type type, int finger, engine::Vec2 p) {
        engine::InputEvent e;
        e.type = type;
        e.finger = finger;
        e.position = p;
        input->Push(e);
    }
    void Down(int finger, engine::Vec2 p) { Event(engine::InputEvent::Type::Down, finger, p); }
    void Move(int finger, engine::Vec2 p) { Event(engine::InputEvent::Type::Move, finger, p); }
    void Up(int finger, engine::Vec2 p) { Event(engine::InputEvent::Type::Up, finger, p); }
    // A GUI rectangle's centre in touch coordinates.
    engine::Vec2 TouchPoint(const engine::Rect& r) {
        return {r.x + r.width * 0.5f, static_cast<float>(world.screen.height) - (r.y + r.height * 0.5f)};
    }
    void Tap(int finger, engine::Vec2 p) {
        Down(finger, p);
        Step();
        Up(finger, p);
        Step();
    }

    // ---- what the HUD drew this frame ----
    const engine::GuiPass* HudPass() {
        for (auto& p : gui->passes())
            if (p.name.rfind("PlayerController", 0) == 0) return &p;
        return nullptr;
    }
    std::vector<engine::GuiDrawItem> Drawn(const std::string& style) {
        std::vector<engine::GuiDrawItem> out;
        if (const engine::GuiPass* p = HudPass())
            for (auto& item : p->items)
                if (item.style == style) out.push_back(item);
        return out;
    }
};

}  // namespace player_test
