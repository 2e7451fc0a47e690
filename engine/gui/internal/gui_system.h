#pragma once
// The engine system behind engine::GUI: once a frame, after the cameras, it runs the OnGUI
// hook of every active and enabled component, each as its own pass; orders the passes by
// depth (the highest first, so the lowest ends on top); gives each new press to the top-most
// control under it; and hands the triangles to the GL batcher. With no GL context the passes
// still run, lay out and answer presses; only the triangles are skipped.

#include "engine/core/world.h"
#include "engine/gui/internal/background_cache.h"
#include "engine/gui/internal/draw_list.h"
#include "engine/gui/internal/font.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class InputSystem;

class GuiRenderer;

// One thing a pass drew, for tests and tools.
struct GuiDrawItem {
    enum class Kind { Box, Label, Button, Texture, Slider, SliderThumb };
    Kind kind = Kind::Box;
    Rect rect;
    std::string style;
    std::string text;
    Color tint;
    bool pressed = false;
};

// What presses can reach, in drawing order: a control (its number in its pass and its
// rectangle), or a box that takes presses and gives them to nobody (`shield`).
struct GuiControl {
    int id = 0;
    Rect rect;
    bool shield = false;
};

struct GuiPass {
    uint64_t owner = 0;  // the component's instance id
    std::string name;    // "Class on path/of/object"
    int depth = 0;
    std::vector<GuiDrawItem> items;
    std::vector<GuiControl> controls;
    DrawList geometry;
};

class GuiSystem : public Subsystem {
public:
    explicit GuiSystem(World& world);
    ~GuiSystem() override;

    void Gui(World& world) override;

    // This frame's passes that drew or placed anything, in drawing order: the first is at the
    // bottom, the last on top.
    const std::vector<GuiPass>& passes() const { return passes_; }
    // Triangles are built when there is a GL context to draw them; tests and benchmarks can
    // ask for them without one.
    void SetBuildGeometry(bool on) { forceGeometry_ = on; }
    GlyphAtlas& atlas() { return atlas_; }
    // Whether a box that takes presses covered the touch position (bottom-left origin) in the
    // last frame, in a pass of a lower depth than `depth` (drawn above it).
    bool Shielded(Vec2 touchPosition, int depth) const;
    // The calling thread's processor time in the last frame's GUI step (every OnGUI, the
    // presses and the drawing), in milliseconds.
    float cpuMs() const { return cpuMs_; }
    // The system whose pass is running, or null outside OnGUI.
    static GuiSystem* Running() { return running_; }

    // ---- for GUI and GUILayout ----
    struct ControlState {
        bool held = false;      // a finger that pressed it is still down
        bool released = false;  // that finger lifted inside it in this frame
        Vec2 pointer{0};        // where that finger is, in GUI coordinates
    };
    ControlState Control(const Rect& hit);
    void Draw(GuiDrawItem::Kind kind, const Rect& r, const GUIStyle& style, std::string_view text, bool pressed);
    void DrawTexture(const Rect& r, const GUITexture* texture);
    Rect LayoutItem(std::string_view text, const GUIStyle& style, std::span<const GUILayoutOption> options);
    void BeginArea(const Rect& r);
    void EndArea();
    void BeginGroup(bool horizontal, std::span<const GUILayoutOption> options);
    void EndGroup(bool horizontal);
    void Space(float pixels, bool flexible);
    void WarnOnce(const std::string& message);
    std::string PassName() const;

private:
    void RunPasses(World& world);
    Vec2 CalcSize(std::string_view text, const GUIStyle& style);
    float CalcHeight(std::string_view text, const GUIStyle& style, float width);
    // The captions of a picture, over what Background drew.
    void Captions(const Rect& r, const GUIBackground& b, const Color& tint);
    struct Group {
        Rect rect;
        bool horizontal = false;
        bool area = false;
        bool fixedHeight = false;
        bool flexInParent = false;
        float cursor = 0;
        float cross = 0;
        float fixedSum = 0;
        int flexCount = 0;
        float flexUnit = 0;
        bool hasCache = false;
        int key = 0;
    };
    struct Hold {
        int pointer;
        uint64_t owner;
        int id;
    };
    struct FlexRecord {
        float fixedSum;
        int flexCount;
    };

    Group MakeGroup(const Rect& r, bool horizontal, bool area, int key);
    void EnsureRoot();
    void CloseGroups();
    void UpdateHolds();
    const Touch* FindPointer(int id) const;
    Vec2 ToGui(Vec2 p) const { return {p.x, static_cast<float>(world_.screen.height) - p.y}; }

    World& world_;
    InputSystem& input_;
    GlyphAtlas atlas_;
    TextRuns runs_{atlas_};
    BackgroundCache backgrounds_;
    std::unique_ptr<GuiRenderer> renderer_;
    bool rendererFailed_ = false;
    bool forceGeometry_ = false;
    bool building_ = false;
    float cpuMs_ = 0;
    float unit_ = 1;

    std::vector<GuiPass> passes_;
    std::vector<GuiPass> spare_;
    GuiPass* pass_ = nullptr;
    Component* passOwner_ = nullptr;  // whose OnGUI is running: warnings name it
    int nextControl_ = 0;
    std::vector<Group> groups_;
    int nextGroup_ = 0;
    std::map<std::pair<uint64_t, int>, FlexRecord> flex_, nextFlex_;
    std::vector<Hold> holds_;
    std::vector<std::pair<int, Rect>> shields_;  // the last frame's, with their passes' depths
    std::vector<Touch> pointers_;
    std::vector<std::string> warned_;

    static inline GuiSystem* running_ = nullptr;
};

}  // namespace engine
