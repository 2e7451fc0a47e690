// Bindings' text forms, as the settings store keeps them, and their names on the page.

#include "engine/input/binding.h"

#include <gtest/gtest.h>

namespace {

using engine::Binding;
using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Key;

// Pins the stored text and page label of a table of bindings, checks that Parse turns each text
// back into the same binding, then gives Parse near misses and compares pairs with Overlaps. The
// tests share no state, so a new form of binding needs just another row.
TEST(BindingTest, EveryKindWritesATextThatReadsBackTheSame) {
    struct Case {
        Binding binding;
        const char* text;
        const char* label;
    } cases[] = {
        {{}, "none", ""},
        {Binding::Of(Key::Q), "key:Q", "Q"},
        {Binding::Of(Key::Alpha3), "key:Alpha3", "3"},
        {Binding::Of(Key::UpArrow), "key:UpArrow", "Up Arrow"},
        {Binding::Mouse(0), "mouse:Left", "Left Mouse"},
        {Binding::Mouse(2), "mouse:Middle", "Middle Mouse"},
        {Binding::Wheel(), "wheel:Any", "Wheel"},
        {Binding::Wheel(1), "wheel:Up", "Wheel Up"},
        {Binding::Wheel(-1), "wheel:Down", "Wheel Down"},
        {Binding::Of(GamepadButton::Y), "pad:Y", "Pad Y"},
        {Binding::Of(GamepadButton::DPadLeft), "pad:DPadLeft", "Pad DPad Left"},
        {Binding::Trigger(GamepadAxis::RightTrigger), "pad:RightTrigger", "Pad Right Trigger"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.binding.Text(), c.text);
        EXPECT_EQ(c.binding.Label(), c.label) << c.text;
        // Parse reads the table's literal, not the result of Text(), so changing the stored form
        // in both functions alike still fails here.
        const auto back = Binding::Parse(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(*back, c.binding) << c.text;
    }
}

// Parsing is exact: case matters (key:q, pad:y), and a trailing space or a further field (key:Q:1)
// is refused.
TEST(BindingTest, AnythingElseIsNoBinding) {
    for (const char* text : {"", "Q", "key:", "key:q", "key:Spacebar", "key:None", "mouse:Fourth", "wheel:Sideways",
                             "pad:LeftX", "pad:None", "pad:y", "joystick:A", "none ", "key:Q:1"})
        EXPECT_FALSE(Binding::Parse(text)) << '"' << text << '"';
}

// Overlap is looser than equality for the wheel, whichever side is the either-way one, and
// stricter for an empty binding, which does not overlap even itself.
TEST(BindingTest, TheWheelEitherWayOverlapsEachWayAndNothingOverlapsNone) {
    EXPECT_TRUE(Binding::Wheel().Overlaps(Binding::Wheel(1)));
    EXPECT_TRUE(Binding::Wheel(-1).Overlaps(Binding::Wheel()));
    EXPECT_FALSE(Binding::Wheel(1).Overlaps(Binding::Wheel(-1)));
    EXPECT_TRUE(Binding::Of(Key::E).Overlaps(Binding::Of(Key::E)));
    EXPECT_FALSE(Binding::Of(Key::E).Overlaps(Binding::Mouse(0)));
    EXPECT_FALSE(Binding{}.Overlaps(Binding{}));
}

}  // namespace
