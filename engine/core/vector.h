#pragma once
// Vectors, table square roots and the point and direction transforms. The
// transforms go through entries in the vector module's block so that the
// driver can install processor-specific routines after start.

#include <cstdint>

#include "engine/core/little_endian.h"

struct RwXformMatrix;

struct RwVec2 {
    float x;
    float y;
};

struct RwVec3 {
    float x;
    float y;
    float z;
};

// The stored form of a vector: three little-endian floats.
inline RwVec3 RwVec3_Load(const uint8_t* p) {
    return RwVec3{RwLE_GetF32(p), RwLE_GetF32(p + 4), RwLE_GetF32(p + 8)};
}
inline void RwVec3_Store(uint8_t* p, const RwVec3& v) {
    RwLE_PutF32(p, v.x);
    RwLE_PutF32(p + 4, v.y);
    RwLE_PutF32(p + 8, v.z);
}

inline RwVec3 RwVec3_Add(const RwVec3& a, const RwVec3& b) {
    return RwVec3{a.x + b.x, a.y + b.y, a.z + b.z};
}
inline RwVec3 RwVec3_Sub(const RwVec3& a, const RwVec3& b) {
    return RwVec3{a.x - b.x, a.y - b.y, a.z - b.z};
}
inline RwVec3 RwVec3_Scale(const RwVec3& v, float s) { return RwVec3{v.x * s, v.y * s, v.z * s}; }
inline float RwVec3_Dot(const RwVec3& a, const RwVec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline RwVec3 RwVec3_Cross(const RwVec3& a, const RwVec3& b) {
    return RwVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Transform entries: out may equal in for the single forms.
using RwTransformFn = RwVec3* (*)(RwVec3* out, const RwVec3* in, const RwXformMatrix* matrix);
using RwTransformManyFn = RwVec3* (*)(RwVec3* out, const RwVec3* in, int32_t count,
                                      const RwXformMatrix* matrix);

// Registers the vector module's engine-instance block (owner id 1025).
bool RwVecMath_AttachModule();

// Through the 4096-entry tables built at start: about 11 bits of precision.
float RwVecMath_Sqrt(float x);
float RwVecMath_InvSqrt(float x);

float RwVec3_Length(const RwVec3* v);
float RwVec2_Length(const RwVec2* v);
// Answer the length; a zero vector raises core code 25 and gives (0, 0, 0).
float RwVec3_Normalise(RwVec3* out, const RwVec3* in);
float RwVec2_Normalise(RwVec2* out, const RwVec2* in);
// Answers the reciprocal of the length; no fault.
float RwVec3_NormaliseQuick(RwVec3* out, const RwVec3* in);

RwVec3* RwVec3_TransformPoint(RwVec3* out, const RwVec3* in, const RwXformMatrix* matrix);
RwVec3* RwVec3_TransformPoints(RwVec3* out, const RwVec3* in, int32_t count,
                               const RwXformMatrix* matrix);
RwVec3* RwVec3_TransformVector(RwVec3* out, const RwVec3* in, const RwXformMatrix* matrix);
RwVec3* RwVec3_TransformVectors(RwVec3* out, const RwVec3* in, int32_t count,
                                const RwXformMatrix* matrix);

// A null argument installs that slot's default (the row-vector sums).
int RwVecMath_SetTransforms(RwTransformFn point, RwTransformManyFn points, RwTransformFn direction,
                            RwTransformManyFn directions);
