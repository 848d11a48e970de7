/*
 * Detects processor features through a replaceable CPUID function and installs the matching point
 * and vector transform routines. The query fills the shared feature record, and both the install
 * and the restore read it, so the query has to come first and must not change its SSE answer
 * between those two. The SSE routines are one template, varied by whether the position row is
 * added and by how the result is stored. Without a query the record is all zero and the default
 * routines are installed.
 */
#include "engine/core/cpu_transforms.h"

#include <cpuid.h>
#include <xmmintrin.h>

#include <cstdint>

#include "engine/core/kernel.h"
#include "engine/core/matrix.h"
#include "engine/core/vector.h"

namespace {

constexpr uint32_t kFlushToZero = 0x8000;

int processorCpuId(uint32_t leaf, uint32_t* eax, uint32_t* ebx, uint32_t* ecx, uint32_t* edx) {
    unsigned a, b, c, d;
    if (!__get_cpuid(leaf, &a, &b, &c, &d)) return 0;
    *eax = a;
    *ebx = b;
    *ecx = c;
    *edx = d;
    return 1;
}

RwCpuIdFn gCpuId = processorCpuId;
RwCpuFeatures gFeatures{};
RwCpuTransformSet gTransformSet = RW_CPU_TRANSFORMS_X87;

// The matrix rows with the fourth lane replaced by the third, so the flags
// word and the unused words never enter the arithmetic.
struct Rows {
    __m128 right, up, at, pos;
};

// Loads 16 bytes although the row type holds three floats, so the row must have a fourth word
// after it, as the matrix rows do. The aligned load faults on an address that is not a multiple of
// 16.
__m128 loadRow(const RwVec3* row, bool aligned) {
    const float* p = &row->x;
    const __m128 v = aligned ? _mm_load_ps(p) : _mm_loadu_ps(p);
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 1, 0));
}

Rows loadRows(const RwXformMatrix* m) {
    const bool aligned = reinterpret_cast<uintptr_t>(m) % 16 == 0;
    return Rows{loadRow(&m->right, aligned), loadRow(&m->up, aligned), loadRow(&m->at, aligned),
                loadRow(&m->pos, aligned)};
}

enum class Store { Single, Paired };

template <Store kind>
void store(RwVec3* out, __m128 v) {
    if constexpr (kind == Store::Single) {
        _mm_store_ss(&out->x, v);
        _mm_store_ss(&out->y, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
        _mm_store_ss(&out->z, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2)));
    } else {
        _mm_storel_pi(reinterpret_cast<__m64*>(&out->x), v);
        // Moves lane 2 down to lane 0 so the scalar store can write z. Nothing is written past z,
        // which keeps the next packed vector intact.
        _mm_store_ss(&out->z, _mm_movehl_ps(v, v));
    }
}

template <bool withPosition, Store kind>
RwVec3* transformMany(RwVec3* out, const RwVec3* in, int32_t count, const RwXformMatrix* m) {
    const Rows rows = loadRows(m);
    // All three inputs of an element are read before its output is stored, so out may equal in. A
    // count of zero or less writes nothing, though the matrix is still read.
    for (int32_t i = 0; i < count; ++i) {
        __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(in[i].x), rows.right),
                                           _mm_mul_ps(_mm_set1_ps(in[i].y), rows.up)),
                                _mm_mul_ps(_mm_set1_ps(in[i].z), rows.at));
        if constexpr (withPosition) sum = _mm_add_ps(sum, rows.pos);
        store<kind>(&out[i], sum);
    }
    return out;
}

template <bool withPosition, Store kind>
RwVec3* transformOne(RwVec3* out, const RwVec3* in, const RwXformMatrix* m) {
    return transformMany<withPosition, kind>(out, in, 1, m);
}

template <Store kind>
void installSse() {
    RwVecMath_SetTransforms(transformOne<true, kind>, transformMany<true, kind>,
                            transformOne<false, kind>, transformMany<false, kind>);
}

bool bit(uint32_t value, int index) { return (value >> index) & 1u; }

}  // namespace

void RwCpu_SetCpuId(RwCpuIdFn cpuid) { gCpuId = cpuid ? cpuid : processorCpuId; }

const RwCpuFeatures* RwCpu_QueryFeatures() {
    // Cleared first so that a leaf the processor does not answer leaves its features at zero
    // instead of keeping an earlier query's result.
    gFeatures = RwCpuFeatures{};
    uint32_t a, b, c, d;
    if (gCpuId(1, &a, &b, &c, &d)) {
        gFeatures.mmx = bit(d, 23);
        gFeatures.sse = bit(d, 25) || bit(d, 26);
        gFeatures.sse2 = bit(d, 26);
    }
    // Leaf 0x80000000 returns the highest extended leaf in eax; the feature leaf is asked for when
    // that is above 0x80000000.
    if (gCpuId(0x80000000u, &a, &b, &c, &d) && a > 0x80000000u &&
        gCpuId(0x80000001u, &a, &b, &c, &d)) {
        gFeatures.amd3dnow = bit(d, 31);
    }
    return &gFeatures;
}

const RwCpuFeatures* RwCpu_GetFeatures() { return &gFeatures; }

RwCpuTransformSet RwCpu_InstallTransforms() {
    RwFpu_SaveAndSetSingle();
    if (gFeatures.sse) _mm_setcsr(_mm_getcsr() | kFlushToZero);
    RwXformMatrix_SetMultiply(nullptr);
    // A processor with both SSE2 and 3DNow! falls through to the paired store, as does one with
    // SSE alone.
    if (gFeatures.sse2 && !gFeatures.amd3dnow) {
        installSse<Store::Single>();
        gTransformSet = RW_CPU_TRANSFORMS_SSE_SINGLE;
    } else if (gFeatures.sse) {
        installSse<Store::Paired>();
        gTransformSet = RW_CPU_TRANSFORMS_SSE_PAIRED;
    } else {
        RwVecMath_SetTransforms(nullptr, nullptr, nullptr, nullptr);
        gTransformSet = RW_CPU_TRANSFORMS_X87;
    }
    return gTransformSet;
}

void RwCpu_RestoreFloatState() {
    // Clears the flag outright, whatever it was before the install, whereas the control word goes
    // back to its saved value.
    if (gFeatures.sse) _mm_setcsr(_mm_getcsr() & ~kFlushToZero);
    RwFpu_Restore();
    gTransformSet = RW_CPU_TRANSFORMS_X87;  // the next start installs the defaults
}

RwCpuTransformSet RwCpu_GetTransformSet() { return gTransformSet; }
