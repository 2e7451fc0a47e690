/*
 * Turns the terrain's fields into a height function, then samples it for the collider and again
 * for the drawn chunks. Awake runs Rebuild unless it has already run; Rebuild validates first,
 * replaces faulty fields with values for flat ground, and only then builds. HeightAt takes the
 * profile's height, lets each draw lower it in list order and adds the noise last. Both builders
 * ask HeightAt at world positions, so they follow one ground, though at different spacings.
 */
#include "engine/terrain/terrain.h"

#include "engine/core/log.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <utility>

namespace engine {
namespace {

constexpr int kMaxSamples = 1024;  // per side, for the collider and for one drawn chunk

// The clamp lets callers pass distances outside 0 to 1: HeightAt passes negative ones on a draw's
// floor and gets 0. An input of 0.25 gives 0.0625 * 2.5 = 0.15625.
float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Works in unsigned numbers, where overflow wraps, so the same lattice point and seed give the
// same value on every run. Changing a constant or shift here reshapes the ground of existing
// scenes.
uint32_t Hash(int x, int z, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(z) * 0xd8163841u ^
                 static_cast<uint32_t>(seed) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x85ebca6bu;
    h ^= h >> 16;
    return h;
}

// Smoothly interpolated lattice values in [-1, 1].
float ValueNoise(float x, float z, int seed) {
    // Floor, not a plain cast, which rounds toward zero: x = -0.5 must fall in cell -1 with
    // fraction 0.5, not in cell 0 with fraction -0.5.
    int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
    float fx = SmoothStep(x - static_cast<float>(x0)), fz = SmoothStep(z - static_cast<float>(z0));
    // The low 16 bits run from 0 to 65535, which maps onto -1 to 1.
    auto v = [&](int i, int k) { return static_cast<float>(Hash(x0 + i, z0 + k, seed) & 0xffff) / 32767.5f - 1; };
    float a = v(0, 0) + (v(1, 0) - v(0, 0)) * fx;
    float b = v(0, 1) + (v(1, 1) - v(0, 1)) * fx;
    return a + (b - a) * fz;
}

std::string Field(const std::string& list, size_t i, const char* field) {
    return list + "[" + std::to_string(i) + "]." + field;
}

}  // namespace

bool Terrain::Validate(std::string& error) const {
    auto fail = [&](const std::string& field, const std::string& expected, float found) {
        std::ostringstream text;
        text << field << ": expected " << expected << ", found " << found;
        error = text.str();
        return false;
    };
    // Written as !(x > 0) rather than x <= 0 so that NaN is refused as well.
    if (!(size.x > 0)) return fail("size.x", "more than 0", size.x);
    if (!(size.y > 0)) return fail("size.y", "more than 0", size.y);
    if (!(cellSize > 0)) return fail("cellSize", "more than 0", cellSize);
    // 1024 samples make 1023 cells, hence the minus one: a side of 100 m needs cells of at least
    // about 0.098 m.
    if (std::max(size.x, size.y) / cellSize > kMaxSamples - 1)
        return fail("cellSize", "at least size / " + std::to_string(kMaxSamples - 1), cellSize);
    if (profile.empty()) {
        error = "profile: expected at least one key, found none";
        return false;
    }
    for (size_t i = 0; i < profile.size(); ++i) {
        // Bracket keeps the first of two keys at the same x, so a second one there would have no
        // effect.
        for (size_t j = 0; j < i; ++j)
            if (profile[j].x == profile[i].x)
                return fail(Field("profile", i, "x"), "a position no other key has", profile[i].x);
        if (profile[i].roughness < 0) return fail(Field("profile", i, "roughness"), "0 or more", profile[i].roughness);
    }
    for (size_t i = 0; i < draws.size(); ++i) {
        const TerrainDraw& d = draws[i];
        if (!(d.width > 0)) return fail(Field("draws", i, "width"), "more than 0", d.width);
        if (d.bankWidth < 0) return fail(Field("draws", i, "bankWidth"), "0 or more", d.bankWidth);
        // HeightAt divides by toX - fromX, so the two must differ.
        if (d.fromX == d.toX) return fail(Field("draws", i, "toX"), "a position other than fromX", d.toX);
    }
    for (size_t i = 0; i < bands.size(); ++i) {
        const TerrainBand& b = bands[i];
        if (!(b.fromX > b.toX)) return fail(Field("bands", i, "toX"), "less than fromX", b.toX);
        if (!(b.cellSize > 0)) return fail(Field("bands", i, "cellSize"), "more than 0", b.cellSize);
    }
    return true;
}

// The keys on either side of x (keys may be written in either direction along x); one of them
// is null beyond the last key, both are the same key on it.
static std::pair<const TerrainKey*, const TerrainKey*> Bracket(const std::vector<TerrainKey>& keys, float x) {
    const TerrainKey* below = nullptr;
    const TerrainKey* above = nullptr;
    for (const TerrainKey& k : keys) {
        // Both tests accept equality, so a key exactly at x becomes both below and above; callers
        // test for that before dividing by the distance between the two.
        if (k.x <= x && (!below || k.x > below->x)) below = &k;
        if (k.x >= x && (!above || k.x < above->x)) above = &k;
    }
    return {below, above};
}

float Terrain::ProfileHeight(float x) const {
    auto [below, above] = Bracket(profile, x);
    // With no keys the ground lies at the object's height; beyond the last key on either side,
    // that key's height carries on level.
    if (!below && !above) return transform().position().y;
    if (!below) return above->height;
    if (!above || above == below) return below->height;
    // Keys at x 0 and 10 with heights 2 and 6 give, at x = 2.5, t = 0.15625 and a height of 2.625.
    float t = SmoothStep((x - below->x) / (above->x - below->x));
    return below->height + (above->height - below->height) * t;
}

float Terrain::Noise(float x, float z) const {
    // Roughness follows the keys linearly, so that a rough bluff fades into a smooth beach.
    auto [below, above] = Bracket(profile, x);
    float rough = 0;
    if (!below && above) rough = above->roughness;
    else if (below && (!above || above == below)) rough = below->roughness;
    else if (below && above) rough = below->roughness + (above->roughness - below->roughness) * (x - below->x) / (above->x - below->x);
    if (rough <= 0) return 0;
    // The second layer is 2.7 times finer and 0.45 times as strong, with its own seed so that it
    // does not repeat the first. Together they stay within 1.45 times the roughness.
    float n = ValueNoise(x * noiseScale, z * noiseScale, seed) +
              0.45f * ValueNoise(x * noiseScale * 2.7f, z * noiseScale * 2.7f, seed + 17);
    return rough * n;
}

float Terrain::HeightAt(float x, float z) const {
    float ground = ProfileHeight(x);
    float noise = Noise(x, z);
    for (const TerrainDraw& d : draws) {
        // Distance past the edge of the floor, negative on the floor itself. With width 20 and
        // banks of 15, a point 17.5 m from the centre line gives 7.5, half way up the bank, so w
        // is 0.5.
        float across = std::abs(z - d.z) - d.width * 0.5f;
        float w = 1 - (d.bankWidth > 0 ? SmoothStep(across / d.bankWidth) : (across > 0 ? 1.0f : 0.0f));
        float lo = std::min(d.fromX, d.toX), hi = std::max(d.fromX, d.toX);
        float outside = std::max(lo - x, x - hi);
        // The draw's two ends fade out over the same bank width; with no banks it stops dead
        // there.
        if (outside > 0) w *= 1 - (d.bankWidth > 0 ? SmoothStep(outside / d.bankWidth) : 1.0f);
        if (w <= 0) continue;
        // The signed division works whichever way the draw runs: from 0 to -100, x = -25 gives t =
        // 0.25, and heights 3 to 5 give a floor of 3.5.
        float t = std::clamp((x - d.fromX) / (d.toX - d.fromX), 0.0f, 1.0f);
        float floor = d.fromHeight + (d.toHeight - d.fromHeight) * t;
        // The min leaves ground already below the floor untouched. Ground at 10 over a floor of
        // 3.5 with w = 0.5 comes down to 6.75, and the next draw starts from there.
        ground += (std::min(ground, floor) - ground) * w;
        noise *= 1 - 0.7f * w;  // a draw's floor is a worn path, smoother than its banks
    }
    return ground + noise;
}

void Terrain::Awake() {
    if (!built_) Rebuild();
}

void Terrain::Rebuild() {
    built_ = true;
    std::string error;
    if (!Validate(error)) {
        log::Error("Terrain " + gameObject().path() + ": " + error + " (the ground is left flat)");
        // One key with the default roughness of 0 means level ground without noise. The fallback
        // overwrites the component's own fields, so a later Rebuild starts from these values.
        profile = {TerrainKey{}};
        profile[0].height = transform().position().y;
        draws.clear();
        // The size is mended before the cell size, whose smallest allowed value is worked out from
        // it.
        if (!(size.x > 0) || !(size.y > 0)) size = {1, 1};
        if (!(cellSize > 0) || std::max(size.x, size.y) / cellSize > kMaxSamples - 1)
            cellSize = std::max(size.x, size.y) / static_cast<float>(kMaxSamples - 1);
        bands.erase(std::remove_if(bands.begin(), bands.end(),
                                   [](const TerrainBand& b) { return !(b.fromX > b.toX) || !(b.cellSize > 0); }),
                    bands.end());
    }
    BuildCollider();
    BuildBands();
}

void Terrain::BuildCollider() {
    auto* collider = GetComponent<TerrainCollider>();
    if (!collider) collider = gameObject().AddComponent<TerrainCollider>();
    Vec3 origin = transform().position();
    // The cell count is rounded, so the real spacing can differ from cellSize: 100 m at 3 m gives
    // 33 cells, 34 samples and about 3.03 m between them.
    int nx = static_cast<int>(std::round(size.x / cellSize)) + 1;
    int nz = static_cast<int>(std::round(size.y / cellSize)) + 1;
    collider->samplesX = nx;
    collider->samplesZ = nz;
    collider->size = size;
    collider->center = Vec3(0);
    collider->heights.resize(static_cast<size_t>(nx) * static_cast<size_t>(nz));
    for (int iz = 0; iz < nz; ++iz)
        for (int ix = 0; ix < nx; ++ix) {
            float x = origin.x + size.x * static_cast<float>(ix) / static_cast<float>(nx - 1);
            float z = origin.z + size.y * static_cast<float>(iz) / static_cast<float>(nz - 1);
            // The collider's heights are in the object's space.
            collider->heights[static_cast<size_t>(iz) * nx + ix] = HeightAt(x, z) - origin.y;
        }
    collider->RebuildShape();
}

void Terrain::BuildBands() {
    for (Transform* child : transform().children())
        if (child->gameObject().name().rfind("Band ", 0) == 0) world().Destroy(&child->gameObject());
    Vec3 origin = transform().position();
    float minX = origin.x, maxX = origin.x + size.x;
    for (const TerrainBand& band : bands) {
        // Clips the band to the terrain, and one wholly outside is skipped. On ground from x =
        // -100 to 0, a band from -20 to -200 is drawn from -20 to -100, 80 m wide.
        float hi = std::min(band.fromX, maxX), lo = std::max(band.toX, minX);
        if (hi <= lo) continue;
        float width = hi - lo;
        // Chunks about as long as the band is wide (at least 30 m), so cells stay near square.
        int chunks = std::max(1, static_cast<int>(std::round(size.y / std::max(width, 30.0f))));
        float length = size.y / static_cast<float>(chunks);
        // The longer side sets the count for both directions: 80 m at 4 m gives 20 cells each way
        // and 21 vertices per side.
        int res = std::clamp(static_cast<int>(std::ceil(std::max(width, length) / band.cellSize)), 1, kMaxSamples - 1);
        for (int c = 0; c < chunks; ++c) {
            float z0 = origin.z + length * static_cast<float>(c);
            GameObject* o = world().CreateObject("Band " + band.name + " " + std::to_string(c), &transform());
            o->SetTag(gameObject().tag());
            o->SetLayer(gameObject().layer());
            // Height 0, because the chunk's heights are stored as world heights, unlike the
            // collider's, which are relative to the object.
            o->transform().SetPosition({(lo + hi) * 0.5f, 0, z0 + length * 0.5f});
            auto* r = o->AddComponent<MeshRenderer>();
            r->mesh = PrimitiveType::Terrain;
            r->size = {width, 1, length};
            r->material = band.material;
            r->terrainResolution = res;
            r->terrainColumns = res + 1;
            r->terrainHeights.resize(static_cast<size_t>(res + 1) * static_cast<size_t>(res + 1));
            for (int iz = 0; iz <= res; ++iz)
                for (int ix = 0; ix <= res; ++ix) {
                    float x = lo + width * static_cast<float>(ix) / static_cast<float>(res);
                    // A chunk's last row lies on the next one's first, with the same number of
                    // columns, so neighbouring edges meet.
                    float z = z0 + length * static_cast<float>(iz) / static_cast<float>(res);
                    r->terrainHeights[static_cast<size_t>(iz) * (res + 1) + ix] = HeightAt(x, z);
                }
        }
    }
}

}  // namespace engine

REFLECT_RECORD(engine::TerrainKey, FIELDS(x, height, roughness))
REFLECT_RECORD(engine::TerrainDraw, FIELDS(z, width, bankWidth, fromX, toX, fromHeight, toHeight))
REFLECT_RECORD(engine::TerrainBand, FIELDS(name, fromX, toX, material, cellSize))
REFLECT(engine::Terrain, FIELDS(size, cellSize, seed, noiseScale, profile, draws, bands))
