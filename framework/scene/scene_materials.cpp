/*
 * Compares two surface materials property by property and edits the materials hanging off a clump.
 * The comparison runs from cheap, common differences (texture, colour, surface) to effect
 * settings, and the first mismatch decides the signed answer; small numeric differences count as
 * none. Mismatches with no natural sign travel as one sentinel, which the public comparison turns
 * into an order by address. The clump functions walk drawables to their geometry and its
 * materials, passing state through a local struct, while the last function rewrites pointers in
 * device data that has already been built.
 */
#include "framework/scene/scene_materials.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/float_convert.h"
#include "engine/core/image/texture.h"
#include "engine/d3d9/instance_set.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/key_player.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/scene_names.h"

namespace {

// Compared per channel with a strict greater-than: red 100 against 105 still matches, 100 against
// 106 does not.
constexpr int kColourTolerance = 5;
// Equals 5/256, so surface factors get about the same leeway as a colour channel.
constexpr float kSurfaceTolerance = 0.01953125f;
constexpr float kEffectTolerance = 0.1f;
constexpr int32_t kUVSlots = 8;
constexpr int32_t kSame = 0;
// A difference without a value of its own.
constexpr int32_t kUnvalued = 0x7FFFFFFF;

// A missing texture reads as an empty name, so it compares equal to a texture whose name is empty
// and the comparison needs no null checks.
const char* TextureName(const RwTex* texture) { return texture ? texture->name : ""; }

// Textures match by name without regard to case; two separate texture objects with one name count
// as the same.
int32_t CompareTextures(const RwTex* a, const RwTex* b) {
    return static_cast<int32_t>(strcasecmp(TextureName(a), TextureName(b)));
}

// Returns the first channel beyond the tolerance, in the order red, green, blue, alpha. Red 10
// against 14 is passed over, then green 200 against 190 returns 10.
int32_t CompareColours(const RwColour32& a, const RwColour32& b) {
    const int channels[4][2] = {
        {a.red, b.red}, {a.green, b.green}, {a.blue, b.blue}, {a.alpha, b.alpha}};
    for (const auto& channel : channels) {
        const int difference = channel[0] - channel[1];
        if (std::abs(difference) > kColourTolerance) return difference;
    }
    return kSame;
}

// Scaling by 255 keeps a fractional difference alive in the integer result: 0.5 becomes about 127
// instead of 0. Even the smallest difference past kSurfaceTolerance scales to nearly 5, so a
// mismatch cannot read as kSame.
int32_t CompareScaled(float a, float b, float tolerance) {
    const float difference = a - b;
    return std::fabs(difference) > tolerance ? RwFloat_ToInt<int32_t>(difference * 255.0f) : kSame;
}

int32_t CompareSurfaces(const RpSurfaceMat* a, const RpSurfaceMat* b) {
    const float pairs[3][2] = {
        {a->diffuse, b->diffuse}, {a->ambient, b->ambient}, {a->specular, b->specular}};
    for (const auto& pair : pairs) {
        if (const int32_t d = CompareScaled(pair[0], pair[1], kSurfaceTolerance)) return d;
    }
    return kSame;
}

// Animations match by content, so two separately loaded copies are equal. Two nulls match; a null
// and an animation do not.
bool SameAnimation(const RtKeyAnim* a, const RtKeyAnim* b) {
    if (!a || !b) return a == b;
    if (a->scheme != b->scheme || a->keyCount != b->keyCount || a->duration != b->duration)
        return false;
    // Without a scheme the key size is unknown and counts as 0; the keys are then not read and the
    // matching header fields decide alone.
    const size_t bytes =
        static_cast<size_t>(a->keyCount) * static_cast<size_t>(a->scheme ? a->scheme->keySize : 0);
    return bytes == 0 || std::memcmp(a->keys, b->keys, bytes) == 0;
}

// Slots are compared pairwise, so the same animations placed in different slots do not match.
bool SameUVAnimations(const RpSurfaceMat* a, const RpSurfaceMat* b) {
    const bool hasA = RpMatUVAnim_HasAnims(a) != 0, hasB = RpMatUVAnim_HasAnims(b) != 0;
    if (hasA != hasB) return false;
    if (!hasA) return true;
    for (int32_t slot = 0; slot < kUVSlots; ++slot) {
        const RtKeyPlayer* pa = RpMatUVAnim_GetSlotPlayer(a, slot);
        const RtKeyPlayer* pb = RpMatUVAnim_GetSlotPlayer(b, slot);
        // The negations turn the pointers into present or absent: a slot filled on one side alone
        // is a mismatch, while two empty slots go on to the next.
        if (!pa != !pb) return false;
        if (pa && !SameAnimation(pa->anim, pb->anim)) return false;
    }
    return true;
}

// Expects both materials to have this effect type already; FirstDifference checks that first, so
// one type speaks for both.
int32_t CompareEffects(const RpSurfaceMat* a, const RpSurfaceMat* b, uint32_t type, bool strict) {
    // These types have no settings to compare here; UV animations were compared earlier by
    // SameUVAnimations.
    if (type == RP_MATFX_NONE || type == RP_MATFX_UV) return kSame;
    // In strict mode two distinct materials with any other effect count as different, without
    // their settings being read.
    if (strict) return kUnvalued;
    // The combined bump and environment type passes through this block and the next one.
    if (type == RP_MATFX_BUMP || type == RP_MATFX_BUMP_ENV) {
        if (const int32_t d = CompareScaled(RpMatEffect_GetBumpCoefficient(a),
                                            RpMatEffect_GetBumpCoefficient(b), kEffectTolerance)) {
            return d;
        }
        if (const int32_t d =
                CompareTextures(RpMatEffect_GetBumpTexture(a), RpMatEffect_GetBumpTexture(b)))
            return d;
        if (const int32_t d =
                CompareTextures(RpMatEffect_GetBumpSource(a), RpMatEffect_GetBumpSource(b)))
            return d;
        // Frames are compared by identity, and unequal pointers give no meaningful sign, hence the
        // sentinel.
        if (RpMatEffect_GetBumpFrame(a) != RpMatEffect_GetBumpFrame(b)) return kUnvalued;
    }
    if (type == RP_MATFX_ENV || type == RP_MATFX_BUMP_ENV) {
        if (const int32_t d = CompareScaled(RpMatEffect_GetEnvCoefficient(a),
                                            RpMatEffect_GetEnvCoefficient(b), kEffectTolerance)) {
            return d;
        }
        if (const int32_t d =
                CompareTextures(RpMatEffect_GetEnvTexture(a), RpMatEffect_GetEnvTexture(b)))
            return d;
        // Both sides become signed before the subtraction, so 0 against 1 gives -1 rather than a
        // huge unsigned number.
        const int32_t alpha = static_cast<int32_t>(RpMatEffect_GetEnvFbAlpha(a)) -
                              static_cast<int32_t>(RpMatEffect_GetEnvFbAlpha(b));
        if (alpha) return alpha;
        if (RpMatEffect_GetEnvFrame(a) != RpMatEffect_GetEnvFrame(b)) return kUnvalued;
    }
    if (type == RP_MATFX_DUAL || type == RP_MATFX_UV_DUAL) {
        if (const int32_t d =
                CompareTextures(RpMatEffect_GetDualTexture(a), RpMatEffect_GetDualTexture(b)))
            return d;
        uint32_t sa = 0, da = 0, sb = 0, db = 0;
        RpMatEffect_GetDualBlend(a, &sa, &da);
        RpMatEffect_GetDualBlend(b, &sb, &db);
        if (sa != sb) return static_cast<int32_t>(sa) - static_cast<int32_t>(sb);
        if (da != db) return static_cast<int32_t>(da) - static_cast<int32_t>(db);
    }
    return kSame;
}

// The first mismatch wins, so the order of the tests is part of the resulting order. The effect
// types must be found equal before CompareEffects runs, since it reads both materials through one
// type.
int32_t FirstDifference(const RpSurfaceMat* a, const RpSurfaceMat* b, bool strict) {
    if (const int32_t d = CompareTextures(a->texture, b->texture)) return d;
    if (const int32_t d = CompareColours(a->colour, b->colour)) return d;
    if (const int32_t d = CompareSurfaces(a, b)) return d;
    if (!SameUVAnimations(a, b)) return kUnvalued;
    if (const int32_t d =
            CompareMaterialStyles(FwMaterialStyle_Of(a)->word, FwMaterialStyle_Of(b)->word))
        return d;
    const uint32_t typeA = RpMatEffect_GetMaterialType(a), typeB = RpMatEffect_GetMaterialType(b);
    if (typeA != typeB) return static_cast<int32_t>(typeA) - static_cast<int32_t>(typeB);
    if (const int32_t d = CompareEffects(a, b, typeA, strict)) return d;
    return a->pipeline != b->pipeline ? kUnvalued : kSame;
}

}  // namespace

// Both pointers are dereferenced unless they are equal, so neither may be null on its own.
int32_t CompareMaterials(const RpSurfaceMat* a, const RpSurfaceMat* b, bool strict) {
    if (a == b) return kSame;
    const int32_t difference = FirstDifference(a, b, strict);
    if (difference != kUnvalued) return difference;
    // Ordered by address, never by a difference cut to 32 bits, which could
    // read 0 for two distinct materials.
    return std::less<const RpSurfaceMat*>()(a, b) ? -1 : 1;
}

int32_t SetEnvMapByMaterialName(RpClump* clump, const char* fragment, RwTex* texture) {
    struct Search {
        const char* fragment;
        std::vector<RpSurfaceMat*> found;
    } search{fragment, {}};
    // Collects first and changes later, so each material is tested in the state it had before the
    // call.
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* atomic, void* data) -> RpDrawable* {
            auto* s = static_cast<Search*>(data);
            const RpGeomData* geometry = atomic->geometry;
            if (!geometry || geometry->matList.count < 1) return atomic;
            RpSurfaceMat* material = geometry->matList.materials[0];
            const uint32_t type = RpMatEffect_GetMaterialType(material);
            // The name test is case-sensitive, and an empty fragment matches any name. The search
            // through the found list keeps a material shared by several drawables from being
            // counted twice.
            if ((type == RP_MATFX_ENV || type == RP_MATFX_BUMP_ENV) &&
                RpMatEffect_GetEnvTexture(material) &&
                std::strstr(GetMaterialName(material), s->fragment) &&
                std::find(s->found.begin(), s->found.end(), material) == s->found.end()) {
                s->found.push_back(material);
            }
            return atomic;
        },
        &search);
    for (RpSurfaceMat* material : search.found) RpMatEffect_SetEnvTexture(material, texture);
    return static_cast<int32_t>(search.found.size());
}

void ForAllClumpMaterials(RpClump* clump, RpSurfaceMatCallback callback, void* data) {
    // Packs callback and user data together because the drawable walk passes a single pointer; it
    // lives on the stack for the length of the walk.
    struct Visit {
        RpSurfaceMatCallback callback;
        void* data;
    } visit{callback, data};
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* atomic, void* v) -> RpDrawable* {
            const auto* materialVisit = static_cast<const Visit*>(v);
            if (atomic->geometry)
                RpGeomData_ForAllSurfaceMats(atomic->geometry, materialVisit->callback,
                                             materialVisit->data);
            return atomic;
        },
        &visit);
}

bool SetClumpEnvMap(RpClump* clump, RwTex* texture, RwXform* frame, float coefficient) {
    struct SetUp {
        RwTex* texture;
        RwXform* frame;
        float coefficient;
        bool failed;
    } setUp{texture, frame, coefficient, false};
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* atomic, void* data) -> RpDrawable* {
            auto* s = static_cast<SetUp*>(data);
            const RpGeomData* geometry = atomic->geometry;
            // A drawable without geometry counts as a failure too, but the walk goes on, so the
            // remaining drawables still get the effect.
            if (!geometry || !RpMatEffect_EnableDrawable(atomic)) {
                s->failed = true;
                return atomic;
            }
            for (int32_t i = 0; i < geometry->matList.count; ++i) {
                RpSurfaceMat* material = geometry->matList.materials[i];
                // The type goes first because the map settings belong to that effect; if the type
                // is refused, the map call is skipped.
                if (!RpMatEffect_SetMaterialType(material, RP_MATFX_ENV) ||
                    !RpMatEffect_SetEnvMap(material, s->texture, s->frame, 0, s->coefficient))
                    s->failed = true;
            }
            return atomic;
        },
        &setUp);
    return !setUp.failed;
}

void SetGeometryInstanceMaterial(RpGeomData* geometry, RpSurfaceMat* material) {
    // Device meshes exist only for native geometry that has a cache entry; otherwise there is
    // nothing to redirect.
    if (!(geometry->format & RP_GEOM_NATIVE) || !geometry->cacheEntry) return;
    RwDxInstanceSet* set = RwDxInstanceSet_Of(geometry->cacheEntry);
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(set);
    // Writes bare pointers: the geometry's own material list stays as it was, and no reference to
    // the material is taken here.
    for (uint32_t i = 0; i < set->meshCount; ++i) meshes[i].material = material;
}
