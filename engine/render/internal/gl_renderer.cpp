#include "engine/render/internal/gl_renderer.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/thread_clock.h"
#include "engine/platform/internal/gl.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/lod_group.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/particle_system.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/quality_settings.h"
#include "engine/render/scene_environment.h"
#include "engine/render/screen_overlay.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/water.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>

namespace engine {

namespace {

// ---------------------------------------------------------------- shaders
// Common subset of GLSL 330 core and GLSL ES 300: explicit float literals, layout locations
// on inputs and outputs, no implicit int-to-float conversions.

// Fog from the eye-to-point vector, which (unlike its length) interpolates exactly across a
// triangle: the pixels pay one dot product and one exponential.
const char* kFog = R"(
float FogKeep(vec3 fromEye, float density) {
    return exp(-dot(fromEye, fromEye) * density * density);
}
)";

// Lighting is diffuse only, so it is worked out per vertex and folded into the colour: flat
// faces (most of the scenery) get exactly what per-pixel lighting gave, round ones the same
// to the eye at their 16 segments. The pixels sample the pattern, tint it and fog it.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormal;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iParams;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
out vec3 vFromEye;
out vec2 vUv;
out vec4 vTint;
flat out float vKeep;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vFromEye = w.xyz - uCamPos;
    vUv = aUv * iParams.xy;
    vec3 light = vec3(1.0);
    if (iParams.w < 0.5) light = uAmbient + uSunColor * max(dot(normalize(iNormal * aNormal), uSunDir), 0.0);
    vTint = vec4(iColor.rgb * light, iColor.a);
    vKeep = iParams.z;
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFragment = R"(
in vec3 vFromEye;
in vec2 vUv;
in vec4 vTint;
flat in float vKeep;
uniform sampler2D uTex;
uniform vec3 uFogColor;
uniform float uFogDensity;
layout(location = 0) out vec4 oColor;
#ifdef LOD_FADE
float Bayer(vec2 p) {
    const float m[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                  3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    ivec2 i = ivec2(mod(p, 4.0));
    return (m[i.x + i.y * 4] + 0.5) / 16.0;
}
#endif
void main() {
#ifdef LOD_FADE
    if (vKeep < 0.999) {
        // LOD cross-fade: the entry fading out keeps the low thresholds, the one fading in
        // the high ones, so together they cover every pixel once.
        float b = Bayer(gl_FragCoord.xy);
        if (vKeep >= 0.0 ? b >= vKeep : b < 1.0 + vKeep) discard;
    }
#endif
    vec4 c = texture(uTex, vUv) * vTint;
    oColor = vec4(mix(uFogColor, c.rgb, FogKeep(vFromEye, uFogDensity)), c.a);
}
)";

const char* kFullScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The sky is a dome of directions round the eye, on the far plane, drawn after the opaque
// meshes with the depth test on, so that its shading runs only on the pixels nothing covers.
// Each pixel takes its direction from the dome (exact: the facets are flat, and where a ray
// crosses one is that pixel's direction). What depends only on the direction's height (the
// gradient from horizon to zenith and the horizon's fog) is one fetch from a table by height
// (SkyTable), so the dome can be a few large triangles: a software renderer shades a block on
// a triangle's edge once for every triangle touching it.
const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPos;  // a direction, on the unit sphere
uniform mat4 uViewProj;
out vec3 vDir;
void main() {
    vDir = aPos;
    // A direction (w 0) has no position: the camera's translation drops out, and z = w puts
    // it on the far plane.
    gl_Position = (uViewProj * vec4(aPos, 0.0)).xyww;
}
)";

const char* kSkyFragment = R"(
in vec3 vDir;
uniform sampler2D uHeightTable;  // by height: the gradient's colour, and in alpha what the fog leaves
uniform vec3 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec2 uSunDisc;  // cosines of the disc's outer and inner radius
uniform vec3 uCloudColor;
uniform float uCloudCover;
uniform float uCloudHeight;
uniform float uCloudScale;
uniform vec2 uCloudSpeed;
uniform float uTime;
uniform sampler2D uNoise;
layout(location = 0) out vec4 oColor;
void main() {
    vec3 dir = normalize(vDir);
    vec4 base = texture(uHeightTable, vec2(dir.y * 0.5 + 0.5, 0.5));
    vec3 c = base.rgb;
    float s = dot(dir, uSunDir);
    float disc = smoothstep(uSunDisc.x, uSunDisc.y, s);
    float glow = max(s, 0.0);
    glow *= glow, glow *= glow, glow *= glow, glow *= glow;
    c += uSunColor * glow * 0.25;
#ifdef CLOUDS
    float cloudKeep = smoothstep(0.01, 0.2, dir.y);
    if (cloudKeep > 0.0) {
        // The length of vDir does not matter here: only its slope.
        vec2 at = vDir.xz / max(vDir.y, 0.005) * uCloudHeight;
        vec2 uv = (at + uCloudSpeed * uTime) * uCloudScale;
        // Both octaves in one fetch: the texture holds the fine one, at three times the
        // frequency, beside the coarse one.
        vec4 t = texture(uNoise, uv);
        float n = t.r * 0.65 + t.b * 0.35;
        float cover = smoothstep(1.0 - uCloudCover - 0.15, 1.0 - uCloudCover + 0.2, n) * cloudKeep;
        disc *= 1.0 - cover;
        c = mix(c, uCloudColor * (0.75 + 0.35 * n), cover);
    }
#endif
    c = mix(c, uSunColor * 1.2, disc);
    oColor = vec4(mix(uFogColor, c, base.a), 1.0);
}
)";

// The water's grid follows the camera, fine near it and coarse far away (Water::GridPoint
// says how; this is the same sum). A wave fades out where the cells grow past a third of its
// length, and is gone at half, before the grid would alias it: far off the fog and a flat,
// sky-tinted surface stand in for the waves.
// The colour (diffuse light, the sky's reflection by Fresnel, foam on the crests) changes
// slowly across a cell and is worked out per vertex; the sun's glint is sharp and stays per
// pixel.
const char* kWaterVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform vec2 uCentre;
uniform vec2 uBelow;
uniform vec2 uAbove;
uniform float uCells;
uniform float uSpread;
uniform float uSpreadNorm;
uniform float uWidthScale;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSky;
uniform vec4 uColor;
uniform vec4 uFoam;
uniform float uTime;
uniform float uHeight;
uniform float uLength;
uniform float uSpeed;
out vec3 vFromEye;
out vec3 vNormal;
out vec4 vBase;   // colour before the glint, and opacity
out float vGlint; // how much of the glint shows (none under foam)
void main() {
    vec2 t = clamp(aPos.xz + 0.5, 0.0, 1.0);
    vec2 split = uBelow / max(uBelow + uAbove, vec2(1e-6));
    vec2 neg = vec2(lessThan(t, split));
    vec2 side = mix(uAbove, uBelow, neg);
    vec2 share = max(mix(1.0 - split, split, neg), vec2(1e-6));
    vec2 e = exp(uSpread * (abs(t - split) / share));
    vec2 off = side * (e - 1.0) * uSpreadNorm;
    vec2 at = uCentre + mix(off, -off, neg);
    vec2 width = side * uSpread * e * uSpreadNorm / share / uCells;
    float cell = max(width.x, width.y) * uWidthScale;
    vec4 w = uModel * vec4(at.x, 0.0, at.y, 1.0);
    float L = max(uLength, 0.01);
    float k = 6.2831853 / L;
    vec2 d1 = vec2(0.8, 0.6);
    vec2 d2 = vec2(-0.38, 0.925);
    vec2 d3 = vec2(0.95, -0.31);
    float k1 = k, k2 = k * 1.7, k3 = k * 2.9;
    float a1 = uHeight * (1.0 - smoothstep(L / 3.0, L / 2.0, cell));
    float a2 = uHeight * 0.6 * (1.0 - smoothstep(L / 5.1, L / 3.4, cell));
    float a3 = uHeight * 0.3 * (1.0 - smoothstep(L / 8.7, L / 5.8, cell));
    float p1 = (dot(d1, w.xz) - uSpeed * uTime) * k1;
    float p2 = (dot(d2, w.xz) - uSpeed * 0.8 * uTime) * k2;
    float p3 = (dot(d3, w.xz) - uSpeed * 1.3 * uTime) * k3;
    float h = a1 * sin(p1) + a2 * sin(p2) + a3 * sin(p3);
    vec2 g = d1 * (a1 * k1 * cos(p1)) + d2 * (a2 * k2 * cos(p2)) + d3 * (a3 * k3 * cos(p3));
    w.y += h;
    vFromEye = w.xyz - uCamPos;
    vec3 n = normalize(vec3(-g.x, 1.0, -g.y));
    vec3 v = normalize(-vFromEye);
    if (v.y < 0.0) n = -n;
    vNormal = n;
    float fres = 1.0 - clamp(abs(dot(n, v)), 0.0, 1.0);
    fres = fres * fres * fres;
    vec3 c = uColor.rgb * (uAmbient + uSunColor * max(dot(n, uSunDir), 0.0) * 0.6);
    c = mix(c, uSky, fres * 0.7);
    float foam = smoothstep(0.55, 0.95, h / max(uHeight * 1.9, 0.001)) * uFoam.a * 0.5;
    vBase = vec4(mix(c, uFoam.rgb, foam), mix(uColor.a, 1.0, fres));
    vGlint = 0.6 * (1.0 - foam);
    gl_Position = uViewProj * w;
}
)";

const char* kWaterFragment = R"(
in vec3 vFromEye;
in vec3 vNormal;
in vec4 vBase;
in float vGlint;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uFogColor;
uniform float uFogDensity;
layout(location = 0) out vec4 oColor;
void main() {
    vec3 h = uSunDir - vFromEye * inversesqrt(dot(vFromEye, vFromEye));
    // The cosine between the normal and the half vector with one square root for both
    // lengths. Its power of 80 as x^64 · x^16, by squaring: a software renderer's pow is an
    // exp2 and a log2, each a long polynomial.
    float x = max(dot(vNormal, h), 0.0) * inversesqrt(dot(vNormal, vNormal) * dot(h, h));
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8, x32 = x16 * x16;
    vec3 c = vBase.rgb + uSunColor * (x32 * x32 * x16 * vGlint);
    oColor = vec4(mix(uFogColor, c, FogKeep(vFromEye, uFogDensity)), vBase.a);
}
)";

const char* kBillboardVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 iCenter;
layout(location = 2) in vec3 iAxisX;
layout(location = 3) in vec3 iAxisY;
layout(location = 4) in vec4 iColor;
layout(location = 5) in vec4 iUv;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform float uFogDensity;
uniform vec3 uFogColor;
uniform float uAdditive;
out vec2 vUv;
out vec4 vColor;
out vec3 vFogAdd;
void main() {
    vec3 w = iCenter + iAxisX * aCorner.x + iAxisY * aCorner.y;
    // A sprite is small against its distance: fog at its corners is fog across it. The fog's
    // mix, fog + (texel * colour - fog) * keep, is folded into a factor and a term per vertex;
    // an additive sprite only fades.
    float keep = FogKeep(w - uCamPos, uFogDensity);
    vUv = vec2(mix(iUv.x, iUv.z, aCorner.x + 0.5), mix(iUv.w, iUv.y, aCorner.y + 0.5));
    vColor = vec4(iColor.rgb * keep, iColor.a);
    vFogAdd = uAdditive > 0.5 ? vec3(0.0) : uFogColor * (1.0 - keep);
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* kBillboardFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vFogAdd;
uniform sampler2D uTex;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    if (c.a < 0.004) discard;
    oColor = vec4(c.rgb + vFogAdd, c.a);
}
)";

const char* kOverlayFragment = R"(
in vec2 vUv;
uniform vec4 uColor;
uniform float uStrength;
uniform int uShape;
uniform int uBlend;
layout(location = 0) out vec4 oColor;
void main() {
    float amount = uStrength;
    if (uShape == 1) {
        vec2 d = (vUv - 0.5) * 2.0;
        float r = length(d) / 1.41421356;
        amount = uStrength * r * r * 1.5;
    }
    amount = clamp(amount, 0.0, 1.0);
    if (uBlend == 2) oColor = vec4(mix(vec3(1.0), uColor.rgb, amount), 1.0);
    else oColor = vec4(uColor.rgb, amount);
}
)";

// ---------------------------------------------------------------- instances

constexpr int kMeshInstanceFloats = 33;  // model 16, normal matrix 9, colour 4, params 4
constexpr int kBillboardFloats = 17;     // centre 3, axis x 3, axis y 3, colour 4, uv rect 4
// The least share of particles thinning keeps (RenderSystem::SetParticleFillBudget). Smoke
// columns seen from nearby cover the view many times over with faint layers, and on a
// software renderer every layer is a pass of blended pixels.
constexpr float kParticleKeepAtLeast = 0.5f;

struct MeshItem {
    std::shared_ptr<const Mesh> mesh;
    int texture = 0;
    float distance = 0;
    float data[kMeshInstanceFloats];
};

struct BillboardItem {
    unsigned texture = 0;
    bool additive = false;
    float distance = 0;
    float fill = 0;   // the pixels it covers, about
    float key = -1;   // a particle's own number in [0, 1) for thinning; sprites are never thinned
    float data[kBillboardFloats];
};

// A number in [0, 1) that stays with a particle all its life (made from values drawn at its
// birth), so that thinning keeps the same particles frame after frame.
float ParticleKey(const ParticleSystem::Particle& p) {
    uint32_t a = 0, b = 0;
    std::memcpy(&a, &p.lifetime, 4);
    std::memcpy(&b, &p.rotationSpeed, 4);
    uint32_t h = a * 0x9E3779B1u ^ (b * 0x85EBCA77u + 0x165667B1u);
    h ^= h >> 15, h *= 0x2C1B3C6Du, h ^= h >> 12;
    return static_cast<float>(h & 0xFFFFFFu) / 16777216.0f;
}

// Keeps the particles' fill within `budgetScreens` screens: past it, the same share of
// every effect's particles is left out (by their keys, so the same ones frame after frame),
// at most half of them, and the rest are made more opaque by that share (alpha / share, at
// most 1): the smoke then darkens the picture about as much as before, with fewer layers of
// blended pixels.
void ThinParticles(std::vector<BillboardItem>& items, float viewPixels, float budgetScreens, RenderSystem::Stats& stats) {
    double fill = 0;
    for (const BillboardItem& b : items)
        if (b.key >= 0) fill += b.fill;
    stats.particleFill = static_cast<float>(fill / viewPixels);
    double budget = static_cast<double>(budgetScreens) * viewPixels;
    if (fill <= budget) return;
    float keep = std::max(static_cast<float>(budget / fill), kParticleKeepAtLeast);
    // Particles whose keys lie just under the cut fade with their distance to it, so that one
    // crossing it as the fill changes fades out (or in) instead of blinking; the rest are
    // denser by the share that is left on average.
    constexpr float kFade = 0.1f;
    std::erase_if(items, [&](const BillboardItem& b) {
        bool out = b.key >= keep;
        stats.particlesThinned += out;
        return out;
    });
    const float kept = keep - kFade * 0.5f;
    for (BillboardItem& b : items) {
        if (b.key < 0) continue;
        float& a = b.data[12];
        a = std::min(1.0f, a * Clamp01((keep - b.key) / kFade) / kept);
    }
}

// The height below which the sky has no clouds.
constexpr float kCloudless = 0.01f;

// The sky's dome: rings of directions by their height (the sine of the elevation), each of
// `around` points. The pixels work out all the shading from their own direction, so the rings
// are only few: one at kCloudless, where the build with clouds takes over, and the rest far
// from the horizon, where the view's blocks would otherwise be shaded once per triangle. The
// triangles run from the nadir up; the first `cloudless` indices lie below kCloudless.
void SkyDome(int around, std::vector<Vec3>& points, std::vector<uint32_t>& indices, int& cloudless) {
    const float heights[] = {-1.0f, -0.6f, kCloudless, 0.6f, 1.0f};
    const int rings = static_cast<int>(std::size(heights));
    for (float y : heights) {
        float r = std::sqrt(std::max(0.0f, 1 - y * y));
        for (int i = 0; i < around; ++i) {
            float a = static_cast<float>(i) * 360.0f * kDeg2Rad / static_cast<float>(around);
            points.push_back({r * std::cos(a), y, r * std::sin(a)});
        }
    }
    cloudless = 0;
    for (int ring = 0; ring + 1 < rings; ++ring) {
        if (heights[ring + 1] <= kCloudless) cloudless = static_cast<int>(indices.size()) + around * 6;
        for (int i = 0; i < around; ++i) {
            auto at = [&](int rr, int k) { return static_cast<uint32_t>(rr * around + (k % around)); };
            indices.insert(indices.end(), {at(ring, i), at(ring + 1, i), at(ring + 1, i + 1)});
            indices.insert(indices.end(), {at(ring, i), at(ring + 1, i + 1), at(ring, i + 1)});
        }
    }
}

// The sky's colour by height, before the sun and the clouds: the gradient from the horizon's
// colour to the zenith's in rgb, and in alpha how much of it the horizon's fog leaves (the
// fog's colour makes up the rest). Texel i holds height (i + 0.5) / (size / 2) - 1.
std::vector<uint8_t> SkyTable(int size, Vec3 sky, Vec3 horizon, bool fog) {
    std::vector<uint8_t> texels(static_cast<size_t>(size) * 4);
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int i = 0; i < size; ++i) {
        float y = (static_cast<float>(i) + 0.5f) / (static_cast<float>(size) * 0.5f) - 1.0f;
        Vec3 c = glm::mix(horizon, sky, std::pow(std::clamp(y, 0.0f, 1.0f), 0.6f));
        float t = std::clamp((y + 0.02f) / 0.27f, 0.0f, 1.0f);
        float keep = fog ? t * t * (3.0f - 2.0f * t) : 1.0f;
        uint8_t* o = &texels[static_cast<size_t>(i) * 4];
        o[0] = byte(c.r), o[1] = byte(c.g), o[2] = byte(c.b), o[3] = byte(keep);
    }
    return texels;
}

void PutMat4(float* out, const Mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c * 4 + r] = m[c][r];
}

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// The environment's values, or the defaults when the scene has none.
struct Environment {
    Vec3 ambient, fogColor, sky, horizon, cloudColor;
    float fogDensity, sunSize, cloudCover, cloudHeight, cloudScale;
    Vec2 cloudSpeed;
    bool fog, clouds;

    explicit Environment(const SceneEnvironment& e)
        : ambient(Rgb(e.ambientLight)), fogColor(Rgb(e.fogColor)), sky(Rgb(e.skyColor)),
          horizon(Rgb(e.horizonColor)), cloudColor(Rgb(e.cloudColor)), fogDensity(e.fogDensity),
          sunSize(e.sunSize), cloudCover(e.cloudCover), cloudHeight(e.cloudHeight),
          cloudScale(e.cloudScale), cloudSpeed(e.cloudSpeed), fog(e.fog), clouds(e.clouds) {}
};

const SceneEnvironment& DefaultEnvironment() {
    static const SceneEnvironment defaults;
    return defaults;
}

// Uploads a mip chain (MipChain), every level given, so the driver makes none.
unsigned UploadImage(const std::vector<TextureImage>& levels, bool repeat) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t i = 0; i < levels.size(); ++i)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, levels[i].width, levels[i].height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, levels[i].rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // One mip level per sample: on a software renderer a trilinear fetch costs twice as much,
    // and these soft patterns show no seams between levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    return tex;
}

// Adds the time of one pass to `ms`, and the calling thread's processor time in it to `cpuMs`,
// when pass timing is on: waits for the work queued before it and after it, so that a software
// renderer's deferred drawing is counted where it belongs. The processor time is what the pass
// costs the thread that records it (on llvmpipe the vertex work and the binning).
class PassTimer {
public:
    PassTimer(bool on, float& ms, float& cpuMs) : on_(on), ms_(ms), cpuMs_(cpuMs) {
        if (on_) glFinish(), start_ = SDL_GetPerformanceCounter(), cpuStart_ = ThreadCpuMs();
    }
    ~PassTimer() {
        if (!on_) return;
        glFinish();
        ms_ += static_cast<float>(static_cast<double>(SDL_GetPerformanceCounter() - start_) * 1000.0 /
                                  static_cast<double>(SDL_GetPerformanceFrequency()));
        cpuMs_ += static_cast<float>(ThreadCpuMs() - cpuStart_);
    }
    PassTimer(const PassTimer&) = delete;
    PassTimer& operator=(const PassTimer&) = delete;

private:
    bool on_;
    float& ms_;
    float& cpuMs_;
    Uint64 start_ = 0;
    double cpuStart_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- set-up

struct GLRenderer::Frame {
    const RenderSystem* rs = nullptr;
    const Camera* cam = nullptr;
    Mat4 viewProj{1};
    Camera::Frustum frustum;
    Vec3 eye{0}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    Vec3 sunDir{0, 1, 0}, sunColor{1};
    Vec3 fogColor{0};
    float fogDensity = 0;
    float viewWidth = 1, viewHeight = 1;  // pixels
    const Water* underwater = nullptr;
    float time = 0;
    Environment env{DefaultEnvironment()};
    std::unordered_map<const LODGroup*, LODGroup::Selection> lod;

    // How much of a renderer its LOD group lets through: 1 all, 0 none, a positive share
    // for the entry fading out, a negative one for the entry fading in.
    float LodKeep(const Renderer& r) {
        const LODGroup* g = r.lodGroup();
        if (!g || !g->isActiveAndEnabled() || !g->Lists(r)) return 1;
        auto it = lod.find(g);
        if (it == lod.end()) it = lod.emplace(g, g->Select(*cam)).first;
        const LODGroup::Selection& s = it->second;
        bool inShown = g->EntryLists(s.index, r);
        bool inNext = s.fade > 0 && g->EntryLists(s.next, r);
        if (inShown && inNext) return 1;
        if (inShown) return s.fade > 0 ? 1 - s.fade : 1;
        if (inNext) return -s.fade;
        return 0;
    }
};

std::unique_ptr<GLRenderer> GLRenderer::Create(std::string& error) {
    std::unique_ptr<GLRenderer> r(new GLRenderer());
    if (!r->Init(error)) return nullptr;
    return r;
}

bool GLRenderer::Init(std::string& error) {
    gles_ = CurrentContextIsGLES();
    std::string fog = kFog;
    // Two builds of the mesh program: batches with an instance in a LOD cross-fade take the one
    // that dithers. A software renderer runs both sides of a branch, so the other build leaves
    // the dither out of every pixel of every other batch.
    if (!meshShader_.Compile("mesh", kMeshVertex, fog + kMeshFragment, gles_, error) ||
        !fadingMeshShader_.Compile("mesh (cross-fading)", kMeshVertex, "#define LOD_FADE\n" + fog + kMeshFragment, gles_,
                                   error) ||
        !skyShader_.Compile("sky", kSkyVertex, std::string("#define CLOUDS\n") + kSkyFragment, gles_, error) ||
        !clearSkyShader_.Compile("sky (no clouds)", kSkyVertex, kSkyFragment, gles_, error) ||
        !waterShader_.Compile("water", kWaterVertex, fog + kWaterFragment, gles_, error) ||
        !billboardShader_.Compile("billboard", fog + kBillboardVertex, kBillboardFragment, gles_, error) ||
        !overlayShader_.Compile("overlay", kFullScreenVertex, kOverlayFragment, gles_, error))
        return false;

    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &billboardBuffer_);
    glGenVertexArrays(1, &emptyVao_);

    // The billboard quad, corners in [-0.5, 0.5]², as a strip.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer_);
    const GLsizei stride = kBillboardFloats * 4;
    const int sizes[] = {3, 3, 3, 4, 4};
    size_t offset = 0;
    for (int i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(1 + i));
        glVertexAttribPointer(static_cast<GLuint>(1 + i), sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
        glVertexAttribDivisor(static_cast<GLuint>(1 + i), 1);
        offset += static_cast<size_t>(sizes[i]) * 4;
    }
    {
        std::vector<Vec3> points;
        std::vector<uint32_t> indices;
        SkyDome(16, points, indices, skyCloudlessCount_);
        skyIndexCount_ = static_cast<int>(indices.size());
        glGenVertexArrays(1, &skyVao_);
        glGenBuffers(1, &skyVbo_);
        glGenBuffers(1, &skyIbo_);
        glBindVertexArray(skyVao_);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(Vec3)), points.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

GLRenderer::~GLRenderer() {
    for (auto& [mesh, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [kind, tex] : textures_) glDeleteTextures(1, &tex);
    for (auto& [name, tex] : atlases_) glDeleteTextures(1, &tex);
    if (cloudTexture_) glDeleteTextures(1, &cloudTexture_);
    if (skyTable_) glDeleteTextures(1, &skyTable_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &billboardBuffer_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteBuffers(1, &skyVbo_);
    glDeleteBuffers(1, &skyIbo_);
    glDeleteVertexArrays(1, &skyVao_);
}

GLRenderer::GpuMesh& GLRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end() && !it->second.owner.expired()) return it->second;
    if (it != meshes_.end()) {
        // The address was reused by a newer mesh: drop the stale buffers first.
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        meshes_.erase(it);
    }
    GpuMesh g;
    g.owner = mesh;
    g.indexCount = static_cast<int>(mesh->indices.size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * 4), mesh->indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    return meshes_[mesh.get()] = g;
}

void GLRenderer::ReleaseUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void GLRenderer::EnsureTextures(const RenderSystem& rs) {
    if (textureVersion_ == QualitySettings::version() && !textures_.empty()) return;
    textureVersion_ = QualitySettings::version();
    for (auto& [kind, tex] : textures_) glDeleteTextures(1, &tex);
    textures_.clear();
    int size = QualitySettings::current().textureSize;
    std::optional<TextureSet> set = rs.TakeTextureSet(size);
    for (auto& [name, value] : EnumInfo<TextureKind>::entries) {
        auto v = static_cast<size_t>(value);
        textures_[value] = set && v < set->patterns.size()
                               ? UploadImage(set->patterns[v], true)
                               : UploadImage(MipChain(GenerateTexture(static_cast<TextureKind>(value), size)), true);
    }
    if (!cloudTexture_) cloudTexture_ = UploadImage(set ? set->clouds : MipChain(GenerateCloudNoise(128)), true);
    // Atlases do not depend on the quality level: taken from the set once, else made on first use.
    if (set && atlases_.empty())
        for (size_t i = 0; i < AllAtlases().size() && i < set->atlases.size(); ++i)
            atlases_[AllAtlases()[i].name] = UploadImage(set->atlases[i], false);
}

unsigned GLRenderer::AtlasTexture(const std::string& name) {
    auto it = atlases_.find(name);
    if (it != atlases_.end()) return it->second;
    const SpriteAtlas* atlas = FindAtlas(name);
    if (!atlas) return atlases_[name] = 0;
    return atlases_[name] = UploadImage(MipChain(GenerateAtlas(*atlas, 32)), false);
}

// ---------------------------------------------------------------- the frame

void GLRenderer::Scissor(int x, int y, int w, int h) const {
    if (pixels_) glScissor(x, y, w, h);
    else glScissor(0, 0, 0, 0);
}

void GLRenderer::Draw(const RenderSystem& rs, platform::FrameTarget target, RenderSystem::Stats& stats, bool pixels) {
    pixels_ = pixels;
    EnsureTextures(rs);
    ReleaseUnused();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFrontFace(GL_CW);  // see DrawMeshes
    for (Camera* cam : rs.ActiveCameras()) {
        DrawCamera(rs, *cam, target, stats);
        ++stats.cameras;
    }
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (pixels_) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
        Scissor(0, 0, 0, 0);
        for (int blend = 0; blend < 3; ++blend) DrawOverlay({0, 0, 0, 1}, 1, blend, 0);
    }
    for (ScreenOverlay* o : rs.world().FindObjectsOfType<ScreenOverlay>())
        if (o->enabled() && !o->GetComponent<Camera>()) DrawScreenOverlay(*o);
    glDisable(GL_SCISSOR_TEST);
    pixels_ = true;

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GLRenderer::DrawCovered(const RenderSystem& rs, platform::FrameTarget target) {
    // The textures go up now, while nothing shows, rather than on the first frame that does.
    EnsureTextures(rs);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLRenderer::SetFrameUniforms(ShaderProgram& p, const Frame& f) {
    p.Set("uViewProj", f.viewProj);
    p.Set("uCamPos", f.eye);
    p.Set("uSunDir", f.sunDir);
    p.Set("uSunColor", f.sunColor);
    p.Set("uAmbient", f.env.ambient);
    p.Set("uFogColor", f.fogColor);
    p.Set("uFogDensity", f.fogDensity);
}

void GLRenderer::DrawCamera(const RenderSystem& rs, const Camera& cam, platform::FrameTarget target,
                            RenderSystem::Stats& stats) {
    Frame f;
    f.rs = &rs;
    f.cam = &cam;
    f.viewProj = cam.viewProjectionMatrix();
    f.frustum = cam.frustum();
    f.eye = cam.transform().position();
    f.right = cam.transform().right();
    f.up = cam.transform().up();
    f.forward = cam.transform().forward();
    f.time = rs.renderTime();
    if (const SceneEnvironment* e = rs.environment()) f.env = Environment(*e);
    if (!QualitySettings::current().clouds) f.env.clouds = false;
    if (Light* sun = rs.sun()) {
        f.sunDir = -Normalized(sun->direction());
        f.sunColor = Rgb(sun->color) * sun->intensity;
    } else {
        f.sunDir = Normalized({-0.3f, 1, -0.2f});
        f.sunColor = Vec3(0.5f);
    }
    f.fogColor = f.env.fogColor;
    f.fogDensity = f.env.fog ? f.env.fogDensity : 0.0f;
    f.underwater = rs.UnderwaterFor(cam);
    if (f.underwater) {
        f.fogColor = Rgb(f.underwater->underwaterColor);
        f.fogDensity = f.underwater->underwaterFogDensity;
    }

    int x = static_cast<int>(std::lround(cam.rect.x * static_cast<float>(target.width)));
    int y = static_cast<int>(std::lround(cam.rect.y * static_cast<float>(target.height)));
    int w = static_cast<int>(std::lround(cam.rect.z * static_cast<float>(target.width)));
    int h = static_cast<int>(std::lround(cam.rect.w * static_cast<float>(target.height)));
    if (w <= 0 || h <= 0) return;
    f.viewWidth = static_cast<float>(w), f.viewHeight = static_cast<float>(h);
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    Scissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    if (cam.scissored()) {
        // The cut-off part is black; the drawn part takes in every pixel it touches, so that
        // a letterbox edge falling inside a pixel still has the picture under it.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        auto edge = [](float at, int size, bool up) {
            float px = at * static_cast<float>(size);
            return std::clamp(static_cast<int>(up ? std::ceil(px) : std::floor(px)), 0, size);
        };
        int x0 = edge(cam.scissor.x, w, false), x1 = edge(cam.scissor.x + cam.scissor.z, w, true);
        int y0 = edge(cam.scissor.y, h, false), y1 = edge(cam.scissor.y + cam.scissor.w, h, true);
        if (x1 <= x0 || y1 <= y0) return;
        Scissor(x + x0, y + y0, x1 - x0, y1 - y0);
    }
    bool drawSky = false;
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            if (f.underwater) {
                glClearColor(f.fogColor.x, f.fogColor.y, f.fogColor.z, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            } else {
                glClear(GL_DEPTH_BUFFER_BIT);
                drawSky = true;  // after the opaque meshes
            }
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }

    DrawMeshes(f, stats, drawSky);
    {
        PassTimer timer(rs.passTiming(), stats.waterMs, stats.waterCpuMs);
        DrawWater(f, stats);
    }
    {
        PassTimer timer(rs.passTiming(), stats.billboardMs, stats.billboardCpuMs);
        DrawBillboards(f, stats);
    }

    PassTimer timer(rs.passTiming(), stats.overlayMs, stats.overlayCpuMs);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (f.underwater) {
        const Color& c = f.underwater->underwaterColor;
        DrawOverlay({c.r, c.g, c.b, 1}, c.a, 0, 0);
    }
    for (ScreenOverlay* o : cam.GetComponents<ScreenOverlay>())
        if (o->isActiveAndEnabled()) DrawScreenOverlay(*o);
    glDisable(GL_SCISSOR_TEST);
}

void GLRenderer::DrawSky(Frame& f) {
    UpdateSkyTable(f.env.sky, f.env.horizon, f.env.fog);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Below the clouds' lowest height (the sea's reflection of the sky, the fogged horizon) a
    // build without them: a software renderer would fetch them for every pixel it shades.
    for (ShaderProgram* program : {&clearSkyShader_, &skyShader_}) {
        if (program == &skyShader_ && !f.env.clouds) break;
        ShaderProgram& p = *program;
        p.Use();
        SetSkyUniforms(p, f);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, skyTable_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, cloudTexture_);
        glBindVertexArray(skyVao_);
        if (program == &skyShader_)
            glDrawElements(GL_TRIANGLES, skyIndexCount_ - skyCloudlessCount_, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<size_t>(skyCloudlessCount_) * 4));
        else
            glDrawElements(GL_TRIANGLES, f.env.clouds ? skyCloudlessCount_ : skyIndexCount_, GL_UNSIGNED_INT, nullptr);
    }
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void GLRenderer::UpdateSkyTable(Vec3 sky, Vec3 horizon, bool fog) {
    if (skyTable_ && sky == skyTableSky_ && horizon == skyTableHorizon_ && fog == skyTableFog_) return;
    constexpr int kSize = 1024;
    std::vector<uint8_t> texels = SkyTable(kSize, sky, horizon, fog);
    if (!skyTable_) {
        glGenTextures(1, &skyTable_);
        glBindTexture(GL_TEXTURE_2D, skyTable_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, skyTable_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    skyTableSky_ = sky, skyTableHorizon_ = horizon, skyTableFog_ = fog;
}

void GLRenderer::SetSkyUniforms(ShaderProgram& p, const Frame& f) {
    p.Set("uViewProj", f.viewProj);
    p.Set("uHeightTable", 1);
    p.Set("uFogColor", f.env.fogColor);
    p.Set("uSunDir", f.sunDir);
    p.Set("uSunColor", f.sunColor);
    p.Set("uSunDisc", Vec2(std::cos(f.env.sunSize), std::cos(f.env.sunSize * 0.8f)));
    p.Set("uCloudColor", f.env.cloudColor);
    p.Set("uCloudCover", f.env.cloudCover);
    p.Set("uCloudHeight", f.env.cloudHeight);
    p.Set("uCloudScale", f.env.cloudScale);
    p.Set("uCloudSpeed", f.env.cloudSpeed);
    p.Set("uTime", f.time);
    p.Set("uNoise", 0);
}

void GLRenderer::DrawMeshes(Frame& f, RenderSystem::Stats& stats, bool skyAfterOpaque) {
    // The walk over the renderers is the pass's too: on the main thread it is part of its cost.
    std::optional<PassTimer> opaqueTimer(std::in_place, f.rs->passTiming(), stats.meshMs, stats.meshCpuMs);
    std::vector<MeshItem> opaque, blended;
    for (MeshRenderer* mr : f.rs->meshRenderers()) {
        if (!mr->isActiveAndEnabled()) continue;
        if (!f.cam->DrawsLayer(mr->gameObject().layer())) continue;
        std::shared_ptr<const Mesh> mesh = mr->sharedMesh();
        const Mat4& model = mr->meshToWorld();
        Bounds b = MeshRenderer::WorldBounds(mesh->bounds, model);
        if (f.rs->culling() && !f.frustum.Intersects(b)) continue;
        float keep = f.LodKeep(*mr);
        if (keep == 0) continue;
        MeshItem item;
        item.mesh = MeshRenderer::DetailFor(std::move(mesh), b, *f.cam, f.viewHeight);
        item.texture = static_cast<int>(mr->material.texture);
        item.distance = Distance(b.center, f.eye);
        const glm::mat3& normal = mr->normalToWorld();
        PutMat4(item.data, model);
        for (int c = 0; c < 3; ++c)
            for (int rr = 0; rr < 3; ++rr) item.data[16 + c * 3 + rr] = normal[c][rr];
        const Color& col = mr->material.color;
        float* tail = item.data + 25;
        tail[0] = col.r, tail[1] = col.g, tail[2] = col.b, tail[3] = col.a;
        tail[4] = mr->material.textureScale.x, tail[5] = mr->material.textureScale.y;
        tail[6] = keep, tail[7] = mr->material.unlit ? 1.0f : 0.0f;
        (mr->material.transparent() ? blended : opaque).push_back(std::move(item));
    }
    // Front to back, as far as batching allows: each batch (one mesh and texture) nearest
    // first, and batches by their nearest instance. Whatever is hidden then fails the depth
    // test before it is shaded; the ground, whose middle is far away, comes late.
    std::sort(opaque.begin(), opaque.end(), [](const MeshItem& a, const MeshItem& b) {
        if (a.mesh.get() != b.mesh.get()) return a.mesh.get() < b.mesh.get();
        if (a.texture != b.texture) return a.texture < b.texture;
        return a.distance < b.distance;
    });
    {
        std::vector<std::pair<size_t, size_t>> batches;  // [start, end)
        for (size_t start = 0; start < opaque.size();) {
            size_t end = start + 1;
            while (end < opaque.size() && opaque[end].mesh == opaque[start].mesh &&
                   opaque[end].texture == opaque[start].texture)
                ++end;
            batches.emplace_back(start, end);
            start = end;
        }
        std::stable_sort(batches.begin(), batches.end(), [&](const auto& a, const auto& b) {
            return opaque[a.first].distance < opaque[b.first].distance;
        });
        std::vector<MeshItem> ordered;
        ordered.reserve(opaque.size());
        for (auto [start, end] : batches)
            for (size_t i = start; i < end; ++i) ordered.push_back(std::move(opaque[i]));
        opaque = std::move(ordered);
    }
    std::stable_sort(blended.begin(), blended.end(),
                     [](const MeshItem& a, const MeshItem& b) { return a.distance > b.distance; });

    for (ShaderProgram* program : {&fadingMeshShader_, &meshShader_}) {
        program->Use();
        SetFrameUniforms(*program, f);
        program->Set("uTex", 0);
    }
    ShaderProgram* current = &meshShader_;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Meshes are built with outward faces counter-clockwise in our left-handed world; the
    // z mirror into GL's eye space turns them clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    auto drawList = [&](std::vector<MeshItem>& items) {
        if (items.empty()) return;
        scratch_.resize(items.size() * kMeshInstanceFloats);
        for (size_t i = 0; i < items.size(); ++i)
            std::copy_n(items[i].data, kMeshInstanceFloats, &scratch_[i * kMeshInstanceFloats]);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * 4), scratch_.data(), GL_STREAM_DRAW);
        for (size_t start = 0; start < items.size();) {
            size_t end = start + 1;
            while (end < items.size() && items[end].mesh == items[start].mesh && items[end].texture == items[start].texture)
                ++end;
            bool fading = false;
            for (size_t i = start; i < end && !fading; ++i) fading = items[i].data[31] < 0.999f;
            if (ShaderProgram* want = fading ? &fadingMeshShader_ : &meshShader_; want != current) {
                current = want;
                current->Use();
            }
            GpuMesh& g = Upload(items[start].mesh);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
            const GLsizei stride = kMeshInstanceFloats * 4;
            size_t base = start * static_cast<size_t>(stride);
            auto attrib = [&](GLuint loc, int count, size_t floatOffset) {
                glEnableVertexAttribArray(loc);
                glVertexAttribPointer(loc, count, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<const void*>(base + floatOffset * 4));
                glVertexAttribDivisor(loc, 1);
            };
            for (GLuint i = 0; i < 4; ++i) attrib(3 + i, 4, i * 4);
            for (GLuint i = 0; i < 3; ++i) attrib(7 + i, 3, 16 + i * 3);
            attrib(10, 4, 25);
            attrib(11, 4, 29);
            glBindTexture(GL_TEXTURE_2D, textures_[items[start].texture]);
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(end - start));
            if (!pixels_) {
                // Without pixels, the other build too: a cross-fade may come later.
                (current == &meshShader_ ? fadingMeshShader_ : meshShader_).Use();
                glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(end - start));
                current->Use();
            }
            ++stats.drawCalls;
            stats.instances += static_cast<int>(end - start);
            stats.triangles += static_cast<long long>(g.indexCount / 3) * static_cast<long long>(end - start);
            start = end;
        }
    };

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawList(opaque);
    opaqueTimer.reset();
    if (skyAfterOpaque) {
        PassTimer timer(f.rs->passTiming(), stats.skyMs, stats.skyCpuMs);
        DrawSky(f);
        ++stats.drawCalls;
        current->Use();
        glEnable(GL_CULL_FACE);
        glActiveTexture(GL_TEXTURE0);
    }
    PassTimer timer(f.rs->passTiming(), stats.meshMs, stats.meshCpuMs);
    if (!blended.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        drawList(blended);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

void GLRenderer::DrawWater(Frame& f, RenderSystem::Stats& stats) {
    const QualityLevel& q = QualitySettings::current();
    bool any = false;
    for (Water* water : f.rs->waters()) {
        if (!water->isActiveAndEnabled() || !f.rs->Draws(*water, *f.cam)) continue;
        ShaderProgram& p = waterShader_;
        if (!any) {
            any = true;
            p.Use();
            SetFrameUniforms(p, f);
            p.Set("uSky", f.env.fog ? glm::mix(f.env.horizon, f.env.fogColor, 0.5f) : f.env.horizon);
            glEnable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        Vec3 s = water->transform().lossyScale();
        int cells = Water::GridCells();
        Water::GridPlacement place = water->Placement(f.eye);
        GpuMesh& g = Upload(primitives::Grid(cells));
        p.Set("uModel", water->surfaceToWorld());
        p.Set("uCentre", place.centre);
        p.Set("uBelow", place.below);
        p.Set("uAbove", place.above);
        p.Set("uCells", static_cast<float>(cells));
        p.Set("uSpread", Water::kGridSpread);
        p.Set("uSpreadNorm", 1 / (std::exp(Water::kGridSpread) - 1));
        p.Set("uWidthScale", std::max(std::abs(s.x), std::abs(s.z)));
        p.Set("uTime", f.time);
        p.Set("uHeight", q.waterWaves ? water->waveHeight : 0.0f);
        p.Set("uLength", water->waveLength);
        p.Set("uSpeed", water->waveSpeed);
        p.Set("uColor", Vec4(water->color.r, water->color.g, water->color.b, water->color.a));
        p.Set("uFoam", Vec4(water->foamColor.r, water->foamColor.g, water->foamColor.b, water->foamColor.a));
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += g.indexCount / 3;
    }
    if (any) glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GLRenderer::DrawBillboards(Frame& f, RenderSystem::Stats& stats) {
    std::vector<BillboardItem> items;
    const float pixelsPerMetre = f.viewHeight / (2 * std::tan(f.cam->fieldOfView * 0.5f * kDeg2Rad));
    const float viewPixels = f.viewHeight * f.viewWidth;
    auto push = [&](unsigned tex, bool additive, Vec3 centre, Vec3 ax, Vec3 ay, const Color& c, Vec4 uv) {
        BillboardItem b;
        b.texture = tex;
        b.additive = additive;
        b.distance = glm::dot(centre - f.eye, f.forward);
        if (b.distance > 0) {
            float side = std::sqrt(glm::length(ax) * glm::length(ay)) * pixelsPerMetre / b.distance;
            b.fill = std::min(side * side, viewPixels);
        }
        float* d = b.data;
        d[0] = centre.x, d[1] = centre.y, d[2] = centre.z;
        d[3] = ax.x, d[4] = ax.y, d[5] = ax.z;
        d[6] = ay.x, d[7] = ay.y, d[8] = ay.z;
        d[9] = c.r, d[10] = c.g, d[11] = c.b, d[12] = c.a;
        d[13] = uv.x, d[14] = uv.y, d[15] = uv.z, d[16] = uv.w;
        items.push_back(b);
    };
    for (const RenderSystem::Billboard& source : f.rs->billboards()) {
        if (!source.renderer->isActiveAndEnabled()) continue;
        if (ParticleSystem* ps = source.particles) {
            const ParticleEffect* e = ps->resolvedEffect();
            if (!e || ps->particles().empty() || !f.rs->Draws(*ps, *f.cam)) continue;
            const SpriteAtlas* atlas = FindAtlas(e->atlas);
            unsigned tex = AtlasTexture(e->atlas);
            if (!atlas || !tex) continue;
            for (const auto& part : ps->particles()) {
                float t = Clamp01(part.age / part.lifetime);
                float size = part.size * LerpUnclamped(1, e->endSize, t);
                Color c = Lerp(e->startColor, e->endColor, t) * ps->tint;
                float a = part.rotation * kDeg2Rad;
                Vec3 ax = (f.right * std::cos(a) + f.up * std::sin(a)) * size;
                Vec3 ay = (f.up * std::cos(a) - f.right * std::sin(a)) * size;
                int frame = e->animateFrames ? static_cast<int>(t * static_cast<float>(atlas->frameCount() - 1) + 0.5f)
                                             : part.frame;
                push(tex, e->additive, part.position, ax, ay, c, atlas->FrameRect(frame));
                items.back().key = ParticleKey(part);
                ++stats.particles;
            }
        } else if (SpriteRenderer* sr = source.sprite) {
            const SpriteAtlas* atlas = FindAtlas(sr->sprite.atlas);
            if (!atlas || !f.rs->Draws(*sr, *f.cam) || f.LodKeep(*sr) == 0) continue;
            unsigned tex = AtlasTexture(sr->sprite.atlas);
            Vec3 s = sr->transform().lossyScale();
            Vec3 ax, ay;
            if (sr->billboard) {
                float k = std::max(std::abs(s.x), std::abs(s.y));
                ax = f.right * sr->size.x * k, ay = f.up * sr->size.y * k;
            } else {
                ax = sr->transform().right() * sr->size.x * s.x;
                ay = sr->transform().up() * sr->size.y * s.y;
            }
            if (sr->flipX) ax = -ax;
            push(tex, sr->additive, sr->transform().position(), ax, ay, sr->color, atlas->FrameRect(sr->sprite.frame));
        }
    }
    if (!pixels_) {
        // Stand-ins of no size, one of each blend.
        auto atlas = std::find_if(atlases_.begin(), atlases_.end(), [](const auto& a) { return a.second != 0; });
        if (atlas != atlases_.end())
            for (bool additive : {false, true})
                push(atlas->second, additive, f.eye + f.forward, Vec3(0), Vec3(0), Color{1, 1, 1, 1}, Vec4(0, 0, 1, 1));
    }
    if (items.empty()) return;
    ThinParticles(items, viewPixels, f.rs->particleFillBudget(), stats);
    // Blended ones far to near, then additive ones (order-free); each run of one texture and
    // blend is one draw.
    std::stable_sort(items.begin(), items.end(), [](const BillboardItem& a, const BillboardItem& b) {
        if (a.additive != b.additive) return !a.additive;
        return !a.additive && a.distance > b.distance;
    });
    scratch_.resize(items.size() * kBillboardFloats);
    for (size_t i = 0; i < items.size(); ++i)
        std::copy_n(items[i].data, kBillboardFloats, &scratch_[i * kBillboardFloats]);

    ShaderProgram& p = billboardShader_;
    p.Use();
    SetFrameUniforms(p, f);
    p.Set("uTex", 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * 4), scratch_.data(), GL_STREAM_DRAW);
    const GLsizei stride = kBillboardFloats * 4;
    const int sizes[] = {3, 3, 3, 4, 4};
    for (size_t start = 0; start < items.size();) {
        size_t end = start + 1;
        while (end < items.size() && items[end].texture == items[start].texture &&
               items[end].additive == items[start].additive)
            ++end;
        size_t offset = start * static_cast<size_t>(stride);
        for (int i = 0; i < 5; ++i) {
            glVertexAttribPointer(static_cast<GLuint>(1 + i), sizes[i], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offset));
            offset += static_cast<size_t>(sizes[i]) * 4;
        }
        bool additive = items[start].additive;
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        p.Set("uAdditive", additive ? 1.0f : 0.0f);
        glBindTexture(GL_TEXTURE_2D, items[start].texture);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(end - start));
        ++stats.drawCalls;
        start = end;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GLRenderer::DrawOverlay(Vec4 color, float strength, int blend, int shape) {
    if (strength <= 0) return;
    ShaderProgram& p = overlayShader_;
    p.Use();
    p.Set("uColor", color);
    p.Set("uStrength", strength);
    p.Set("uShape", shape);
    p.Set("uBlend", blend);
    glEnable(GL_BLEND);
    switch (blend) {
        case 1: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        case 2: glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
        default: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    }
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GLRenderer::DrawScreenOverlay(const ScreenOverlay& o) {
    DrawOverlay({o.color.r, o.color.g, o.color.b, 1}, std::max(0.0f, o.intensity) * o.color.a,
                static_cast<int>(o.blendMode), static_cast<int>(o.shape));
}

}  // namespace engine
