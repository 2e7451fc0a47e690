// Detail settings: each lower stored level makes one more of the finest LOD entries show the
// next coarser entry (keeping its own switching height) and hides one more detail object;
// every application starts from the scenery as authored.

#include "game/frontend/detail_setting.h"
#include "game/progress/saved_data.h"

#include "engine/render/mesh_renderer.h"
#include "tests/support/prefs_fixture.h"

namespace {

using engine::Prefs;

class DetailSettingTest : public testing_support::PrefsWorldTest {
protected:
    DetailSetting* detail = nullptr;
    engine::LODGroup* group = nullptr;
    std::vector<engine::MeshRenderer*> renderers;  // one per entry
    std::vector<engine::GameObject*> objects;      // the five detail objects
    const float heights[5] = {0.5f, 0.25f, 0.1f, 0.05f, 0.01f};

    // Scenery whose group has `entries` entries, entry i showing renderer i alone.
    void Make(int entries) {
        engine::World::Batch batch(world);
        engine::GameObject* o = world.CreateObject("Wreck");
        group = o->AddComponent<engine::LODGroup>();
        group->size = 4;
        renderers.clear();
        objects.clear();
        for (int i = 0; i < entries; ++i) {
            auto* part = world.CreateObject("Part " + std::to_string(i));
            part->transform().SetParent(&o->transform());
            renderers.push_back(part->AddComponent<engine::MeshRenderer>());
            group->lods.push_back(engine::LOD(heights[i], {renderers.back()}, 0.1f * static_cast<float>(i)));
        }
        detail = o->AddComponent<DetailSetting>();
        for (int i = 0; i < 5; ++i) {
            objects.push_back(world.CreateObject("Detail " + std::to_string(i)));
            detail->LOD12345.push_back(objects.back());
        }
    }
    // Which entry's renderer each entry shows now.
    std::vector<int> Shown() {
        std::vector<int> out;
        for (const engine::LOD& lod : group->GetLODs()) {
            int which = -1;
            for (size_t r = 0; r < renderers.size(); ++r)
                if (lod.renderers.size() == 1 && lod.renderers[0].get() == renderers[r]) which = static_cast<int>(r);
            out.push_back(which);
        }
        return out;
    }
    std::vector<bool> Active() {
        std::vector<bool> out;
        for (auto* o : objects) out.push_back(o->activeSelf());
        return out;
    }
};

TEST_F(DetailSettingTest, EachLowerLevelCoarsensOneMoreEntryAndHidesOneMoreObject) {
    struct Case {
        const char* detail;
        std::vector<int> shown;
        std::vector<bool> active;
    } cases[] = {
        {"VHigh", {0, 1, 2, 3, 4}, {true, true, true, true, true}},
        {"", {0, 1, 2, 3, 4}, {true, true, true, true, true}},
        {"Ultra", {0, 1, 2, 3, 4}, {true, true, true, true, true}},
        {"vlow", {0, 1, 2, 3, 4}, {true, true, true, true, true}},  // the case counts
        {"High", {1, 1, 2, 3, 4}, {false, true, true, true, true}},
        {"Med", {2, 2, 2, 3, 4}, {false, false, true, true, true}},
        {"Low", {3, 3, 3, 3, 4}, {false, false, false, true, true}},
        {"VLow", {4, 4, 4, 4, 4}, {false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        Prefs::SetString(SavedData::kDetail, c.detail);
        Make(5);
        Step();  // applied before the first frame
        EXPECT_EQ(Shown(), c.shown) << c.detail;
        EXPECT_EQ(Active(), c.active) << c.detail;
        // The switching heights never change; the fade width comes with the entry shown.
        auto lods = group->GetLODs();
        for (size_t i = 0; i < lods.size(); ++i) {
            EXPECT_FLOAT_EQ(lods[i].screenRelativeTransitionHeight, heights[i]) << c.detail << " entry " << i;
            EXPECT_FLOAT_EQ(lods[i].fadeTransitionWidth, 0.1f * static_cast<float>(c.shown[i])) << c.detail;
        }
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(DetailSettingTest, GoingFromVLowToHighRestoresEntriesAndObjectsOneToThree) {
    Prefs::SetString(SavedData::kDetail, "VLow");
    Make(5);
    Step();
    ASSERT_EQ(Shown(), (std::vector<int>{4, 4, 4, 4, 4}));
    Prefs::SetString(SavedData::kDetail, "High");
    detail->DoShit();
    EXPECT_EQ(Shown(), (std::vector<int>{1, 1, 2, 3, 4}));
    EXPECT_EQ(Active(), (std::vector<bool>{false, true, true, true, true}));
    Prefs::SetString(SavedData::kDetail, "VHigh");
    detail->DoShit();
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Active(), (std::vector<bool>(5, true)));
}

TEST_F(DetailSettingTest, AGroupOfExactlyKPlusOneEntriesShowsEntryKAtEveryDistance) {
    struct Case {
        const char* detail;
        int entries;
        std::vector<int> shown;
        bool warned;
    } cases[] = {
        {"Med", 3, {2, 2, 2}, false},
        {"VLow", 5, {4, 4, 4, 4, 4}, false},
        // Fewer entries than the level needs: the coarsest one throughout, and a warning.
        {"VLow", 2, {1, 1}, true},
    };
    for (const Case& c : cases) {
        Prefs::SetString(SavedData::kDetail, c.detail);
        testing_support::LogCapture log;
        Make(c.entries);
        Step();
        EXPECT_EQ(Shown(), c.shown) << c.detail << " with " << c.entries;
        EXPECT_EQ(log.Contains("DetailSetting on Wreck"), c.warned) << c.detail << " with " << c.entries;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

}  // namespace
