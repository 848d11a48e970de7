#pragma once
// Rotation quaternions: conversion from a rotation matrix and the
// preparation of a spherical interpolation that callers evaluate per frame.

#include <cstdint>

struct RwXformMatrix;

// x, y, z the vector part, w the real part.
struct RtRotQuat {
    float x;
    float y;
    float z;
    float w;
};

// A prepared arc: evaluated at t in (0, 1) as a * from + b * to with
// a = sin((1 - t) theta), b = sin(t theta), or a = 1 - t, b = t when near.
struct RtRotQuatArc {
    RtRotQuat from;  // divided by sin theta unless near
    RtRotQuat to;    // on from's side, divided by sin theta unless near
    float theta;
    int32_t nearFlag;  // 1 when cos theta >= 0.99999
};

// The quaternion of m's rotation part; 0 when either pointer is null.
int RtRotQuat_FromMatrix(RtRotQuat* out, const RwXformMatrix* m);
// Answers the near flag.
int32_t RtRotQuat_PrepareSlerp(const RtRotQuat* from, const RtRotQuat* to, RtRotQuatArc* out);
