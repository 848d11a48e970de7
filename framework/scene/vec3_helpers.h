#pragma once
// Small 3-vector arithmetic on the engine's vectors; each writes through its
// first pointer (or out) and answers it. Inline: they run per vertex and per
// particle.

#include "engine/core/vector.h"

inline RwVec3* Vec3Add(RwVec3* v, const RwVec3* other) {
    *v = RwVec3_Add(*v, *other);
    return v;
}
inline RwVec3* Vec3AddTo(RwVec3* out, const RwVec3* a, const RwVec3* b) {
    *out = RwVec3_Add(*a, *b);
    return out;
}
inline RwVec3* Vec3SubTo(RwVec3* out, const RwVec3* a, const RwVec3* b) {
    *out = RwVec3_Sub(*a, *b);
    return out;
}
inline RwVec3* Vec3ScaleTo(RwVec3* out, const RwVec3* v, float s) {
    *out = RwVec3_Scale(*v, s);
    return out;
}
inline RwVec3* Vec3ScalarMulTo(RwVec3* out, float s, const RwVec3* v) {
    return Vec3ScaleTo(out, v, s);
}
inline RwVec3* Vec3Scale(RwVec3* v, float s) { return Vec3ScaleTo(v, v, s); }
inline RwVec3* Vec3SetScaled(RwVec3* v, const RwVec3* w, float s) { return Vec3ScaleTo(v, w, s); }
inline RwVec3* Vec3Cross(const RwVec3* v, const RwVec3* other, RwVec3* out) {
    *out = RwVec3_Cross(*v, *other);
    return out;
}
inline float Vec3LengthSquared(const RwVec3* v) { return RwVec3_Dot(*v, *v); }
// A zero vector gives zero; the engine notes the fault.
inline RwVec3* Vec3NormaliseTo(RwVec3* out, const RwVec3* v) {
    RwVec3_Normalise(out, v);
    return out;
}
