/*
 * Runs the OnGUI hook of each eligible component and turns its calls into passes of items,
 * controls and geometry, which are sorted by depth and drawn. Two things are settled a frame late:
 * a press is matched to a control after the passes have run, and flexible layout sizes come from
 * what the same group measured in the previous frame. Both rely on ids counted from zero in each
 * pass, so a component should make its controls and groups in the same order each frame. Draw,
 * Control and the layout calls work on the pass in progress and need RunPasses to have set it.
 */
#include "engine/gui/internal/gui_system.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/thread_clock.h"
#include "engine/gui/internal/gui_renderer.h"
#include "engine/input/internal/input_system.h"
#include "engine/platform/internal/app.h"

#include <algorithm>

namespace engine {

GuiSystem::GuiSystem(World& world) : world_(world), input_(world.Service<InputSystem>()) {}

// The check leaves running_ alone when it points at another system.
GuiSystem::~GuiSystem() {
    if (running_ == this) running_ = nullptr;
}

std::string GuiSystem::PassName() const {
    // Built only when asked: a pass is named once it has drawn something, or in a warning.
    return passOwner_ ? passOwner_->GetClass().name + " on " + passOwner_->gameObject().path() : std::string("no pass");
}

// The whole message is the key, so the same fault in another component still gets its own warning.
void GuiSystem::WarnOnce(const std::string& message) {
    if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
    warned_.push_back(message);
    log::Warning(message);
}

// The result points into pointers_, which RunPasses replaces at the start of each frame, so it
// must not be kept.
const Touch* GuiSystem::FindPointer(int id) const {
    for (auto& p : pointers_)
        if (p.fingerId == id) return &p;
    return nullptr;
}

// ---------------------------------------------------------------- the frame

void GuiSystem::Gui(World& world) {
    const double cpuStart = ThreadCpuMs();
    RunPasses(world);
    cpuMs_ = static_cast<float>(ThreadCpuMs() - cpuStart);
}

void GuiSystem::RunPasses(World& world) {
    auto* app = platform::App::Current();
    bool gl = app && app->hasGL() && &app->world() == &world;
    // Creation is tried once: rendererFailed_ stops a broken shader from being compiled and logged
    // again each frame.
    if (gl && !renderer_ && !rendererFailed_) {
        std::string error;
        renderer_ = GuiRenderer::Create(error);
        if (!renderer_) {
            rendererFailed_ = true;
            log::Error("gui: " + error + "; the GUI is not drawn");
        }
    }
    // Without a renderer or forceGeometry_, passes still record items and controls, so input and
    // layout work while no triangles are built.
    building_ = forceGeometry_ || (gl && renderer_);
    // A screen 1080 pixels high gives 1.5 pixels per skin unit.
    unit_ = static_cast<float>(world.screen.height) / 720.0f;
    // Must come before the first pass, because a restart moves the glyphs and would spoil geometry
    // already built this frame.
    atlas_.BeginFrame();
    pointers_ = input_.pointers();
    // Last frame's passes lend their storage to this frame's.
    for (auto& p : passes_) spare_.push_back(std::move(p));
    passes_.clear();

    // OnGUI may add or destroy components; destruction waits for the end of the frame.
    std::vector<Component*> components = world.componentsWithHook(ClassInfo::kOnGUI);
    GuiPass scratch;
    // Reuses a spare pass for its storage when there is one, and clears its lists so that nothing
    // of an earlier frame shows through.
    auto fresh = [&] {
        if (!spare_.empty()) {
            scratch = std::move(spare_.back());
            spare_.pop_back();
        }
        scratch.items.clear();
        scratch.controls.clear();
        scratch.geometry.Clear();
        scratch.name.clear();
    };
    fresh();
    for (Component* c : components) {
        // Like the other per-frame hooks: only classes that have one, once they have started.
        if (!(c->overriddenHooks() & ClassInfo::kOnGUI) || !c->alive() || !c->started() ||
            !c->isActiveAndEnabled())
            continue;
        scratch.owner = c->instanceId();
        pass_ = &scratch;
        passOwner_ = c;
        // Ids restart for each component. Together with the owner's id they match holds and flex
        // sizes from the previous frame, so a control that appears or vanishes shifts the ids of
        // those after it.
        nextControl_ = 0;
        nextGroup_ = 0;
        groups_.clear();
        // Reset before each component so that one's colour, depth or skin does not leak into the
        // next.
        GUI::color = {1, 1, 1, 1};
        GUI::depth = 0;
        GUI::skin = nullptr;
        running_ = this;
        c->OnGUI();
        running_ = nullptr;
        // The first group is the screen itself, so one is normal and more means something was left
        // open.
        if (groups_.size() > 1) {
            WarnOnce("gui: OnGUI of " + PassName() + " left " +
                     std::to_string(groups_.size() - 1) + " layout groups or areas open");
        }
        CloseGroups();
        // Read after OnGUI returns, so the last depth set applies to the component's whole pass.
        scratch.depth = GUI::depth;
        if (!scratch.items.empty() || !scratch.controls.empty()) {
            scratch.name = PassName();
            passes_.push_back(std::move(scratch));
            fresh();
        } else {
            scratch.geometry.Clear();
        }
    }
    // At most 64 spare passes are kept, so one crowded frame does not hold its memory for good.
    spare_.resize(std::min<size_t>(spare_.size(), 64));
    backgrounds_.EndFrame();
    runs_.EndFrame();
    pass_ = nullptr;
    passOwner_ = nullptr;
    GUI::color = {1, 1, 1, 1};
    GUI::depth = 0;
    GUI::skin = nullptr;
    // This frame's measurements become the next frame's input. Groups that were not opened this
    // time drop out.
    flex_ = std::move(nextFlex_);
    nextFlex_.clear();

    // Higher depth first, so that lower depth lands on top; equal depths keep creation order.
    std::stable_sort(passes_.begin(), passes_.end(), [](const GuiPass& a, const GuiPass& b) { return a.depth > b.depth; });
    // Has to follow the sort, since it takes the last pass as the top-most.
    UpdateHolds();
    shields_.clear();
    for (auto& p : passes_)
        for (auto& c : p.controls)
            if (c.shield) shields_.emplace_back(p.depth, c.rect);

    if (gl && renderer_) {
        const auto& t = app->frameTarget();
        renderer_->Draw(passes_, atlas_, t.framebuffer, t.width, t.height);
    }
}

// Presses are settled once every pass of the frame has placed its controls: a finger that
// went down goes to the top-most control under it, from the next frame on.
void GuiSystem::UpdateHolds() {
    // A hold outlives the passes of the frame in which its finger lifts, so that Control can
    // report the release first. A finger down in frame 1 is held from frame 2; if it lifts in
    // frame 5, Control reports released there and the hold goes here.
    std::erase_if(holds_, [&](const Hold& h) {
        const Touch* p = FindPointer(h.pointer);
        return !p || p->phase == TouchPhase::Ended || p->phase == TouchPhase::Canceled;
    });
    for (auto& p : pointers_) {
        if (p.phase != TouchPhase::Began) continue;
        Vec2 at = ToGui(p.position);
        bool taken = false;
        // Both loops run backwards because later passes, and later controls within a pass, lie on
        // top.
        for (auto pass = passes_.rbegin(); pass != passes_.rend() && !taken; ++pass)
            for (auto c = pass->controls.rbegin(); c != pass->controls.rend(); ++c)
                if (c->rect.Contains(at)) {
                    // A shield uses up the press without a hold, so neither it nor anything
                    // beneath reacts.
                    if (!c->shield) holds_.push_back({p.fingerId, pass->owner, c->id});
                    taken = true;
                    break;
                }
    }
}

// Lower depth is nearer the viewer, so a shield covers just what has a greater depth; one at the
// same depth does not count. The shields are those of the last finished frame.
bool GuiSystem::Shielded(Vec2 touchPosition, int depth) const {
    Vec2 at = ToGui(touchPosition);
    return std::any_of(shields_.begin(), shields_.end(),
                       [&](const std::pair<int, Rect>& s) { return s.first < depth && s.second.Contains(at); });
}

// Takes the next id even when nothing is held, which keeps the numbering steady. A finger still
// down counts as held even outside `hit`, but lifting it there gives no release. Several fingers
// can hold the same control.
GuiSystem::ControlState GuiSystem::Control(const Rect& hit) {
    int id = nextControl_++;
    pass_->controls.push_back({id, hit});
    ControlState s;
    for (auto& h : holds_) {
        if (h.owner != pass_->owner || h.id != id) continue;
        const Touch* p = FindPointer(h.pointer);
        if (!p) continue;
        Vec2 at = ToGui(p->position);
        if (p->phase == TouchPhase::Ended) {
            if (hit.Contains(at)) {
                s.released = true;
                s.pointer = at;
            }
        } else if (p->phase != TouchPhase::Canceled) {
            s.held = true;
            s.pointer = at;
        }
    }
    return s;
}

void GuiSystem::Draw(GuiDrawItem::Kind kind, const Rect& r, const GUIStyle& style, std::string_view text, bool pressed) {
    if (text.empty()) text = style.caption;
    // A visible box that takes presses becomes a shield. Its id of -1 matches no hold, and
    // nextControl_ is left alone, so the ids of real controls do not shift.
    if (kind == GuiDrawItem::Kind::Box && style.takesPresses && GUI::color.a > 0)
        pass_->controls.push_back({-1, r, true});
    // Recorded even when no geometry is built, with GUI::color before the pressed tint. The text
    // is copied, as the view need not outlive the call.
    pass_->items.push_back({kind, r, style.name, std::string(text), GUI::color, pressed});
    if (!building_) return;
    Color tint = pressed ? GUI::color * style.pressedTint : GUI::color;
    backgrounds_.Draw(pass_->geometry, r, style.normal.background, tint, unit_);
    Captions(r, style.normal.background, tint);
    if (text.empty()) return;
    // Padding shrinks the rectangle while contentOffset only moves it. With left 10 and a
    // horizontal total of 20, a width of 200 leaves 180, starting 10 in.
    Rect content{r.x + static_cast<float>(style.padding.left) + style.contentOffset.x,
                 r.y + static_cast<float>(style.padding.top) + style.contentOffset.y,
                 r.width - static_cast<float>(style.padding.horizontal()),
                 r.height - static_cast<float>(style.padding.vertical())};
    pass_->geometry.Text(content, text, style, style.normal.textColor * tint, runs_);
}

void GuiSystem::Captions(const Rect& r, const GUIBackground& b, const Color& tint) {
    for (const GUICaption& c : b.captions) {
        if (c.text.empty()) continue;
        GUIStyle style;
        // Caption size is a fraction of the rectangle's height: 0.5 of 40 pixels gives a 20 pixel
        // font. The lower bound of 1 matters because LayoutText yields no lines for a size of
        // zero.
        style.fontSize = std::max(1, static_cast<int>(std::lround(r.height * c.size)));
        style.fontStyle = c.fontStyle;
        style.alignment = c.alignment;
        Rect at{r.x + c.offset.x * r.width, r.y + c.offset.y * r.height, r.width, r.height};
        pass_->geometry.Text(at, c.text, style, c.color * tint, runs_);
    }
}

// A null texture is still recorded as an item with an empty name. One without pixels is drawn from
// its `picture` shapes and captions instead of being uploaded.
void GuiSystem::DrawTexture(const Rect& r, const GUITexture* texture) {
    pass_->items.push_back({GuiDrawItem::Kind::Texture, r, texture ? texture->name : "", "", GUI::color, false});
    if (!building_ || !texture) return;
    if (texture->pixels().empty())
    {
        backgrounds_.Draw(pass_->geometry, r, texture->picture, GUI::color, unit_);
        Captions(r, texture->picture, GUI::color);
    } else
        pass_->geometry.Image(r, *texture, GUI::color);
}

// ---------------------------------------------------------------- layout

// GUIStyle::CalcSize and CalcHeight, from the kept runs.
Vec2 GuiSystem::CalcSize(std::string_view text, const GUIStyle& style) {
    // Empty text measures as padding alone, not as the height of a blank line.
    if (text.empty()) return style.PaddedSize(Vec2(0));
    const TextLayout& l = runs_.Layout(text, style.effectiveFontSize(), style.fontStyle, 0);
    return style.PaddedSize({l.width, l.height});
}

float GuiSystem::CalcHeight(std::string_view text, const GUIStyle& style, float width) {
    if (text.empty()) return static_cast<float>(style.padding.vertical());
    return runs_.Layout(text, style.effectiveFontSize(), style.fontStyle, style.TextWrapWidth(width)).height +
           static_cast<float>(style.padding.vertical());
}

// Most components draw nothing, so the screen's group is only made once layout is used.
void GuiSystem::EnsureRoot() {
    if (!groups_.empty()) return;
    Rect screen{0, 0, static_cast<float>(world_.screen.width), static_cast<float>(world_.screen.height)};
    // Key -1 cannot clash with other groups, whose keys count up from 0.
    groups_.push_back(MakeGroup(screen, false, true, -1));
}

// Looks up what this group measured last frame to work out the share of each flexible entry: 300
// across with 100 fixed and 2 flexible gives 100 each. When the fixed part exceeds the space, the
// share is zero. A group seen for the first time has no cache, and its flexible entries fall back
// to other sizes.
GuiSystem::Group GuiSystem::MakeGroup(const Rect& r, bool horizontal, bool area, int key) {
    Group g;
    g.rect = r;
    g.horizontal = horizontal;
    g.area = area;
    g.fixedHeight = area;
    g.key = key;
    auto it = flex_.find({pass_->owner, g.key});
    if (it != flex_.end()) {
        g.hasCache = true;
        float axis = horizontal ? r.width : r.height;
        if (it->second.flexCount > 0)
            g.flexUnit = std::max(0.0f, (axis - it->second.fixedSum) / static_cast<float>(it->second.flexCount));
    }
    return g;
}

Rect GuiSystem::LayoutItem(std::string_view text, const GUIStyle& style, std::span<const GUILayoutOption> options) {
    // -1 means undecided. An explicit option beats the style's fixed size, which beats stretching,
    // which beats the content's own size.
    float w = -1, h = -1;
    bool stretchW = style.stretchWidth, stretchH = style.stretchHeight;
    for (auto& o : options) {
        switch (o.type) {
            case GUILayoutOption::Type::Width: w = std::max(0.0f, o.value), stretchW = false; break;
            case GUILayoutOption::Type::Height: h = std::max(0.0f, o.value), stretchH = false; break;
            case GUILayoutOption::Type::ExpandWidth: stretchW = o.value > 0; break;
            case GUILayoutOption::Type::ExpandHeight: stretchH = o.value > 0; break;
        }
    }
    if (w < 0 && style.fixedWidth > 0) w = style.fixedWidth, stretchW = false;
    if (h < 0 && style.fixedHeight > 0) h = style.fixedHeight, stretchH = false;
    const RectOffset& m = style.margin;
    EnsureRoot();
    // The reference holds only while groups_ is not resized, so EnsureRoot has to come first.
    Group& g = groups_.back();
    Vec2 content = CalcSize(text, style);
    Rect r;
    if (g.horizontal) {
        bool flex = w < 0 && stretchW;
        // Width is settled before height because wrapped text needs it. In its first frame a
        // stretched item takes its content's width.
        if (w < 0) w = flex && g.hasCache ? g.flexUnit : content.x;
        if (h < 0) h = style.wordWrap ? CalcHeight(text, style, w) : content.y;
        r = {g.rect.x + g.cursor + static_cast<float>(m.left), g.rect.y + static_cast<float>(m.top), w, h};
        float along = static_cast<float>(m.horizontal()) + w;
        g.cursor += along;
        // A flexible item adds just its margins to the fixed sum. Counting its width as well would
        // feed this frame's share into the next one and upset the division.
        if (flex) {
            ++g.flexCount;
            g.fixedSum += static_cast<float>(m.horizontal());
        } else {
            g.fixedSum += along;
        }
        g.cross = std::max(g.cross, h + static_cast<float>(m.vertical()));
    } else {
        // In a column the width is known at once, so stretching simply fills it; height is what
        // gets shared out.
        if (w < 0) w = stretchW ? std::max(0.0f, g.rect.width - static_cast<float>(m.horizontal())) : content.x;
        bool flex = h < 0 && stretchH;
        if (h < 0) h = flex && g.hasCache ? g.flexUnit : style.wordWrap ? CalcHeight(text, style, w) : content.y;
        r = {g.rect.x + static_cast<float>(m.left), g.rect.y + g.cursor + static_cast<float>(m.top), w, h};
        float along = static_cast<float>(m.vertical()) + h;
        g.cursor += along;
        if (flex) {
            ++g.flexCount;
            g.fixedSum += static_cast<float>(m.vertical());
        } else {
            g.fixedSum += along;
        }
        g.cross = std::max(g.cross, w + static_cast<float>(m.horizontal()));
    }
    return r;
}

// The rectangle is used as given, not relative to the enclosing group, and the parent's cursor
// does not move.
void GuiSystem::BeginArea(const Rect& r) {
    EnsureRoot();
    groups_.push_back(MakeGroup(r, false, true, nextGroup_++));
}

void GuiSystem::EndArea() {
    EnsureRoot();
    auto area = std::find_if(groups_.rbegin(), groups_.rend(), [](const Group& g) { return g.area; });
    // The screen's group is an area too, so finding it means no BeginArea is open. Groups left
    // open inside a real area are closed by the loop below.
    if (groups_.size() <= 1 || area == groups_.rend() || area == groups_.rend() - 1) {
        WarnOnce("gui: EndArea without BeginArea in " + PassName());
        return;
    }
    while (!groups_.back().area) EndGroup(groups_.back().horizontal);
    const Group& g = groups_.back();
    nextFlex_[{pass_->owner, g.key}] = {g.fixedSum, g.flexCount};
    groups_.pop_back();
}

// Group width is fixed by an option, shared out in a row, or the full width in a column. Height
// without an option is unknown until EndGroup has seen the contents.
void GuiSystem::BeginGroup(bool horizontal, std::span<const GUILayoutOption> options) {
    float w = -1, h = -1;
    bool expandW = true;
    for (auto& o : options) {
        if (o.type == GUILayoutOption::Type::Width) w = std::max(0.0f, o.value);
        if (o.type == GUILayoutOption::Type::Height) h = std::max(0.0f, o.value);
        if (o.type == GUILayoutOption::Type::ExpandWidth) expandW = o.value > 0;
    }
    EnsureRoot();
    Group& p = groups_.back();
    bool flex = false;
    Rect r;
    if (p.horizontal) {
        if (w < 0) {
            flex = expandW;
            // With no measurement yet the width is 0 for this frame, and the group gets its share
            // in the next one.
            w = flex && p.hasCache ? p.flexUnit : 0;
        }
        r = {p.rect.x + p.cursor, p.rect.y, w, h < 0 ? p.rect.height : h};
    } else {
        if (w < 0) w = p.rect.width;
        r = {p.rect.x, p.rect.y + p.cursor, w, h < 0 ? 0 : h};
    }
    Group g = MakeGroup(r, horizontal, false, nextGroup_++);
    g.fixedHeight = h >= 0;
    g.flexInParent = flex;
    // May reallocate groups_, after which `p` is dangling; it must not be used below this point.
    groups_.push_back(g);
}

// A call that does not match the innermost group warns and leaves the stack untouched, so a stray
// EndHorizontal cannot close a column or an area.
void GuiSystem::EndGroup(bool horizontal) {
    EnsureRoot();
    if (groups_.size() <= 1 || groups_.back().area || groups_.back().horizontal != horizontal) {
        WarnOnce(std::string("gui: ") + (horizontal ? "EndHorizontal without BeginHorizontal" : "EndVertical without BeginVertical") +
                 " in " + PassName());
        return;
    }
    Group g = groups_.back();
    groups_.pop_back();
    nextFlex_[{pass_->owner, g.key}] = {g.fixedSum, g.flexCount};
    // A row keeps its given width, while a column widens to its widest entry. Height is the
    // option's if there was one, otherwise a row's tallest entry or a column's total: entries of
    // 20 and 30 make 50.
    float width = g.horizontal ? g.rect.width : std::max(g.rect.width, g.cross);
    float height = g.fixedHeight ? g.rect.height : g.horizontal ? g.cross : g.cursor;
    Group& p = groups_.back();
    if (p.horizontal) {
        p.cursor += width;
        // A shared width counts as one flexible entry; adding it to the fixed sum would shrink the
        // share next frame.
        if (g.flexInParent)
            ++p.flexCount;
        else
            p.fixedSum += width;
        p.cross = std::max(p.cross, height);
    } else {
        p.cursor += height;
        p.fixedSum += height;
        p.cross = std::max(p.cross, width);
    }
}

// Flexible space takes one share and is zero until the group has been measured. In a row 300 wide,
// a button of 100 between two such spaces gets 100 on each side from the second frame.
void GuiSystem::Space(float pixels, bool flexible) {
    EnsureRoot();
    Group& g = groups_.back();
    if (flexible) {
        g.cursor += g.hasCache ? g.flexUnit : 0;
        ++g.flexCount;
    } else {
        g.cursor += pixels;
        g.fixedSum += pixels;
    }
}

// Closes from the innermost group outwards, passing each group its own direction so that EndGroup
// accepts it. The screen's group has no parent, so its measurements are stored here directly; if
// no layout was used there is nothing to store.
void GuiSystem::CloseGroups() {
    while (groups_.size() > 1) {
        if (groups_.back().area)
            EndArea();
        else
            EndGroup(groups_.back().horizontal);
    }
    if (!groups_.empty()) nextFlex_[{pass_->owner, groups_[0].key}] = {groups_[0].fixedSum, groups_[0].flexCount};
    groups_.clear();
}

}  // namespace engine
