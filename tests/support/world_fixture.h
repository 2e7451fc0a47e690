#pragma once
// A world stepped by hand with a fixed frame time, for driving components in tests.

#include "engine/core/component.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

class WorldTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    engine::World world;

    void Step(int frames = 1, float dt = kDt) {
        for (int i = 0; i < frames; ++i) world.Frame(dt);
    }
    // Steps until `seconds` of real time have passed.
    void StepSeconds(float seconds, float dt = kDt) {
        int frames = static_cast<int>(seconds / dt + 0.5f);
        Step(frames, dt);
    }
};

// Captures log lines for the life of the object.
class LogCapture {
public:
    LogCapture() {
        engine::log::SetSink([this](engine::log::Level l, std::string_view m) {
            lines.emplace_back(m);
            if (l == engine::log::Level::Warning || l == engine::log::Level::Error) problems.emplace_back(m);
        });
    }
    ~LogCapture() { engine::log::SetSink(nullptr); }
    bool Contains(std::string_view needle) const {
        for (auto& l : lines)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
    std::vector<std::string> problems;  // the warnings and errors among them
};

}  // namespace testing_support
