/*
 * Lets a test run GUI code inside a real OnGUI call and then look at what came of it. A test hands
 * a lambda to Panel, steps the world, and reads the passes the GUI system recorded. Touches are
 * queued in GUI coordinates and wait for a later frame to take them up. The screen is 1280 by 720
 * unless a test changes it.
 */
#pragma once
// A world with the GUI system and components whose OnGUI runs a test's lambda.

#include "engine/input/internal/input_system.h"
#include "engine/gui/internal/gui_system.h"
#include "tests/support/world_fixture.h"

#include <functional>
#include <string>

class GuiTestPanel : public engine::Component {
    COMPONENT(GuiTestPanel)
public:
    std::function<void()> body;
    void OnGUI() override {
        // A panel without a lambda draws nothing; calling an empty std::function would throw.
        if (body) body();
    }
};

namespace gui_testing {

class GuiTest : public testing_support::WorldTest {
protected:
    engine::InputSystem& input = world.Service<engine::InputSystem>();
    engine::GuiSystem& gui = world.Service<engine::GuiSystem>();

    GuiTest() {
        world.screen.width = 1280;
        world.screen.height = 720;
    }
    GuiTestPanel* Panel(std::function<void()> body, const std::string& name = "Panel") {
        auto* p = world.CreateObject(name)->AddComponent<GuiTestPanel>();
        p->body = std::move(body);
        return p;
    }
    // GUI coordinates (top-left origin) to a touch event.
    void Touch(engine::InputEvent::Type type, int finger, float x, float y) {
        engine::InputEvent e;
        e.type = type;
        e.finger = finger;
        // Input counts y from the bottom: on a screen 720 high, GUI y 100 becomes 620.
        e.position = {x, static_cast<float>(world.screen.height) - y};
        input.Push(e);
    }
    // Both events are queued with no frame between them.
    void Tap(int finger, float x, float y) {
        Touch(engine::InputEvent::Type::Down, finger, x, y);
        Touch(engine::InputEvent::Type::Up, finger, x, y);
    }
    const engine::GuiPass* PassNamed(const std::string& objectName) const {
        // Matches the end of names such as "GuiTestPanel on Panel"; null when no pass has that
        // ending.
        for (auto& p : gui.passes())
            if (p.name.ends_with(" on " + objectName)) return &p;
        return nullptr;
    }
};

}  // namespace gui_testing
