/*
 * Builds input events from a default-constructed InputEvent, setting just the fields that its kind
 * of event needs and leaving the rest at their defaults.
 */
#pragma once
// Input events as tests push them into the input system.

#include "engine/input/internal/input_system.h"
#include "engine/input/internal/input_script.h"

namespace testing_support {

inline engine::InputEvent KeyEvent(engine::InputEvent::Type type, engine::Key key) {
    engine::InputEvent e;
    e.type = type;
    e.key = key;
    return e;
}

inline engine::InputEvent PadAxisEvent(engine::GamepadAxis axis, float value) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::PadAxis;
    e.axis = axis;
    e.value = value;
    return e;
}

// The caller picks the type here, while PadAxisEvent sets its own.
inline engine::InputEvent PadButtonEvent(engine::InputEvent::Type type, engine::GamepadButton button) {
    engine::InputEvent e;
    e.type = type;
    e.button = button;
    return e;
}

}  // namespace testing_support
