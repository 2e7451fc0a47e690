#pragma once
// Components, records and an asset kind with a field of every kind, for the loader tests.

#include "engine/core/component.h"

#include <string>
#include <vector>

enum class DataProbeMode { Off, Slow, Fast };
REFLECT_ENUM(DataProbeMode, Off, Slow, Fast)

struct DataProbeEntry {
    RECORD(DataProbeEntry)
public:
    std::string label;
    int count = 0;
    std::vector<bool> flags;
    engine::Ref<engine::GameObject> target;
};

struct DataProbeNested {
    RECORD(DataProbeNested)
public:
    float weight = 1;
    std::vector<DataProbeEntry> entries;
};

class DataTarget : public engine::Component {
    COMPONENT(DataTarget)
public:
    int id = 0;
};

class DataProbe : public engine::Component {
    COMPONENT(DataProbe)
public:
    bool flag = false;
    int count = 7;
    float speed = 1.5f;
    double precise = 0.25;
    std::string label = "default";
    engine::Vec2 v2{0};
    engine::Vec3 v3{0};
    engine::Vec4 v4{0};
    engine::Color tint{1, 1, 1, 1};
    engine::Quat turn{1, 0, 0, 0};
    DataProbeMode mode = DataProbeMode::Slow;
    engine::Ref<engine::GameObject> other;
    engine::Ref<DataTarget> target;
    engine::Ref<engine::Component> anyComponent;
    engine::TemplateRef spawn;
    std::vector<int> ints;
    std::vector<bool> bools;
    std::vector<engine::Vec3> points;
    std::vector<std::string> names;
    std::vector<DataProbeMode> modes;
    std::vector<engine::Ref<engine::GameObject>> others;
    DataProbeEntry entry;
    DataProbeNested nested;

    // Hooks seen, to check that loaded objects get theirs.
    int awakes = 0, starts = 0;
    void Awake() override { ++awakes; }
    void Start() override { ++starts; }
};

// A class with a field, and an abstract class the loader must refuse to make.
class DataAbstractBase : public engine::Component {
    COMPONENT(DataAbstractBase)
public:
    int baseValue = 1;
    virtual void Act() = 0;
};

class DataDerived : public DataAbstractBase {
    COMPONENT(DataDerived)
public:
    int ownValue = 2;
    void Act() override {}
};

// An asset kind read from recipes/<Name>.yaml.
class DataRecipe final : public engine::Asset {
    RECORD(DataRecipe)
public:
    static constexpr const char* kKind = "recipe";
    const char* kind() const override { return kKind; }
    float volume = 1;
    std::vector<float> notes;
    engine::TemplateRef source;
    engine::Ref<engine::GameObject> owner;  // refused: an asset has no objects
    bool OnLoaded(std::string& error) override;
};

using DataRecipeRef = engine::AssetRef<DataRecipe>;

// Holds a recipe, for the reference from a scene to an asset.
class DataRecipeUser : public engine::Component {
    COMPONENT(DataRecipeUser)
public:
    DataRecipeRef recipe;
};
