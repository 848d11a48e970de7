/*
 * Computes square roots by table lookup and runs vector transforms through replaceable function
 * slots. Both the tables and the slots live in the module's block of the engine instance:
 * attaching registers the block, and opening it builds the tables and installs the default
 * transforms. Roots, lengths, normalising and transforms all read that block, so they work only
 * between open and close. Normalising is built on the two table roots and shares their limited
 * precision.
 */
#include "engine/core/vector.h"

#include <bit>
#include <cmath>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/matrix.h"

namespace {

// 2048 mantissa steps for each of the two exponent parities.
constexpr uint32_t kTableEntries = 4096;
constexpr uint32_t kTableHint = 0x40401;

struct VectorModule {
    uint32_t* sqrtTable;
    uint32_t* invSqrtTable;
    RwTransformFn point;
    RwTransformManyFn points;
    RwTransformFn direction;
    RwTransformManyFn directions;
};

// Stays negative until RwVecMath_AttachModule succeeds; vectorModule needs the registered offset.
int32_t gVectorModuleOffset = -1;

VectorModule* vectorModule() {
    return static_cast<VectorModule*>(RwKernel_Block(gVectorModuleOffset));
}

RwVec3* transformPoint(RwVec3* out, const RwVec3* in, const RwXformMatrix* m) {
    // The input is copied first so that out may be the same vector as in.
    const float x = in->x, y = in->y, z = in->z;
    out->x = x * m->right.x + y * m->up.x + z * m->at.x + m->pos.x;
    out->y = x * m->right.y + y * m->up.y + z * m->at.y + m->pos.y;
    out->z = x * m->right.z + y * m->up.z + z * m->at.z + m->pos.z;
    return out;
}

RwVec3* transformPoints(RwVec3* out, const RwVec3* in, int32_t count, const RwXformMatrix* m) {
    for (int32_t i = 0; i < count; ++i) transformPoint(&out[i], &in[i], m);
    return out;
}

// Leaves out the matrix position, since a direction has no place to move.
RwVec3* transformDirection(RwVec3* out, const RwVec3* in, const RwXformMatrix* m) {
    const float x = in->x, y = in->y, z = in->z;
    out->x = x * m->right.x + y * m->up.x + z * m->at.x;
    out->y = x * m->right.y + y * m->up.y + z * m->at.y;
    out->z = x * m->right.z + y * m->up.z + z * m->at.z;
    return out;
}

RwVec3* transformDirections(RwVec3* out, const RwVec3* in, int32_t count, const RwXformMatrix* m) {
    for (int32_t i = 0; i < count; ++i) transformDirection(&out[i], &in[i], m);
    return out;
}

// Steps through [1, 4) one unit of the 12th mantissa bit at a time. Entries
// hold the root's bits less the exponent part that the lookup adds back.
void buildTables(uint32_t* sqrtTable, uint32_t* invSqrtTable) {
    uint32_t bits = std::bit_cast<uint32_t>(1.0f);
    for (uint32_t k = 0; k < kTableEntries; ++k, bits += 4096) {
        const double root = std::sqrt(double(std::bit_cast<float>(bits)));
        const uint32_t sqrtBits = std::bit_cast<uint32_t>(float(root));
        const uint32_t invBits = std::bit_cast<uint32_t>(float(1.0 / root));
        // The first half covers [1, 2), whose exponent field 127 is odd, so the index bit taken
        // from the exponent is 1 and the entries belong at 2048 and up. The second half covers [2,
        // 4), with an even field, and goes to 0 to 2047.
        if (k < kTableEntries / 2) {
            // Each constant is what the lookup's masked half exponent yields for that range. For
            // 1.0 that is 0x1FC00000, so the stored 0x3F800000 - 0x1FC00000 adds back up to 1.0.
            // The inverse root uses the complemented bits, which swaps the two constants.
            sqrtTable[2048 + k] = sqrtBits - 0x1FC00000u;
            invSqrtTable[2048 + k] = invBits - 0x20000000u;
        } else {
            sqrtTable[k - 2048] = sqrtBits - 0x20000000u;
            invSqrtTable[k - 2048] = invBits - 0x1FC00000u;
        }
    }
}

void* openVectorModule(void* instance, int32_t, int32_t) {
    VectorModule* state = vectorModule();
    state->sqrtTable = static_cast<uint32_t*>(RwKernel_Malloc(kTableEntries * 4, kTableHint));
    state->invSqrtTable = static_cast<uint32_t*>(RwKernel_Malloc(kTableEntries * 4, kTableHint));
    if (!state->sqrtTable || !state->invSqrtTable) {
        RwKernel_Free(state->sqrtTable);
        RwKernel_Free(state->invSqrtTable);
        // Leaves no pointer to a freed table in the block.
        state->sqrtTable = state->invSqrtTable = nullptr;
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        return nullptr;
    }
    buildTables(state->sqrtTable, state->invSqrtTable);
    // Fills all four slots, because the transform entries call through them without a null test.
    RwVecMath_SetTransforms(nullptr, nullptr, nullptr, nullptr);
    return instance;
}

void* closeVectorModule(void* instance, int32_t, int32_t) {
    VectorModule* state = vectorModule();
    RwKernel_Free(state->sqrtTable);
    RwKernel_Free(state->invSqrtTable);
    state->sqrtTable = state->invSqrtTable = nullptr;
    return instance;
}

// Index: the 11 leading mantissa bits rounded at bit 11, and the lowest
// exponent bit.
inline uint32_t tableIndex(uint32_t rounded) { return (rounded >> 12) & 0xFFFu; }

}  // namespace

bool RwVecMath_AttachModule() {
    gVectorModuleOffset = RwKernel_RegisterExtension(sizeof(VectorModule), RW_OWNER_VECTOR,
                                                     openVectorModule, closeVectorModule);
    return gVectorModuleOffset >= 0;
}

// Halves the exponent with a shift and takes the rest from the table. For 4.0 (0x40800000) the
// index is 2048, the entry 0x1FC00000 and the exponent part 0x20400000, which add to 0x40000000,
// or 2.0. The sign bit is masked out and has no effect on the result.
float RwVecMath_Sqrt(float x) {
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    if (bits == 0) return 0.0f;
    // Rounds to the nearest table step. The index and the exponent part must both come from the
    // rounded bits, because a carry out of the mantissa changes both: a value just below 2 takes
    // the entry and the exponent of 2.
    const uint32_t rounded = bits + 2048;
    return std::bit_cast<float>(vectorModule()->sqrtTable[tableIndex(rounded)] +
                                ((rounded >> 1) & 0x3FC00000u));
}

float RwVecMath_InvSqrt(float x) {
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    // Zero gives 0 rather than infinity; RwVec3_NormaliseQuick relies on this.
    if (bits == 0) return 0.0f;
    const uint32_t rounded = bits + 2048;
    // Complementing before the shift negates the halved exponent. For 4.0 both the entry and this
    // part are 0x1F800000, which add to 0x3F000000, or 0.5.
    return std::bit_cast<float>(vectorModule()->invSqrtTable[tableIndex(rounded)] +
                                ((~rounded >> 1) & 0x3FC00000u));
}

float RwVec3_Length(const RwVec3* v) { return RwVecMath_Sqrt(RwVec3_Dot(*v, *v)); }

float RwVec2_Length(const RwVec2* v) { return RwVecMath_Sqrt(v->x * v->x + v->y * v->y); }

float RwVec3_Normalise(RwVec3* out, const RwVec3* in) {
    const float lengthSq = RwVec3_Dot(*in, *in);
    // Also catches vectors so small that their squares underflow to zero, such as components of
    // 1e-30.
    if (lengthSq <= 0.0f) {
        RwFault_Report(RW_OWNER_CORE, RW_CORE_ZERO_VECTOR, "Zero length vector normalised");
        *out = RwVec3{0.0f, 0.0f, 0.0f};
        return 0.0f;
    }
    *out = RwVec3_Scale(*in, RwVecMath_InvSqrt(lengthSq));
    // Uses the squared length taken before the write, so the answer is right even when out is in.
    return RwVecMath_Sqrt(lengthSq);
}

float RwVec2_Normalise(RwVec2* out, const RwVec2* in) {
    const float lengthSq = in->x * in->x + in->y * in->y;
    if (lengthSq <= 0.0f) {
        RwFault_Report(RW_OWNER_CORE, RW_CORE_ZERO_VECTOR, "Zero length vector normalised");
        *out = RwVec2{0.0f, 0.0f};
        return 0.0f;
    }
    const float recip = RwVecMath_InvSqrt(lengthSq);
    *out = RwVec2{in->x * recip, in->y * recip};
    return RwVecMath_Sqrt(lengthSq);
}

// A zero vector needs no test here: the reciprocal is 0, so out becomes (0, 0, 0) and the answer
// is 0.
float RwVec3_NormaliseQuick(RwVec3* out, const RwVec3* in) {
    const float recip = RwVecMath_InvSqrt(RwVec3_Dot(*in, *in));
    *out = RwVec3_Scale(*in, recip);
    return recip;
}

RwVec3* RwVec3_TransformPoint(RwVec3* out, const RwVec3* in, const RwXformMatrix* matrix) {
    return vectorModule()->point(out, in, matrix);
}

RwVec3* RwVec3_TransformPoints(RwVec3* out, const RwVec3* in, int32_t count,
                               const RwXformMatrix* matrix) {
    return vectorModule()->points(out, in, count, matrix);
}

RwVec3* RwVec3_TransformVector(RwVec3* out, const RwVec3* in, const RwXformMatrix* matrix) {
    return vectorModule()->direction(out, in, matrix);
}

RwVec3* RwVec3_TransformVectors(RwVec3* out, const RwVec3* in, int32_t count,
                                const RwXformMatrix* matrix) {
    return vectorModule()->directions(out, in, count, matrix);
}

// Each slot is set on its own. A replacement for point does not reach the default points routine,
// which calls transformPoint directly, so a driver that wants both replaced must pass both. The
// module's block must already exist.
int RwVecMath_SetTransforms(RwTransformFn point, RwTransformManyFn points, RwTransformFn direction,
                            RwTransformManyFn directions) {
    VectorModule* state = vectorModule();
    state->point = point ? point : transformPoint;
    state->points = points ? points : transformPoints;
    state->direction = direction ? direction : transformDirection;
    state->directions = directions ? directions : transformDirections;
    return 1;
}
