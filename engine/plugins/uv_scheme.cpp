/*
 * Supplies the keyframe player with the callbacks for two texture-coordinate schemes, gathered in
 * two constant tables. Both share one record layout of six floats and the same stream functions,
 * and differ in how those floats are mixed, combined and turned into a matrix. Interpolation fills
 * a slot from two keyframes, blending mixes two slots, and conversion turns a slot into a matrix
 * through setPlane. The callbacks receive untyped pointers, so each table must be used only with
 * RtUVSlot and RtUVKey records.
 */
#include "engine/plugins/uv_scheme.h"

#include "engine/core/angles.h"
#include "engine/core/matrix.h"
#include "engine/core/stream.h"

namespace {

constexpr int32_t kValues = 6;
constexpr int32_t kStoredKeyBytes = 32;
// Zero word, name and node map: 4 + 32 + 32 = 68 bytes. RtUVAnimData is also 68 bytes but holds
// the reference count in place of the zero word, so the two sizes are not interchangeable.
constexpr int32_t kSchemeHeadBytes = 4 + RT_UV_NAME_BYTES + 4 * RT_UV_NODE_MAP;
constexpr uint32_t kIndexStride = 1;  // links are stored as keyframe indices

// Once only: the result itself is not brought back into range.
float wrap(float x) {
    if (x < -kPi) return x + kTwoPi;
    if (x > kPi) return x - kTwoPi;
    return x;
}

// Each output value depends only on the inputs at the same index, so out may be one of the inputs.
// With angle set, value 0 turns the short way; from 3.0 to -3.0 it ends at about 3.283, the same
// direction as -3.0. Only the values are written, never the slot's head.
void mixValues(float* out, const float* a, const float* b, float u, bool angle) {
    for (int32_t i = 0; i < kValues; ++i) {
        const float difference = angle && i == 0 ? wrap(b[i] - a[i]) : b[i] - a[i];
        out[i] = a[i] + difference * u;
    }
}

// Keyframes at 1.0 and 3.0 with time 1.5 give 0.25. The result is not clamped, so a time outside
// the pair extrapolates.
float fraction(const RtUVKey* key1, const RtUVKey* key2, float time) {
    const float span = key2->head.time - key1->head.time;
    // Two keyframes at one time: the later one's values.
    return span != 0.0f ? (time - key1->head.time) / span : 1.0f;
}

const float* valuesOf(const void* slot) { return static_cast<const RtUVSlot*>(slot)->values; }

// Right (v0, v1), up (v2, v3), position (v4, v5); no at vector.
void setPlane(RwXformMatrix* out, const float* v) {
    out->right = {v[0], v[1], 0.0f};
    out->up = {v[2], v[3], 0.0f};
    out->at = {0.0f, 0.0f, 0.0f};
    out->pos = {v[4], v[5], 0.0f};
    out->flags = 0;
}

void convertMatrix(void* slot, RwXformMatrix* out) { setPlane(out, valuesOf(slot)); }

void convertParams(void* slot, RwXformMatrix* out) {
    const float* v = valuesOf(slot);
    // Reorders the parameters for setPlane: right becomes (scale u, skew), up becomes (0, scale
    // v), and the offsets stay last.
    const float plane[kValues] = {v[1], v[3], 0.0f, v[2], v[4], v[5]};
    setPlane(out, plane);
    const RwVec3 toCentre{-0.5f, -0.5f, 0.0f};
    const RwVec3 axis{0.0f, 0.0f, 1.0f};
    const RwVec3 back{0.5f, 0.5f, 0.0f};
    // Each step is applied after what the matrix already holds, so scale, skew and offset act
    // first, about the origin, and only the turn is about the centre (0.5, 0.5). The order
    // matters: at angle 0 the two translations cancel and leave the plane as it was set.
    RwXformMatrix_Translate(out, &toCentre, RW_COMBINE_POST);
    // The slot keeps the angle in radians while the rotation takes degrees.
    RwXformMatrix_Rotate(out, &axis, v[0] * kRadiansToDegreesQuotient, RW_COMBINE_POST);
    RwXformMatrix_Translate(out, &back, RW_COMBINE_POST);
}

void blendMatrix(void* out, void* a, void* b, float alpha) {
    mixValues(static_cast<RtUVSlot*>(out)->values, valuesOf(a), valuesOf(b), alpha, false);
}

void blendParams(void* out, void* a, void* b, float alpha) {
    mixValues(static_cast<RtUVSlot*>(out)->values, valuesOf(a), valuesOf(b), alpha, true);
}

void interpolateMatrix(void* out, void* key1, void* key2, float time, void*) {
    const auto* k1 = static_cast<const RtUVKey*>(key1);
    const auto* k2 = static_cast<const RtUVKey*>(key2);
    mixValues(static_cast<RtUVSlot*>(out)->values, k1->values, k2->values, fraction(k1, k2, time),
              false);
}

void interpolateParams(void* out, void* key1, void* key2, float time, void*) {
    const auto* k1 = static_cast<const RtUVKey*>(key1);
    const auto* k2 = static_cast<const RtUVKey*>(key2);
    mixValues(static_cast<RtUVSlot*>(out)->values, k1->values, k2->values, fraction(k1, k2, time),
              true);
}

// The 2 x 2 parts multiply (A then B); the offsets add.
void addMatrix(void* out, void* a, void* b) {
    const float* x = valuesOf(a);
    const float* y = valuesOf(b);
    // Computed in full before anything is stored, because out may be the same slot as a or b.
    const float sum[kValues] = {y[0] * x[0] + y[2] * x[1],
                                y[1] * x[0] + y[3] * x[1],
                                y[2] * x[3] + y[0] * x[2],
                                y[3] * x[3] + y[1] * x[2],
                                x[4] + y[4],
                                x[5] + y[5]};
    float* o = static_cast<RtUVSlot*>(out)->values;
    for (int32_t i = 0; i < kValues; ++i) o[i] = sum[i];
}

// Undoes add of the slot: out's 2 x 2 part times the slot's inverse, the
// slot's offset taken away. A singular slot leaves out unchanged.
void subtractMatrix(void* out, void* slot) {
    const float* s = valuesOf(slot);
    float* o = static_cast<RtUVSlot*>(out)->values;
    const float determinant = s[0] * s[3] - s[1] * s[2];
    // Only an exact zero is caught, which avoids the division; the offset is then left alone too,
    // so the slot stays consistent as a whole.
    if (determinant == 0.0f) return;
    const float inverse[4] = {s[3] / determinant, -s[1] / determinant, -s[2] / determinant,
                              s[0] / determinant};
    // All four products need the old values of out, so they are finished before the copy below.
    const float rows[4] = {
        o[0] * inverse[0] + o[1] * inverse[2], o[0] * inverse[1] + o[1] * inverse[3],
        o[2] * inverse[0] + o[3] * inverse[2], o[2] * inverse[1] + o[3] * inverse[3]};
    for (int32_t i = 0; i < 4; ++i) o[i] = rows[i];
    o[4] -= s[4];
    o[5] -= s[5];
}

// Scheme 0x1C1 has no additive form: adding leaves the output slot unwritten, and subtracting
// leaves it unchanged.
void addNothing(void*, void*, void*) {}
void subtractNothing(void*, void*) {}

// The entries are matched by position, so their order must follow the fields of RtKeyScheme.
const RtKeyScheme kMatrixScheme{RT_UV_MATRIX_SCHEME, sizeof(RtUVSlot),   sizeof(RtUVKey),
                                convertMatrix,       blendMatrix,        interpolateMatrix,
                                addMatrix,           subtractMatrix,     RtUVKey_StreamRead,
                                RtUVKey_StreamWrite, RtUVKey_StreamSize, sizeof(RtUVAnimData)};

const RtKeyScheme kParamScheme{RT_UV_PARAM_SCHEME,  sizeof(RtUVSlot),   sizeof(RtUVKey),
                               convertParams,       blendParams,        interpolateParams,
                               addNothing,          subtractNothing,    RtUVKey_StreamRead,
                               RtUVKey_StreamWrite, RtUVKey_StreamSize, sizeof(RtUVAnimData)};

RtUVKey* keyAt(const RtKeyAnim* anim, uint32_t i) {
    return reinterpret_cast<RtUVKey*>(RtKeyAnim_GetKey(anim, i));
}

}  // namespace

const RtKeyScheme* RtUVMatrix_Scheme() { return &kMatrixScheme; }
const RtKeyScheme* RtUVParam_Scheme() { return &kParamScheme; }

RtKeyAnim* RtUVKey_StreamRead(RwByteStream* stream, RtKeyAnim* anim) {
    RtUVAnimData* data = RtUVAnim_Data(anim);
    uint32_t zero = 0;
    // The data record and a large enough keyframe are checked first because everything after
    // writes into them. The leading word is read only to step past it; its value is not tested.
    if (!data || anim->scheme->keySize < int32_t(sizeof(RtUVKey)) ||
        !RwByteStream_ReadU32(stream, &zero, 1) ||
        !RwByteStream_ReadExact(stream, data->name, RT_UV_NAME_BYTES) ||
        !RwByteStream_ReadU32(stream, data->nodeMap, RT_UV_NODE_MAP))
        return nullptr;
    data->refCount = 1;
    for (uint32_t i = 0; i < uint32_t(anim->keyCount); ++i) {
        // Time and six values, then the index below, make the 32 bytes counted by kStoredKeyBytes.
        float stored[1 + kValues];
        uint32_t previous = 0;
        if (!RwByteStream_ReadF32(stream, stored, 1 + kValues) ||
            !RwByteStream_ReadU32(stream, &previous, 1))
            return nullptr;
        RtUVKey* key = keyAt(anim, i);
        // In memory the previous keyframe is held as a link, in the stream as an index; the writer
        // converts back with the same stride, which must therefore match.
        key->head = {RtKeyAnim_LinkFromOffset(i, previous, kIndexStride), stored[0]};
        for (int32_t v = 0; v < kValues; ++v) key->values[v] = stored[1 + v];
    }
    return anim;
}

int RtUVKey_StreamWrite(const RtKeyAnim* anim, RwByteStream* stream) {
    const RtUVAnimData* data = RtUVAnim_Data(anim);
    const uint32_t zero = 0;
    if (!RwByteStream_WriteU32(stream, &zero, 1) ||
        !RwByteStream_Write(stream, data->name, RT_UV_NAME_BYTES) ||
        !RwByteStream_WriteU32(stream, data->nodeMap, RT_UV_NODE_MAP))
        return 0;
    for (uint32_t i = 0; i < uint32_t(anim->keyCount); ++i) {
        const RtUVKey* key = keyAt(anim, i);
        float stored[1 + kValues] = {key->head.time};
        for (int32_t v = 0; v < kValues; ++v) stored[1 + v] = key->values[v];
        const uint32_t previous = RtKeyAnim_OffsetOfLink(key->head.previous, kIndexStride);
        if (!RwByteStream_WriteF32(stream, stored, 1 + kValues) ||
            !RwByteStream_WriteU32(stream, &previous, 1))
            return 0;
    }
    return 1;
}

int32_t RtUVKey_StreamSize(const RtKeyAnim* anim) {
    // Two keyframes take 68 + 2 * 32 = 132 bytes; this must agree with what RtUVKey_StreamWrite
    // emits.
    return kSchemeHeadBytes + kStoredKeyBytes * anim->keyCount;
}
