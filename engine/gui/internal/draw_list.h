#pragma once
// Triangles for the GUI: what styles, text, icons and textures become before the GL batcher
// draws them. Built on the CPU, so it can be inspected without a GL context.

#include "engine/gui/internal/font.h"
#include "engine/gui/internal/text_runs.h"
#include "engine/gui/gui_style.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

struct GuiVertex {
    float x, y, u, v;
    uint32_t color;  // RGBA, 8 bits each, red in the lowest byte
};

// A run of triangles that share a texture.
struct GuiDrawCommand {
    enum class Source { White, Glyphs, Texture };
    Source source = Source::White;
    const GUITexture* texture = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

uint32_t PackColor(const Color& c);

class DrawList {
public:
    std::vector<GuiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<GuiDrawCommand> commands;

    void Clear();
    void Append(const DrawList& other);

    // `unit` is the pixel size of one skin length unit (screen height / 720).
    void Background(const Rect& r, const GUIBackground& b, const Color& tint, float unit);
    void Text(const Rect& content, std::string_view text, const GUIStyle& style, const Color& color, TextRuns& runs);
    void Image(const Rect& r, const GUITexture& texture, const Color& tint);
    void Icon(const Rect& r, const GUIBackground& b, const Color& tint);

    // Shapes, with a one-pixel soft edge.
    void FillRect(const Rect& r, uint32_t color);
    // A polygon every point of which `centre` sees (convex shapes, stars, gears, hearts).
    void FillFan(Vec2 centre, std::span<const Vec2> outline, uint32_t centreColor, std::span<const uint32_t> colors);
    void FillFan(Vec2 centre, std::span<const Vec2> outline, uint32_t color);
    void Stroke(std::span<const Vec2> points, bool closed, float width, uint32_t color);

private:
    void Use(GuiDrawCommand::Source source, const GUITexture* texture);
    uint32_t Vertex(Vec2 p, Vec2 uv, uint32_t color);
    void Tri(uint32_t a, uint32_t b, uint32_t c);
};

// The outline of a rectangle with rounded corners, clockwise from the top-left corner's start.
std::vector<Vec2> RoundedRectOutline(const Rect& r, float radius);

}  // namespace engine
