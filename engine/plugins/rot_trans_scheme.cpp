/*
 * Mixes, composes and streams records that pair a rotation quaternion with a translation, and
 * gives those operations out as one table of callbacks. Blend and Interpolate both go through mix,
 * Convert turns the resulting slot into a matrix, and Add and Subtract combine slots by the
 * quaternion product. The callbacks take untyped pointers, so the caller must pass slots or
 * keyframes as each cast expects. Mixing may negate the second input's stored rotation, so that
 * input must be writable.
 */
#include "engine/plugins/rot_trans_scheme.h"

#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/stream.h"

namespace {

// Cosine at which mix turns linear. 0.999 is an angle of about 2.6 degrees; nearer than that, sin
// theta approaches 0 and dividing by it would lose precision.
constexpr float kLinearDot = 0.999f;

float dot(const RtRotQuat& a, const RtRotQuat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

void negate(RtRotQuat* q) { *q = {-q->x, -q->y, -q->z, -q->w}; }

// Spherical between the two rotations, linear between the translations. A
// negative dot product flips `to` where it is stored.
void mix(RtRotTransSlot* out, const RtRotQuat& from, RtRotQuat* to, const RwVec3& fromT,
         const RwVec3& toT, float u) {
    float d = dot(from, *to);
    // q and -q are the same rotation, so the flip changes no pose; it takes the shorter arc and
    // keeps d at or above 0 for acos.
    if (d < 0.0f) {
        negate(to);
        d = -d;
    }
    float w1 = 1.0f - u;
    float w2 = u;
    // With d = 0.5 and u = 0.5, theta is 60 degrees and both weights are 0.5 / 0.866 = 0.577. On
    // the linear side the weights stay 1 - u and u, and the sum is not renormalised.
    if (d < kLinearDot) {
        const float theta = std::acos(d);
        const float sine = std::sin(theta);
        w1 = std::sin((1.0f - u) * theta) / sine;
        w2 = std::sin(u * theta) / sine;
    }
    out->rotation = {w1 * from.x + w2 * to->x, w1 * from.y + w2 * to->y, w1 * from.z + w2 * to->z,
                     w1 * from.w + w2 * to->w};
    out->translation = {fromT.x + u * (toT.x - fromT.x), fromT.y + u * (toT.y - fromT.y),
                        fromT.z + u * (toT.z - fromT.z)};
}

// The Hamilton product a * b: as a rotation, b acts first and a second, so swapping the arguments
// changes the result.
RtRotQuat product(const RtRotQuat& a, const RtRotQuat& b) {
    return {a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y),
            a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
            a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x),
            a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}

// The animation must already have its keyframe count and storage. A failed read answers null and
// leaves the keyframes read so far filled in.
RtKeyAnim* streamRead(RwByteStream* stream, RtKeyAnim* anim) {
    for (uint32_t i = 0; i < uint32_t(anim->keyCount); ++i) {
        auto* key = reinterpret_cast<RtRotTransKey*>(RtKeyAnim_GetKey(anim, i));
        float values[8];
        uint32_t offset = 0;
        if (!RwByteStream_ReadF32(stream, values, 8) || !RwByteStream_ReadU32(stream, &offset, 1))
            return nullptr;
        // The offset counts stored bytes, so 72 names keyframe 72 / 36 = 2.
        key->head = {RtKeyAnim_LinkFromOffset(i, offset, RT_ROT_TRANS_STORED_KEY_BYTES), values[0]};
        key->rotation = {values[1], values[2], values[3], values[4]};
        key->translation = {values[5], values[6], values[7]};
    }
    return anim;
}

int streamWrite(const RtKeyAnim* anim, RwByteStream* stream) {
    for (uint32_t i = 0; i < uint32_t(anim->keyCount); ++i) {
        const auto* key = reinterpret_cast<const RtRotTransKey*>(RtKeyAnim_GetKey(anim, i));
        // The order of these eight values must match the one streamRead takes them in.
        const float values[8] = {key->head.time,     key->rotation.x,   key->rotation.y,
                                 key->rotation.z,    key->rotation.w,   key->translation.x,
                                 key->translation.y, key->translation.z};
        const uint32_t offset =
            RtKeyAnim_OffsetOfLink(key->head.previous, RT_ROT_TRANS_STORED_KEY_BYTES);
        if (!RwByteStream_WriteF32(stream, values, 8) || !RwByteStream_WriteU32(stream, &offset, 1))
            return 0;
    }
    return 1;
}

int32_t streamSize(const RtKeyAnim* anim) {
    return int32_t(RT_ROT_TRANS_STORED_KEY_BYTES) * anim->keyCount;
}

// Initialised by position, so the order here must follow the fields of RtKeyScheme.
const RtKeyScheme kScheme{RT_ROT_TRANS_SCHEME,
                          sizeof(RtRotTransSlot),
                          sizeof(RtRotTransKey),
                          RtRotTrans_Convert,
                          RtRotTrans_Blend,
                          RtRotTrans_Interpolate,
                          RtRotTrans_Add,
                          RtRotTrans_Subtract,
                          streamRead,
                          streamWrite,
                          streamSize,
                          0};

}  // namespace

const RtKeyScheme* RtRotTrans_Scheme() { return &kScheme; }

// Expects a unit quaternion, since nothing here divides by its length. Each row is the image of
// one axis: a quarter turn about z (z = w = 0.7071) gives right = (0, 1, 0).
void RtRotTrans_Convert(void* slot, RwXformMatrix* out) {
    const auto* s = static_cast<const RtRotTransSlot*>(slot);
    const float x = s->rotation.x, y = s->rotation.y, z = s->rotation.z, w = s->rotation.w;
    out->right = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w)};
    out->up = {2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w)};
    out->at = {2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y)};
    out->pos = s->translation;
    out->flags = RW_MATRIX_ORTHONORMAL;
}

void RtRotTrans_Blend(void* out, void* a, void* b, float alpha) {
    const auto* from = static_cast<const RtRotTransSlot*>(a);
    auto* to = static_cast<RtRotTransSlot*>(b);
    // Copies of a's values, so out can be the same slot as a.
    const RtRotQuat fromRotation = from->rotation;
    const RwVec3 fromTranslation = from->translation;
    mix(static_cast<RtRotTransSlot*>(out), fromRotation, &to->rotation, fromTranslation,
        to->translation, alpha);
}

void RtRotTrans_Interpolate(void* out, void* key1, void* key2, float time, void*) {
    const auto* from = static_cast<const RtRotTransKey*>(key1);
    // A sign flip in mix is kept in the keyframe itself, so the next pair starts from the flipped
    // rotation.
    auto* to = static_cast<RtRotTransKey*>(key2);
    const float span = to->head.time - from->head.time;
    // Two keyframes at one time: the later one's values.
    const float u = span != 0.0f ? (time - from->head.time) / span : 1.0f;
    mix(static_cast<RtRotTransSlot*>(out), from->rotation, &to->rotation, from->translation,
        to->translation, u);
}

// y's rotation acts before x's, while the translations are only summed, not rotated. Both results
// are finished before the first write, so out can be either input.
void RtRotTrans_Add(void* out, void* a, void* b) {
    const auto* x = static_cast<const RtRotTransSlot*>(a);
    const auto* y = static_cast<const RtRotTransSlot*>(b);
    const RtRotQuat rotation = product(x->rotation, y->rotation);
    const RwVec3 translation = {x->translation.x + y->translation.x,
                                x->translation.y + y->translation.y,
                                x->translation.z + y->translation.z};
    auto* o = static_cast<RtRotTransSlot*>(out);
    o->rotation = rotation;
    o->translation = translation;
}

// Works in place and undoes RtRotTrans_Add when slot was its first operand: inverse(s) * (s * d)
// gives d.
void RtRotTrans_Subtract(void* out, void* slot) {
    auto* o = static_cast<RtRotTransSlot*>(out);
    const auto* s = static_cast<const RtRotTransSlot*>(slot);
    const float norm = dot(s->rotation, s->rotation);
    // norm is the squared length, so dividing the conjugate by it gives the inverse for other
    // lengths too. A zero quaternion has no inverse: the rotation then stays, and the translation
    // is still subtracted.
    if (norm > 0.0f) {
        const float k = 1.0f / norm;
        const RtRotQuat inverse{-s->rotation.x * k, -s->rotation.y * k, -s->rotation.z * k,
                                s->rotation.w * k};
        o->rotation = product(inverse, o->rotation);
    }
    o->translation = {o->translation.x - s->translation.x, o->translation.y - s->translation.y,
                      o->translation.z - s->translation.z};
}
