/*
 * Reduces a group to a size and a reference point, turns these into a share of the screen height
 * for a camera, and picks the entry to draw from that. Shows ties the steps together: Select calls
 * ScreenRelativeHeight, then EntryLists checks the chosen entry and, during a fade, the next.
 * Entries must run from the highest transition height to the lowest, because the first one that
 * fits wins.
 */
#include "engine/render/lod_group.h"

#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
float MaxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }
}  // namespace

void LODGroup::Awake() {
    if (size <= 0) RecalculateBounds();
}

void LODGroup::SetLODs(std::vector<LOD> entries) {
    lods = std::move(entries);
    if (size <= 0) RecalculateBounds();
}

void LODGroup::RecalculateBounds() {
    bool any = false;
    Bounds all;
    for (const LOD& lod : lods)
        for (const Ref<Renderer>& r : lod.renderers) {
            if (!r) continue;
            Bounds b = r->bounds();
            if (!any) all = b, any = true;
            else all.Encapsulate(b);
        }
    // With no live renderer listed, the previous size and reference point stay as they were.
    if (!any) return;
    float scale = MaxAbs(transform().lossyScale());
    // The object's scale is divided out because ScreenRelativeHeight multiplies it back in: bounds
    // 4 wide on an object scaled by 2 store a size of 2.
    size = MaxAbs(all.size()) / (scale > kEpsilon ? scale : 1.0f);
    localReferencePoint_ = transform().InverseTransformPoint(all.center);
}

Vec3 LODGroup::worldReferencePoint() const { return transform().TransformPoint(localReferencePoint_); }

float LODGroup::ScreenRelativeHeight(const Camera& camera) const {
    float worldSize = size * MaxAbs(transform().lossyScale());
    float distance = Distance(camera.transform().position(), worldReferencePoint());
    // A 60 degree view is about 11.5 high at distance 10. The floor on distance avoids dividing by
    // zero when the camera sits on the reference point.
    float viewHeight = 2.0f * std::max(distance, 1e-3f) * std::tan(camera.fieldOfView * 0.5f * kDeg2Rad);
    return worldSize / viewHeight * QualitySettings::current().lodBias;
}

LODGroup::Selection LODGroup::Select(const Camera& camera) const {
    Selection s;
    int n = lodCount();
    if (n == 0) return s;
    // A forced index that is out of range falls through to switching by distance.
    if (forced_ >= 0 && forced_ < n) {
        s.index = forced_;
        return s;
    }
    float h = ScreenRelativeHeight(camera);
    for (int i = 0; i < n; ++i) {
        const LOD& lod = lods[static_cast<size_t>(i)];
        if (h < lod.screenRelativeTransitionHeight) continue;
        s.index = i;
        if (fadeMode == LODFadeMode::CrossFade && lod.fadeTransitionWidth > 0) {
            float top = i == 0 ? 1.0f : lods[static_cast<size_t>(i - 1)].screenRelativeTransitionHeight;
            float zone = lod.fadeTransitionWidth * (top - lod.screenRelativeTransitionHeight);
            if (zone > 0 && h < lod.screenRelativeTransitionHeight + zone) {
                // With a transition height of 0.5, a width of 0.2 and a top of 1, the zone is 0.1,
                // so h = 0.55 gives a fade of 0.5. The last entry has no successor and fades
                // towards nothing.
                s.fade = 1.0f - (h - lod.screenRelativeTransitionHeight) / zone;
                s.next = i + 1 < n ? i + 1 : -1;
            }
        }
        return s;
    }
    return s;
}

bool LODGroup::Lists(const Renderer& renderer) const {
    for (const LOD& lod : lods)
        for (const Ref<Renderer>& r : lod.renderers)
            if (r.get() == &renderer) return true;
    return false;
}

bool LODGroup::EntryLists(int index, const Renderer& renderer) const {
    if (index < 0 || index >= lodCount()) return false;
    for (const Ref<Renderer>& r : lods[static_cast<size_t>(index)].renderers)
        if (r.get() == &renderer) return true;
    return false;
}

bool LODGroup::Shows(const Camera& camera, const Renderer& renderer) const {
    if (!Lists(renderer)) return true;
    Selection s = Select(camera);
    return EntryLists(s.index, renderer) || (s.fade > 0 && EntryLists(s.next, renderer));
}

}  // namespace engine

REFLECT_RECORD(engine::LOD, FIELDS(screenRelativeTransitionHeight, fadeTransitionWidth, renderers))
REFLECT(engine::LODGroup, FIELDS(lods, size, fadeMode))
