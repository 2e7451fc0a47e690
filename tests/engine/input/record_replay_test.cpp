// A headless run records its input; replaying the recording gives the same world dump.

#include "engine/core/component.h"
#include "engine/input/internal/input_system.h"
#include "engine/platform/internal/app.h"

#include "tests/support/run_game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes down what it sees of the input each frame, so that the dump shows it.
class InputReplayProbe : public engine::Component {
    COMPONENT(InputReplayProbe)
public:
    // Holds one string per touch and frame, in the order frame, finger, phase, position; a tap of
    // finger 2 on frame 4 gives an entry starting "4 2 Began", the text the test searches the dump
    // for.
    std::vector<std::string> seen;
    int spaces = 0;
    void Update() override {
        for (auto& t : engine::Input::touches())
            seen.push_back(std::to_string(engine::Time::frameCount()) + " " + std::to_string(t.fingerId) + " " +
                           engine::TouchPhaseName(t.phase) + " " + std::to_string(t.position.x) + "," +
                           std::to_string(t.position.y));
        if (engine::Input::GetKeyDown(engine::Key::Space)) ++spaces;
    }
};

}  // namespace

REFLECT(InputReplayProbe, FIELDS(seen, spaces))

namespace {

// Opens in binary so that dumps compare byte for byte. A file that can't be opened gives an empty
// string, not an error.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before a run
// opens the file.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Takes the options by value, so a caller can still read its own dump path afterwards. The result
// is the exit code of the run: the tests expect 0 for a finished run and 2 for refused input.
int RunHeadless(engine::platform::Options o) {
    o.headless = true;
    o.scene = "InputReplay";
    o.dataDir = testing_support::MakeTempDir("landfall-replay-data");  // out of the home folder
    engine::platform::App app(o);
    // The options already name this scene, so it has to be registered before Run is called.
    app.world().scenes.RegisterCodeScene(
        "InputReplay", [](engine::World& w) { w.CreateObject("Probe")->AddComponent<InputReplayProbe>(); });
    return app.Run();
}

class RecordReplayTest : public ::testing::Test {
protected:
    // A folder of its own: parallel runs (and other checkouts) must not share these files.
    std::string dir = testing_support::MakeTempDir("landfall-replay") + "/";
    // Members initialise in declaration order, so dir must stay above the two paths built from it.
    std::string script = dir + "replay_script.txt";
    std::string recording = dir + "replay_recording.txt";
};

TEST_F(RecordReplayTest, AReplayedRecordingGivesAnIdenticalDump) {
    // Finger 0 is down from frame 2 to 5 and finger 1 from 3 to 7, so the tap of finger 2 on frame
    // 4 falls while both are held.
    Write(script,
          "screen 1280 720\n"
          "2 down 0 100 100\n"
          "3 move 0 140 90\n"
          "3 down 1 900 300\n"
          "4 tap 2 640 360\n"
          "5 up 0 150 80\n"
          "6 press Space\n"
          "7 up 1 910 310\n");
    engine::platform::Options rec;
    rec.frames = 12;
    rec.input = script;
    rec.record = recording;
    rec.dump = dir + "replay_first.json";
    ASSERT_EQ(RunHeadless(rec), 0);

    engine::platform::Options rep;
    rep.frames = 12;
    rep.replay = recording;
    rep.dump = dir + "replay_second.json";
    ASSERT_EQ(RunHeadless(rep), 0);

    std::string first = Read(rec.dump), second = Read(rep.dump);
    // Checks the content of the first dump, since two missing or empty dumps would also compare
    // equal.
    EXPECT_NE(first.find("\"spaces\":1"), std::string::npos);
    EXPECT_NE(first.find("4 2 Began"), std::string::npos);
    // The single tap line of frame 4 spreads over two frames: Began on 4, Ended on 5.
    EXPECT_NE(first.find("5 2 Ended"), std::string::npos);
    EXPECT_EQ(first, second);
}

TEST_F(RecordReplayTest, ABadInputFileStopsTheRunWithItsLine) {
    Write(script, "1 down 0 1 1\n2 hop 0\n");
    engine::platform::Options o;
    o.frames = 2;
    o.input = script;
    EXPECT_EQ(RunHeadless(o), 2);

    // The input option is still set from the run above, so this run is given both sources.
    o.replay = script;  // with --input as well
    EXPECT_EQ(RunHeadless(o), 2);
}

}  // namespace

namespace {

// A windowed run's frames follow the wall clock; its recording keeps their lengths, and the
// replay runs on them instead of its own.
TEST(RecordReplay, RecordedFrameLengthsReplaceTheReplaysOwn) {
    std::vector<engine::InputEvent> recorded;
    std::vector<double> times;
    {
        engine::World w;
        auto& input = w.Service<engine::InputSystem>();
        input.SetRecordFrameTimes(true);
        input.SetRecorder([&](const engine::InputEvent& e) { recorded.push_back(e); });
        for (float dt : {0.013f, 0.051f, 0.5f, 0.0167f, 0.02f}) {
            w.Frame(dt);
            times.push_back(w.time.time);
            times.push_back(w.time.unscaledTime);
        }
    }
    std::string text;
    // Goes through the text form, so formatting and parsing must keep each frame length exactly
    // for the final comparison to hold.
    for (auto& e : recorded) text += engine::FormatInputEvent(e) + "\n";
    engine::InputScript script;
    std::string error;
    ASSERT_TRUE(engine::ParseInputScript(text, "rec", script, error)) << error;

    std::vector<double> replayed;
    engine::World w;
    w.Service<engine::InputSystem>().Schedule(script.events);
    for (int i = 0; i < 5; ++i) {
        // The five lengths passed while recording add up to 0.6007 s, but five of these to only
        // about 0.083 s, so the times can't match unless the recorded lengths are used.
        w.Frame(1.0f / 60.0f);
        replayed.push_back(w.time.time);
        replayed.push_back(w.time.unscaledTime);
    }
    EXPECT_EQ(replayed, times);
    EXPECT_EQ(w.time.frameCount, 5);
}

}  // namespace
