#pragma once
// A world with an in-memory settings store made current for the test.

#include "engine/prefs/prefs.h"
#include "tests/support/world_fixture.h"

namespace testing_support {

class PrefsWorldTest : public WorldTest {
protected:
    std::shared_ptr<engine::PrefsStore> store;
    std::shared_ptr<engine::PrefsStore> previous;

    void SetUp() override {
        std::string error;
        store = engine::PrefsStore::Open(":memory:", error);
        ASSERT_TRUE(store) << error;
        previous = engine::Prefs::SetCurrent(store);
    }
    void TearDown() override { engine::Prefs::SetCurrent(previous); }
};

}  // namespace testing_support
