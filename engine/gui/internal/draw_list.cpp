/*
 * Turns rectangles, rounded boxes, icons, text and images into coloured triangles for the GUI,
 * kept as vertices, indices and draw commands that share one list. A shape first picks its source
 * with Use, which continues the last command or opens a new one, then adds vertices and hands
 * their indices to Tri, which counts them into that command. Boxes and icons are built from
 * outlines in pixels that go through FillFan for filled areas and Stroke for lines, and both add
 * their own soft edges. Drawing order is call order, so later shapes lie over earlier ones. Append
 * joins a finished list to another, which lets cached geometry be reused without working it out
 * again.
 */
#include "engine/gui/internal/draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// Darkens the colour but leaves alpha alone, so a shade made this way is as opaque as its source.
Color Scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
}  // namespace

uint32_t PackColor(const Color& c) {
    auto ch = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
    return ch(c.r) | (ch(c.g) << 8) | (ch(c.b) << 16) | (ch(c.a) << 24);
}

// The three vectors are emptied together because indices point into the vertices and commands
// point into the indices. Their capacity stays, so a list filled again to the same size need not
// allocate.
void DrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
}

void DrawList::Append(const DrawList& o) {
    // Both offsets are taken before anything is added. With 4 vertices and 6 indices already here,
    // the other list's index 0 becomes 4 and its command starting at 0 starts at 6.
    auto base = static_cast<uint32_t>(vertices.size());
    auto ibase = static_cast<uint32_t>(indices.size());
    vertices.insert(vertices.end(), o.vertices.begin(), o.vertices.end());
    indices.resize(ibase + o.indices.size());
    std::transform(o.indices.begin(), o.indices.end(), indices.begin() + ibase, [base](uint32_t i) { return i + base; });
    // Commands are copied before they are shifted, so the source list stays as it was and can be
    // appended again, as BackgroundCache does.
    for (auto c : o.commands) {
        c.firstIndex += ibase;
        // Merging needs the same source and texture and also index ranges that touch, because one
        // command can only describe one unbroken run. This saves a draw when neighbouring boxes
        // use the same source.
        if (!commands.empty() && commands.back().source == c.source && commands.back().texture == c.texture &&
            commands.back().firstIndex + commands.back().indexCount == c.firstIndex)
            commands.back().indexCount += c.indexCount;
        else
            commands.push_back(c);
    }
}

// Must come before the first Tri of a shape. Only the last command is considered for reuse:
// joining an earlier one would change the drawing order and break its run of indices. The texture
// is compared and kept as a pointer, so it has to stay alive as long as the command is used.
void DrawList::Use(GuiDrawCommand::Source source, const GUITexture* texture) {
    if (!commands.empty() && commands.back().source == source && commands.back().texture == texture) return;
    GuiDrawCommand c;
    c.source = source;
    c.texture = texture;
    c.firstIndex = static_cast<uint32_t>(indices.size());
    commands.push_back(c);
}

uint32_t DrawList::Vertex(Vec2 p, Vec2 uv, uint32_t color) {
    vertices.push_back({p.x, p.y, uv.x, uv.y, color});
    return static_cast<uint32_t>(vertices.size() - 1);
}

// Needs a command to be open, as it counts into the last one; on a list without commands, back()
// has nothing to refer to.
void DrawList::Tri(uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    commands.back().indexCount += 3;
}

// ---------------------------------------------------------------- shapes

void DrawList::FillRect(const Rect& r, uint32_t color) {
    // The edges stay hard here, unlike those of FillFan. All four corners share one texture
    // coordinate, so the vertex colour alone varies the result.
    Use(GuiDrawCommand::Source::White, nullptr);
    Vec2 uv{0.5f, 0.5f};
    uint32_t a = Vertex({r.x, r.y}, uv, color), b = Vertex({r.xMax(), r.y}, uv, color);
    uint32_t c = Vertex({r.xMax(), r.yMax()}, uv, color), d = Vertex({r.x, r.yMax()}, uv, color);
    Tri(a, b, c);
    Tri(a, c, d);
}

void DrawList::FillFan(Vec2 centre, std::span<const Vec2> outline, uint32_t color) {
    std::vector<uint32_t> colors(outline.size(), color);
    FillFan(centre, outline, color, colors);
}

// The fan's edge gets a one-pixel ramp to transparent, which smooths it without multisampling.
void DrawList::FillFan(Vec2 centre, std::span<const Vec2> outline, uint32_t centreColor,
                       std::span<const uint32_t> colors) {
    // The colours run parallel to the outline and need one entry per point. The centre must see
    // the whole of each edge in a straight line, as in convex shapes and stars, or triangles would
    // cover area outside the outline. The last point joins the first by itself. Fewer than three
    // points enclose nothing and are skipped.
    size_t n = outline.size();
    if (n < 3) return;
    Use(GuiDrawCommand::Source::White, nullptr);
    Vec2 uv{0.5f, 0.5f};
    auto edgeNormal = [&](Vec2 a, Vec2 b) {
        Vec2 d = b - a;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Two equal neighbouring points have no direction. The zero normal avoids a division by
        // zero and lets the other edge at that point decide.
        if (len < 1e-6f) return Vec2(0);
        Vec2 nrm{d.y / len, -d.x / len};
        // Flipped to point away from the centre, so outlines may run either way round; the
        // mirrored arrows depend on this.
        if (glm::dot(nrm, (a + b) * 0.5f - centre) < 0) nrm = -nrm;
        return nrm;
    };
    uint32_t c = Vertex(centre, uv, centreColor);
    std::vector<uint32_t> inner(n), outer(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = outline[i];
        Vec2 n0 = edgeNormal(outline[(i + n - 1) % n], p), n1 = edgeNormal(p, outline[(i + 1) % n]);
        Vec2 m = n0 + n1;
        float ml = std::sqrt(m.x * m.x + m.y * m.y);
        // If the two normals cancel out, their sum has no usable direction and the next edge's
        // normal stands in.
        m = ml > 1e-6f ? m / ml : n1;
        // Moving a corner along the mean normal must be longer than moving an edge, so the step is
        // divided by the cosine of half the turn. At a right angle that is 0.5 / 0.707 = 0.707,
        // which moves both edges by half a pixel. The floor of 0.5 keeps the step within one
        // pixel, so sharp tips do not grow spikes.
        float cosHalf = std::max(0.5f, glm::dot(m, n1));
        Vec2 off = m * (0.5f / cosHalf);
        inner[i] = Vertex(p - off, uv, colors[i]);
        // Only alpha is cleared. Keeping the colour makes the ramp change opacity alone instead of
        // also fading towards black.
        outer[i] = Vertex(p + off, uv, colors[i] & 0x00FFFFFFu);
    }
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        // Each edge gives one triangle of solid fill and two for its ramp, so a plain rectangle
        // takes 9 vertices and 12 triangles.
        Tri(c, inner[i], inner[j]);
        Tri(inner[i], outer[i], outer[j]);
        Tri(inner[i], outer[j], inner[j]);
    }
}

void DrawList::Stroke(std::span<const Vec2> pts, bool closed, float width, uint32_t color) {
    // Draws a line centred on the points, half the width to each side. A closed line joins the
    // last point to the first; an open one ends flat, without caps.
    size_t n = pts.size();
    if (n < 2 || width <= 0) return;
    Use(GuiDrawCommand::Source::White, nullptr);
    Vec2 uv{0.5f, 0.5f};
    // Thin lines keep a one-pixel core and fade by coverage instead.
    float alphaScale = std::min(1.0f, width);
    // The core is the fully coloured half width, with a one-pixel ramp outside it. At width 3 the
    // core is 1, so 2 solid pixels and two ramps averaging half make 3. At width 1 or less the
    // core is 0 and only the ramps remain.
    float core = std::max(0.0f, width * 0.5f - 0.5f);
    // At width 0.5 an alpha of 255 becomes 127, so the line looks thinner without dropping between
    // pixels.
    uint32_t solid = (color & 0x00FFFFFFu) | (static_cast<uint32_t>(static_cast<float>(color >> 24) * alphaScale) << 24);
    uint32_t clear = color & 0x00FFFFFFu;
    auto segNormal = [&](size_t a, size_t b) {
        Vec2 d = pts[b] - pts[a];
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        return len < 1e-6f ? Vec2(0) : Vec2(-d.y / len, d.x / len);
    };
    std::vector<uint32_t> v(n * 4);
    for (size_t i = 0; i < n; ++i) {
        Vec2 m;
        // The ends of an open line have one neighbour, so they take the normal of their single
        // segment.
        if (!closed && i == 0) {
            m = segNormal(0, 1);
        } else if (!closed && i == n - 1) {
            m = segNormal(n - 2, n - 1);
        } else {
            Vec2 a = segNormal((i + n - 1) % n, i), b = segNormal(i, (i + 1) % n);
            Vec2 s = a + b;
            float sl = std::sqrt(s.x * s.x + s.y * s.y);
            s = sl > 1e-6f ? s / sl : b;
            // Lengthens the joint so that the line keeps its width round a bend: at a right angle
            // the factor is 1.41. The floor of 0.5 limits it to 2, which cuts short the point of
            // very sharp turns.
            m = s / std::max(0.5f, glm::dot(s, b));
        }
        Vec2 p = pts[i];
        // Four vertices per point run across the line: clear, solid, solid, clear. The strips
        // below depend on this order.
        v[i * 4 + 0] = Vertex(p + m * (core + 1.0f), uv, clear);
        v[i * 4 + 1] = Vertex(p + m * core, uv, solid);
        v[i * 4 + 2] = Vertex(p - m * core, uv, solid);
        v[i * 4 + 3] = Vertex(p - m * (core + 1.0f), uv, clear);
    }
    size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        size_t j = (i + 1) % n;
        // Each segment is three strips side by side: a ramp, the core and the other ramp.
        for (size_t k = 0; k < 3; ++k) {
            Tri(v[i * 4 + k], v[i * 4 + k + 1], v[j * 4 + k + 1]);
            Tri(v[i * 4 + k], v[j * 4 + k + 1], v[j * 4 + k]);
        }
    }
}

std::vector<Vec2> RoundedRectOutline(const Rect& r, float radius) {
    // A radius above half the smaller side would make the corner arcs overlap; at the limit a
    // square becomes a circle and a longer box gets round ends.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    // Below half a pixel the rounding would not show, so four corners are enough.
    if (radius < 0.5f) return {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    // Larger corners get more segments. A radius of 10 gives 5 per corner and 24 points in all;
    // the limits keep small corners round and large ones cheap.
    int seg = std::clamp(static_cast<int>(radius * 0.5f), 3, 16);
    std::vector<Vec2> out;
    const Vec2 centres[4] = {{r.x + radius, r.y + radius},
                             {r.xMax() - radius, r.y + radius},
                             {r.xMax() - radius, r.yMax() - radius},
                             {r.x + radius, r.yMax() - radius}};
    for (int c = 0; c < 4; ++c) {
        float a0 = kPi + static_cast<float>(c) * kPi * 0.5f;  // y grows downwards: clockwise on screen
        // Both ends of the arc are included, as the straight sides are simply the gaps between one
        // arc's last point and the next arc's first.
        for (int i = 0; i <= seg; ++i) {
            float a = a0 + static_cast<float>(i) / static_cast<float>(seg) * kPi * 0.5f;
            out.push_back(centres[c] + Vec2(std::cos(a), std::sin(a)) * radius);
        }
    }
    return out;
}

// ---------------------------------------------------------------- backgrounds

void DrawList::Background(const Rect& r, const GUIBackground& b, const Color& tint, float unit) {
    // Fill, border and icon are added in that order, each over the one before. BackgroundCache
    // keeps the result under the inputs read here, so any further input must join its key too, or
    // an old picture would be reused after that input changed.
    if (r.width <= 0 || r.height <= 0 || b.empty()) return;
    float radius = b.cornerRadius * unit;
    bool gradient = b.gradient != GradientKind::None;
    // A gradient may start fully transparent and still show its second colour, so both alphas
    // count.
    if (b.color.a > 0 || (gradient && b.gradientColor.a > 0)) {
        auto outline = RoundedRectOutline(r, radius);
        Color c0 = b.color * tint;
        Color c1 = (gradient ? b.gradientColor : b.color) * tint;
        std::vector<uint32_t> colors(outline.size());
        for (size_t i = 0; i < outline.size(); ++i) {
            // How far the point lies between the two colours. In a vertical gradient on a box 40
            // high at y 100, a point at y 110 gets 0.25. A radial one gives the whole outline the
            // rim colour.
            float t = b.gradient == GradientKind::Vertical     ? (outline[i].y - r.y) / r.height
                      : b.gradient == GradientKind::Horizontal ? (outline[i].x - r.x) / r.width
                      : b.gradient == GradientKind::Radial     ? 1.0f
                                                               : 0.0f;
            colors[i] = PackColor(Lerp(c0, c1, t));
        }
        // The fan blends from its centre to the outline, so the centre needs the colour that
        // belongs there: halfway for a straight gradient, the first colour for a radial or plain
        // fill.
        Color mid = b.gradient == GradientKind::Radial ? c0 : Lerp(c0, c1, gradient ? 0.5f : 0.0f);
        FillFan(r.center(), outline, PackColor(mid), colors);
    }
    float bw = b.borderWidth * unit;
    if (bw > 0 && b.borderColor.a > 0) {
        // Stroke centres its line on the path, so the path is moved in by half the border to keep
        // the border inside the rectangle. A border of 4 gives a path 2 pixels in. Borders wider
        // than half the smaller side are cut to that, which keeps the inset rectangle from turning
        // inside out.
        float half = std::min(bw, std::min(r.width, r.height) * 0.5f) * 0.5f;
        Rect inset{r.x + half, r.y + half, r.width - 2 * half, r.height - 2 * half};
        // The path lies inside the outer edge, so its radius shrinks by the same amount to keep
        // the curves parallel.
        auto ring = RoundedRectOutline(inset, std::max(0.0f, radius - half));
        Stroke(ring, true, half * 2, PackColor(b.borderColor * tint));
    }
    if (b.icon != GUIIcon::None) Icon(r, b, tint);
}

// ---------------------------------------------------------------- icons

namespace {

std::vector<Vec2> Circle(Vec2 c, float radius) {
    // The radius is in pixels, already scaled: 20 gives 16 points. The first point is not repeated
    // at the end, because FillFan and a closed Stroke join the ends themselves.
    int n = std::clamp(static_cast<int>(radius * 0.8f), 12, 64);
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(n) * 2 * kPi;
        out.push_back(c + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    return out;
}

// Starts at the top, as y points down, and alternates tips and notches, so 5 tips give 10 points.
std::vector<Vec2> StarPoints(int points, float outer, float inner) {
    std::vector<Vec2> out;
    for (int i = 0; i < points * 2; ++i) {
        float a = -kPi * 0.5f + static_cast<float>(i) * kPi / static_cast<float>(points);
        float r = i % 2 ? inner : outer;
        out.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    return out;
}

std::vector<Vec2> HeartPoints() {
    std::vector<Vec2> out;
    for (int i = 0; i < 48; ++i) {
        float t = static_cast<float>(i) / 48.0f * 2 * kPi;
        float s = std::sin(t);
        float x = 16 * s * s * s;
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // Dividing by 17 brings the curve into the unit square and the minus turns it upright for
        // y down. The shift of 0.15 balances it: the lower tip is at 17 / 17 - 0.15 = 0.85, and
        // the lobes rise about as far above zero.
        out.push_back({x / 17.0f, -y / 17.0f - 0.15f});
    }
    return out;
}

}  // namespace

// Icons are drawn in a square of side `iconScale` × the smaller side, in coordinates from −1
// to 1 with y down.
void DrawList::Icon(const Rect& r, const GUIBackground& b, const Color& tint) {
    // Half the side of the icon's square, and so the pixels in one icon unit. A 100 by 50 box with
    // an icon scale of 0.8 gives 20.
    float k = std::min(r.width, r.height) * b.iconScale * 0.5f;
    if (k <= 0) return;
    Vec2 c = r.center() + Vec2(b.iconOffset.x * r.width, b.iconOffset.y * r.height);
    auto P = [&](float x, float y) { return c + Vec2(x, y) * k; };
    // Scales first and moves after, so the offset is in icon units and is not affected by the
    // scale.
    auto map = [&](std::vector<Vec2> pts, Vec2 offset = {0, 0}, float scale = 1) {
        for (auto& p : pts) p = P(p.x * scale + offset.x, p.y * scale + offset.y);
        return pts;
    };
    uint32_t col = PackColor(b.iconColor * tint);
    bool hasAccent = b.iconAccent.a > 0;
    // Without an accent colour of its own, an icon takes a darker shade of its main colour, so
    // inner details remain visible against it.
    uint32_t accent = PackColor((hasAccent ? b.iconAccent : Scaled(b.iconColor, 0.55f)) * tint);
    // Lines grow with the icon but not below 1.5 pixels, a floor that holds until k passes 12.5.
    float line = std::max(1.5f, 0.12f * k);
    auto poly = [&](std::initializer_list<Vec2> pts, uint32_t color) {
        // Fans out from the mean of the corners, which lies inside any convex shape; a dented one
        // could need a centre chosen by hand.
        std::vector<Vec2> v = map(pts);
        Vec2 centre{0, 0};
        for (auto& p : v) centre += p;
        centre /= static_cast<float>(v.size());
        FillFan(centre, v, color);
    };
    auto disc = [&](float x, float y, float radius, uint32_t color) { FillFan(P(x, y), Circle(P(x, y), radius * k), color); };
    auto ring = [&](float x, float y, float radius, float width, uint32_t color) {
        Stroke(Circle(P(x, y), radius * k), true, width, color);
    };
    auto lines = [&](std::initializer_list<Vec2> pts, float width, uint32_t color) {
        Stroke(map(pts), false, width, color);
    };
    auto ribbon = [&] {
        if (hasAccent) poly({{-0.38f, -1}, {0.38f, -1}, {0.26f, -0.25f}, {-0.26f, -0.25f}}, accent);
    };
    // Drawn pointing down, then turned: 0 up, 1 down, 2 left, 3 right.
    auto arrow = [&](int dir) {
        auto R = [&](float x, float y) -> Vec2 {
            switch (dir) {
                case 0: return {x, -y};
                case 1: return {x, y};
                case 2: return {-y, x};
                default: return {y, x};
            }
        };
        std::vector<Vec2> head{R(-0.85f, 0.0f), R(0.85f, 0.0f), R(0.0f, 0.9f)};
        // The shaft ends at 0.02, just past the head's base at 0, because two soft edges that
        // merely touched would leave a faint seam.
        std::vector<Vec2> shaft{R(-0.32f, -0.9f), R(0.32f, -0.9f), R(0.32f, 0.02f), R(-0.32f, 0.02f)};
        Vec2 hc = R(0, 0.3f), sc = R(0, -0.44f);
        FillFan(P(hc.x, hc.y), map(head), col);
        FillFan(P(sc.x, sc.y), map(shaft), col);
    };

    switch (b.icon) {
        case GUIIcon::None: break;
        case GUIIcon::Heart: FillFan(P(0, 0.05f), map(HeartPoints()), col); break;
        case GUIIcon::Brain: {
            std::vector<Vec2> out;
            for (int i = 0; i < 64; ++i) {
                float a = static_cast<float>(i) / 64.0f * 2 * kPi;
                // Nine waves round the edge move the radius between 0.81 and 0.95, and the height
                // is then squeezed to 0.78 of the width.
                float rr = 0.88f + 0.07f * std::sin(9 * a);
                out.push_back({std::cos(a) * rr, std::sin(a) * rr * 0.78f});
            }
            FillFan(c, map(out), col);
            lines({{0, -0.68f}, {0, 0.68f}}, line, accent);
            for (float side : {-1.0f, 1.0f}) {
                lines({{side * 0.18f, -0.45f}, {side * 0.45f, -0.3f}, {side * 0.3f, -0.05f}, {side * 0.62f, 0.1f}}, line * 0.8f, accent);
                lines({{side * 0.2f, 0.25f}, {side * 0.45f, 0.45f}, {side * 0.7f, 0.3f}}, line * 0.8f, accent);
            }
            break;
        }
        case GUIIcon::Gear: {
            std::vector<Vec2> out;
            const int teeth = 8;
            float step = 2 * kPi / teeth;
            for (int t = 0; t < teeth; ++t) {
                float a = static_cast<float>(t) * step;
                // Four points per tooth: up from the root at 0.74 to the tip at 1 and down again,
                // with angles as shares of the 45 degrees between teeth. The next tooth's first
                // point closes the gap along the root.
                for (auto [da, rr] : {std::pair{-0.32f, 0.74f}, {-0.17f, 1.0f}, {0.17f, 1.0f}, {0.32f, 0.74f}})
                    out.push_back({std::cos(a + da * step) * rr, std::sin(a + da * step) * rr});
            }
            FillFan(c, map(out), col);
            if (hasAccent) disc(0, 0, 0.34f, accent);
            break;
        }
        case GUIIcon::Crosshair:
            ring(0, 0, 0.62f, line, col);
            lines({{0, -1}, {0, -0.3f}}, line, col);
            lines({{0, 0.3f}, {0, 1}}, line, col);
            lines({{-1, 0}, {-0.3f, 0}}, line, col);
            lines({{0.3f, 0}, {1, 0}}, line, col);
            disc(0, 0, 0.07f, col);
            break;
        case GUIIcon::ArrowUp: arrow(0); break;
        case GUIIcon::ArrowDown: arrow(1); break;
        case GUIIcon::ArrowLeft: arrow(2); break;
        case GUIIcon::ArrowRight: arrow(3); break;
        case GUIIcon::Pause:
            poly({{-0.65f, -0.8f}, {-0.2f, -0.8f}, {-0.2f, 0.8f}, {-0.65f, 0.8f}}, col);
            poly({{0.2f, -0.8f}, {0.65f, -0.8f}, {0.65f, 0.8f}, {0.2f, 0.8f}}, col);
            break;
        case GUIIcon::Play: poly({{-0.6f, -0.85f}, {0.85f, 0}, {-0.6f, 0.85f}}, col); break;
        case GUIIcon::Close:
            lines({{-0.7f, -0.7f}, {0.7f, 0.7f}}, line * 1.8f, col);
            lines({{0.7f, -0.7f}, {-0.7f, 0.7f}}, line * 1.8f, col);
            break;
        case GUIIcon::Cartridge: {
            std::vector<Vec2> out{{-0.32f, 0.95f}, {0.32f, 0.95f}, {0.32f, -0.2f}};
            // The curved nose leaves out both ends of each arc, since the shoulders and the tip at
            // -0.2 - 0.7 = -0.9 are added on their own; repeated points would have no edge
            // direction.
            for (int i = 1; i < 8; ++i) {
                float a = static_cast<float>(i) / 8.0f * kPi * 0.5f;
                out.push_back({0.32f * std::cos(a), -0.2f - 0.7f * std::sin(a)});
            }
            out.push_back({0, -0.9f});
            for (int i = 7; i >= 1; --i) {
                float a = static_cast<float>(i) / 8.0f * kPi * 0.5f;
                out.push_back({-0.32f * std::cos(a), -0.2f - 0.7f * std::sin(a)});
            }
            out.push_back({-0.32f, -0.2f});
            FillFan(P(0, 0.2f), map(out), col);
            lines({{-0.32f, 0.55f}, {0.32f, 0.55f}}, line, accent);
            break;
        }
        case GUIIcon::RingCross:
            ring(0, 0, 0.8f, line, col);
            lines({{0, -1}, {0, 1}}, line * 0.7f, col);
            lines({{-1, 0}, {1, 0}}, line * 0.7f, col);
            break;
        case GUIIcon::ChevronDownBar:
            lines({{-0.7f, -0.6f}, {0, 0.1f}, {0.7f, -0.6f}}, line * 1.6f, col);
            poly({{-0.85f, 0.55f}, {0.85f, 0.55f}, {0.85f, 0.8f}, {-0.85f, 0.8f}}, col);
            break;
        case GUIIcon::ChevronUpBar:
            lines({{-0.7f, 0.2f}, {0, -0.5f}, {0.7f, 0.2f}}, line * 1.6f, col);
            poly({{-0.85f, 0.55f}, {0.85f, 0.55f}, {0.85f, 0.8f}, {-0.85f, 0.8f}}, col);
            break;
        case GUIIcon::SpeechBubble: {
            // RoundedRectOutline works in pixels, so this rectangle is scaled here and does not go
            // through map.
            Rect bubble{c.x - 0.9f * k, c.y - 0.75f * k, 1.8f * k, 1.25f * k};
            FillFan(bubble.center(), RoundedRectOutline(bubble, 0.35f * k), col);
            // The tail starts at 0.4, inside the bubble that ends at 0.5, so no seam shows between
            // them.
            poly({{-0.45f, 0.4f}, {0.0f, 0.4f}, {-0.65f, 0.92f}}, col);
            for (float x : {-0.45f, 0.0f, 0.45f}) disc(x, -0.12f, 0.11f, accent);
            break;
        }
        case GUIIcon::Trolley:
            lines({{-1, -0.7f}, {-0.72f, -0.7f}, {-0.45f, 0.3f}, {0.62f, 0.3f}}, line, col);
            poly({{-0.62f, -0.42f}, {0.88f, -0.42f}, {0.66f, 0.22f}, {-0.45f, 0.22f}}, col);
            disc(-0.3f, 0.62f, 0.15f, col);
            disc(0.48f, 0.62f, 0.15f, col);
            break;
        case GUIIcon::Star: FillFan(c, map(StarPoints(5, 1, 0.45f), {0, 0.05f}), col); break;
        case GUIIcon::RibbonStar:
            ribbon();
            disc(0, 0.38f, 0.6f, accent);
            // The star's tips reach 0.55 from its centre, which keeps them on the disc of radius
            // 0.6 behind it.
            FillFan(P(0, 0.4f), map(StarPoints(5, 1, 0.45f), {0, 0.4f}, 0.55f), col);
            break;
        case GUIIcon::RibbonCross:
            ribbon();
            poly({{-0.16f, -0.22f}, {0.16f, -0.22f}, {0.16f, 0.98f}, {-0.16f, 0.98f}}, col);
            poly({{-0.6f, 0.22f}, {0.6f, 0.22f}, {0.6f, 0.54f}, {-0.6f, 0.54f}}, col);
            disc(0, 0.38f, 0.24f, col);
            break;
        case GUIIcon::RibbonDisc:
            ribbon();
            disc(0, 0.38f, 0.6f, col);
            ring(0, 0.38f, 0.44f, line * 0.8f, accent);
            break;
        case GUIIcon::RibbonShield:
            ribbon();
            poly({{-0.55f, -0.22f}, {0.55f, -0.22f}, {0.55f, 0.35f}, {0, 0.98f}, {-0.55f, 0.35f}}, col);
            lines({{0, -0.1f}, {0, 0.75f}}, line, accent);
            break;
        case GUIIcon::RibbonHeart:
            ribbon();
            FillFan(P(0, 0.42f), map(HeartPoints(), {0, 0.42f}, 0.6f), col);
            break;
        case GUIIcon::RibbonWreath:
            ribbon();
            for (int i = 0; i < 10; ++i) {
                float a = static_cast<float>(i) / 10.0f * 2 * kPi;
                // Ten small discs on a circle of 0.46 sit about 0.28 apart, slightly more than
                // their width of 0.26, so they stay separate leaves.
                disc(std::cos(a) * 0.46f, 0.38f + std::sin(a) * 0.46f, 0.13f, col);
            }
            FillFan(P(0, 0.38f), map(StarPoints(5, 1, 0.45f), {0, 0.38f}, 0.25f), accent);
            break;
    }
}

// ---------------------------------------------------------------- text and images

void DrawList::Text(const Rect& content, std::string_view text, const GUIStyle& style, const Color& color,
                    TextRuns& runs) {
    // Without a face for this style, or with invisible text, nothing is added, not even a command.
    const FontFace* face = FontFace::Get(style.fontStyle);
    if (!face || color.a <= 0) return;
    int px = style.effectiveFontSize();
    // Glyphs this big would not fit the atlas anyway; refuse before rasterising them.
    if (px > 1024) return;
    // A wrap width of 0 means the text does not wrap. The run brings both the line layout and the
    // glyph quads, so the loops below only place them.
    const TextRuns::Run& run = runs.WithGlyphs(*face, text, px, style.fontStyle, style.wordWrap ? content.width : 0);
    const TextLayout& layout = run.layout;
    int a = static_cast<int>(style.alignment);
    // Relies on the order of TextAnchor, three columns to a row: LowerCenter is 7, giving row 2
    // and column 1. Reordering the enum would move text about.
    int row = a / 3, column = a % 3;
    // Text taller than its rectangle is not clipped here; when centred it sticks out equally above
    // and below.
    float y0 = row == 0 ? content.y : row == 1 ? content.y + (content.height - layout.height) * 0.5f
                                                : content.yMax() - layout.height;
    uint32_t packed = PackColor(color);
    Use(GuiDrawCommand::Source::Glyphs, nullptr);
    for (size_t li = 0; li < layout.lines.size(); ++li) {
        const TextLine& line = layout.lines[li];
        float x = column == 0 ? content.x : column == 1 ? content.x + (content.width - line.width) * 0.5f
                                                         : content.xMax() - line.width;
        // Whole pixels keep the glyphs as crisp as they were rasterised.
        float pen = std::round(x);
        float baseline = std::round(y0 + static_cast<float>(li) * layout.lineHeight + layout.ascent);
        // The starts hold one more entry than there are lines, so the last line also finds its
        // end.
        for (uint32_t k = run.lineStart[li]; k < run.lineStart[li + 1]; ++k) {
            const TextRuns::Glyph& glyph = run.glyphs[k];
            if (const GlyphAtlas::Glyph* g = &glyph.quad; g->visible) {
                // The rounded position is used only for drawing, while the pen keeps its fraction.
                // With advances of 7.4 the glyphs land at 0, 7, 15 and 22, so rounding errors do
                // not add up along the line.
                float gx = std::round(pen);
                uint32_t v0 = Vertex({gx + g->x0, baseline + g->y0}, {g->u0, g->v0}, packed);
                uint32_t v1 = Vertex({gx + g->x1, baseline + g->y0}, {g->u1, g->v0}, packed);
                uint32_t v2 = Vertex({gx + g->x1, baseline + g->y1}, {g->u1, g->v1}, packed);
                uint32_t v3 = Vertex({gx + g->x0, baseline + g->y1}, {g->u0, g->v1}, packed);
                Tri(v0, v1, v2);
                Tri(v0, v2, v3);
            }
            // Also runs for glyphs without a visible quad, such as spaces, which would otherwise
            // take no room.
            pen += glyph.advance;
        }
    }
}

void DrawList::Image(const Rect& r, const GUITexture& texture, const Color& tint) {
    // The command refers to the texture itself, so images of different textures cannot share one.
    // Texture coordinates start at the top left, matching pixel rows stored from the top, and the
    // image is stretched to fill the rectangle whatever its proportions.
    Use(GuiDrawCommand::Source::Texture, &texture);
    uint32_t c = PackColor(tint);
    uint32_t a = Vertex({r.x, r.y}, {0, 0}, c), b = Vertex({r.xMax(), r.y}, {1, 0}, c);
    uint32_t d = Vertex({r.xMax(), r.yMax()}, {1, 1}, c), e = Vertex({r.x, r.yMax()}, {0, 1}, c);
    Tri(a, b, d);
    Tri(a, d, e);
}

}  // namespace engine
