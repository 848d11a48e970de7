/*
 * Transforms vertices by weighted bone matrices on the processor, and builds the palette entries
 * the routines read. RpSkinPalette_SetEntry writes an entry in the form the palette's layout
 * names; RpBoneSkin_Blend then picks a family by the same layout and a routine by the skin's
 * weights. The layout must therefore be set before the entries are written and stay the same until
 * the blending is done. Both families share slotEntry and the vertex loops, which are instantiated
 * per slot count so that the count is known at compile time.
 */
#include "engine/plugins/skin_blend.h"

#include <xmmintrin.h>

#include <cstring>

#include "engine/core/cpu_transforms.h"
#include "engine/plugins/bone_skin.h"

namespace {

// Palette entry of weight slot j: zero-weight slots and bones outside the
// palette read entry 0, so no vertex reads past what was built.
inline uint32_t slotEntry(uint32_t packed, int32_t slot, float weight, uint32_t count) {
    // Slot j is byte j, lowest first: in 0x00050201 slot 1 is bone 2 and slot 2 is bone 5. A NaN
    // weight fails the comparison and also reads entry 0, which must therefore exist.
    const uint32_t bone = (packed >> (8 * slot)) & 0xFFu;
    return weight > 0.0f && bone < count ? bone : 0u;
}

// Copies exactly 12 bytes, so neighbouring elements of an interleaved vertex stay as they are and
// the target needs no float alignment.
inline void store3(uint8_t* target, float x, float y, float z) {
    const float v[3] = {x, y, z};
    std::memcpy(target, v, sizeof v);
}

// Portable family: entries hold the transpose's rows.
struct RowsFamily {
    struct Sum {
        float p[3] = {0.0f, 0.0f, 0.0f};
        float n[3] = {0.0f, 0.0f, 0.0f};
    };

    // Row r gives coordinate r. The normal leaves out row[3], the translation, because a direction
    // does not move with the bone.
    static void add(Sum& sum, const float* e, float w, const RwVec3& p, const RwVec3* n) {
        for (int32_t r = 0; r < 3; ++r) {
            const float* row = e + 4 * r;
            sum.p[r] += w * (row[0] * p.x + row[1] * p.y + row[2] * p.z + row[3]);
            if (n) sum.n[r] += w * (row[0] * n->x + row[1] * n->y + row[2] * n->z);
        }
    }

    template <int32_t Slots>
    static void vertex(const float* palette, uint32_t count, uint32_t packed, const float* w,
                       const RwVec3& p, const RwVec3* n, uint8_t* outP, uint8_t* outN) {
        Sum sum;
        // A first weight of 1 or more stands for its bone alone at weight exactly 1; the other
        // slots are not looked at.
        if (Slots == 1 || w[0] >= 1.0f) {
            add(sum, palette + RP_SKIN_PALETTE_FLOATS * slotEntry(packed, 0, 1.0f, count), 1.0f, p,
                n);
        } else {
            add(sum, palette + RP_SKIN_PALETTE_FLOATS * slotEntry(packed, 0, w[0], count), w[0], p,
                n);
            add(sum, palette + RP_SKIN_PALETTE_FLOATS * slotEntry(packed, 1, w[1], count), w[1], p,
                n);
            // Weights must be packed to the front, since slot 3 is reached only through a positive
            // slot 2: {0.6, 0.2, 0, 0.2} loses its last 0.2. The sum is not divided by the total
            // weight.
            if (Slots == 4 && w[2] > 0.0f) {
                add(sum, palette + RP_SKIN_PALETTE_FLOATS * slotEntry(packed, 2, w[2], count), w[2],
                    p, n);
                if (w[3] > 0.0f)
                    add(sum, palette + RP_SKIN_PALETTE_FLOATS * slotEntry(packed, 3, w[3], count),
                        w[3], p, n);
            }
        }
        store3(outP, sum.p[0], sum.p[1], sum.p[2]);
        if (n) store3(outN, sum.n[0], sum.n[1], sum.n[2]);
    }
};

// SSE family: entries hold the matrix rows; the bones' matrices are blended
// first and the vertex transformed once.
struct MatrixFamily {
    struct Blend {
        __m128 r[4];
    };

    // Starts the sum, so Blend needs no clearing first. The aligned load relies on entries being
    // 16-byte aligned; at 64 bytes per entry every row then is too.
    static void scaled(Blend& b, const float* e, __m128 w) {
        for (int32_t r = 0; r < 4; ++r) b.r[r] = _mm_mul_ps(_mm_load_ps(e + 4 * r), w);
    }

    static void accumulate(Blend& b, const float* e, __m128 w) {
        for (int32_t r = 0; r < 4; ++r)
            b.r[r] = _mm_add_ps(b.r[r], _mm_mul_ps(_mm_load_ps(e + 4 * r), w));
    }

    static void write(const Blend& b, const RwVec3& p, const RwVec3* n, uint8_t* outP,
                      uint8_t* outN) {
        // Row-vector transform: x * right + y * up + z * at. The translation row joins for the
        // position below and is left out for the normal.
        const __m128 axes = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(_mm_set1_ps(p.x), b.r[0]), _mm_mul_ps(_mm_set1_ps(p.y), b.r[1])),
            _mm_mul_ps(_mm_set1_ps(p.z), b.r[2]));
        // The aligned store writes four floats, so it goes to a local and only three are copied
        // on; a direct store would overwrite the 4 bytes after the element.
        alignas(16) float v[4];
        _mm_store_ps(v, _mm_add_ps(axes, b.r[3]));
        std::memcpy(outP, v, 3 * sizeof(float));
        if (!n) return;
        _mm_store_ps(v, _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(n->x), b.r[0]),
                                              _mm_mul_ps(_mm_set1_ps(n->y), b.r[1])),
                                   _mm_mul_ps(_mm_set1_ps(n->z), b.r[2])));
        std::memcpy(outN, v, 3 * sizeof(float));
    }

    template <int32_t Slots>
    static void vertex(const float* palette, uint32_t count, uint32_t packed, const float* w,
                       const RwVec3& p, const RwVec3* n, uint8_t* outP, uint8_t* outN) {
        // Left uninitialised: both branches fill all four rows before write reads them.
        Blend b;
        if (Slots == 1 || w[0] >= 1.0f) {
            const float* e = palette + RP_SKIN_PALETTE_FLOATS * slotEntry(packed, 0, 1.0f, count);
            for (int32_t r = 0; r < 4; ++r) b.r[r] = _mm_load_ps(e + 4 * r);
        } else {
            scaled(b, palette + RP_SKIN_PALETTE_FLOATS * slotEntry(packed, 0, w[0], count),
                   _mm_set1_ps(w[0]));
            accumulate(b, palette + RP_SKIN_PALETTE_FLOATS * slotEntry(packed, 1, w[1], count),
                       _mm_set1_ps(w[1]));
            if (Slots == 4 && w[2] > 0.0f) {
                accumulate(b, palette + RP_SKIN_PALETTE_FLOATS * slotEntry(packed, 2, w[2], count),
                           _mm_set1_ps(w[2]));
                if (w[3] > 0.0f)
                    accumulate(b,
                               palette + RP_SKIN_PALETTE_FLOATS * slotEntry(packed, 3, w[3], count),
                               _mm_set1_ps(w[3]));
            }
        }
        write(b, p, n, outP, outN);
    }
};

// Weights lie four floats apart per vertex whatever Slots is. Positions and normals advance by the
// same stride, so they can be interleaved in one buffer.
template <class Family, int32_t Slots>
void blendVertices(const RpBoneSkin* skin, const RpSkinPalette* palette, const RwVec3* positions,
                   const RwVec3* normals, int32_t vertexCount, const RpSkinBlendOut* out) {
    uint8_t* outP = out->positions;
    uint8_t* outN = out->normals;
    for (int32_t k = 0; k < vertexCount; ++k) {
        Family::template vertex<Slots>(palette->entries, palette->count, skin->vertexIndices[k],
                                       skin->vertexWeights + 4 * k, positions[k],
                                       normals ? normals + k : nullptr, outP, outN);
        outP += out->stride;
        if (normals) outN += out->stride;
    }
}

// Every vertex by one palette entry: the skin's only used bone.
template <class Family>
void blendSingleBone(const RpBoneSkin* skin, const RpSkinPalette* palette, const RwVec3* positions,
                     const RwVec3* normals, int32_t vertexCount, const RpSkinBlendOut* out) {
    // The bone index sits in the low byte, where slot 0 is read; the skin's per-vertex indices and
    // weights are not used.
    const uint32_t packed = skin->usedBones[0];
    const float one = 1.0f;
    uint8_t* outP = out->positions;
    uint8_t* outN = out->normals;
    for (int32_t k = 0; k < vertexCount; ++k) {
        Family::template vertex<1>(palette->entries, palette->count, packed, &one, positions[k],
                                   normals ? normals + k : nullptr, outP, outN);
        outP += out->stride;
        if (normals) outN += out->stride;
    }
}

using BlendFn = void (*)(const RpBoneSkin*, const RpSkinPalette*, const RwVec3*, const RwVec3*,
                         int32_t, const RpSkinBlendOut*);

// Three weights use the four-slot routine, which leaves out slot 3 when its weight is 0. The
// single-bone routine is considered only below two weights; otherwise each vertex follows its own
// slot 0.
template <class Family>
BlendFn chooseRoutine(const RpBoneSkin* skin) {
    if (skin->maxWeights >= 3) return blendVertices<Family, 4>;
    if (skin->maxWeights == 2) return blendVertices<Family, 2>;
    if (skin->usedCount == 1) return blendSingleBone<Family>;
    return blendVertices<Family, 1>;
}

}  // namespace

RpSkinPaletteLayout RpSkinPalette_ChooseLayout() {
    return RwCpu_GetFeatures()->sse ? RP_SKIN_PALETTE_MATRIX : RP_SKIN_PALETTE_ROWS;
}

// Does not touch the palette's count, and the caller keeps index within the storage.
void RpSkinPalette_SetEntry(RpSkinPalette* palette, uint32_t index, const RwXformMatrix* m) {
    const bool device = palette->layout == RP_SKIN_PALETTE_DEVICE;
    // Entry 2 starts at float 24 in the device layout and at float 32 in the others.
    float* e = palette->entries +
               (device ? RP_SKIN_DEVICE_PALETTE_FLOATS : RP_SKIN_PALETTE_FLOATS) * index;
    const RwVec3* rows[4] = {&m->right, &m->up, &m->at, &m->pos};
    if (palette->layout == RP_SKIN_PALETTE_MATRIX) {
        for (int32_t r = 0; r < 4; ++r) {
            e[4 * r] = rows[r]->x;
            e[4 * r + 1] = rows[r]->y;
            e[4 * r + 2] = rows[r]->z;
            e[4 * r + 3] = 0.0f;
        }
        return;
    }
    // Transposed: matrix row r becomes column r, so the translation lands in e[3], e[7] and e[11].
    for (int32_t r = 0; r < 4; ++r) {
        e[r] = rows[r]->x;
        e[4 + r] = rows[r]->y;
        e[8 + r] = rows[r]->z;
        // A device entry ends after 12 floats; a fourth row would overwrite the start of the next
        // one.
        if (!device) e[12 + r] = 0.0f;
    }
}

void RpBoneSkin_Blend(const RpBoneSkin* skin, const RpSkinPalette* palette, const RwVec3* positions,
                      const RwVec3* normals, int32_t vertexCount, const RpSkinBlendOut* out) {
    if (!out->normals) normals = nullptr;
    // Every layout but the matrix one goes to RowsFamily, which steps 16 floats per entry, so a
    // device palette of 12 must not be passed here.
    const BlendFn blend = palette->layout == RP_SKIN_PALETTE_MATRIX
                              ? chooseRoutine<MatrixFamily>(skin)
                              : chooseRoutine<RowsFamily>(skin);
    blend(skin, palette, positions, normals, vertexCount, out);
}
