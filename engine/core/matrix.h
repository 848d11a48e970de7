#pragma once
// 4x3 transform matrices in the row-vector convention: a point p maps to
// p.x right + p.y up + p.z at + pos. The flags word records what is known
// about the matrix so that products and inverses can take shortcuts; code that
// writes the fields directly calls RwXformMatrix_MarkChanged.

#include <cstdint>

#include "engine/core/vector.h"

struct RwXformMatrix {
    RwVec3 right;
    uint32_t flags;
    RwVec3 up;
    uint32_t pad1;
    RwVec3 at;
    uint32_t pad2;
    RwVec3 pos;
    uint32_t pad3;
};
static_assert(sizeof(RwXformMatrix) == 64, "rows are loaded as four floats each");

enum : uint32_t {
    RW_MATRIX_NORMAL = 0x1u,      // the axes have unit length
    RW_MATRIX_ORTHOGONAL = 0x2u,  // the axes are mutually perpendicular
    RW_MATRIX_ORTHONORMAL = 0x3u,
    RW_MATRIX_IDENTITY = 0x20000u,
};

enum : int32_t {
    RW_COMBINE_REPLACE = 0,
    RW_COMBINE_PRE = 1,   // the operation comes first: operation x matrix
    RW_COMBINE_POST = 2,  // the matrix comes first: matrix x operation
};

// The identity with flags 0x20003.
constexpr RwXformMatrix RwXformMatrix_Identity() {
    return RwXformMatrix{{1.0f, 0.0f, 0.0f}, RW_MATRIX_ORTHONORMAL | RW_MATRIX_IDENTITY,
                         {0.0f, 1.0f, 0.0f}, 0,
                         {0.0f, 0.0f, 1.0f}, 0,
                         {0.0f, 0.0f, 0.0f}, 0};
}

struct RwXformMatrixTolerance {
    float normal;
    float orthogonal;
    float identity;
};

// Computes the 3x4 product a then b into out (flags are the caller's).
using RwMatrixMultiplyFn = RwXformMatrix* (*)(RwXformMatrix* out, const RwXformMatrix* a,
                                              const RwXformMatrix* b);

// Registers the matrix module's engine-instance block (owner id 1026).
bool RwXformMatrix_AttachModule();

// Identity (flags 0x20003) from the matrix pool, or null.
RwXformMatrix* RwXformMatrix_Create();
int RwXformMatrix_Destroy(RwXformMatrix* matrix);

// out = a then b; out must be neither a nor b.
RwXformMatrix* RwXformMatrix_Multiply(RwXformMatrix* out, const RwXformMatrix* a,
                                      const RwXformMatrix* b);
// Null installs the default product.
int RwXformMatrix_SetMultiply(RwMatrixMultiplyFn multiply);

// Null tolerances: the module's own (0.01 each).
RwXformMatrix* RwXformMatrix_UpdateFlags(RwXformMatrix* matrix,
                                         const RwXformMatrixTolerance* tolerances);
RwXformMatrix* RwXformMatrix_MarkChanged(RwXformMatrix* matrix);
float RwXformMatrix_NormalError(const RwXformMatrix* matrix);
float RwXformMatrix_OrthogonalError(const RwXformMatrix* matrix);
float RwXformMatrix_IdentityError(const RwXformMatrix* matrix);
float RwXformMatrix_Determinant(const RwXformMatrix* matrix);

// out may equal in.
RwXformMatrix* RwXformMatrix_Orthonormalise(RwXformMatrix* out, const RwXformMatrix* in);
RwXformMatrix* RwXformMatrix_Invert(RwXformMatrix* out, const RwXformMatrix* in);
RwXformMatrix* RwXformMatrix_InvertGeneral(RwXformMatrix* out, const RwXformMatrix* in);

// Combining operations: a mode other than 0, 1, 2 raises 0x80000003 and
// answers null with the matrix unchanged.
RwXformMatrix* RwXformMatrix_Rotate(RwXformMatrix* matrix, const RwVec3* axis, float degrees,
                                    int32_t combine);
RwXformMatrix* RwXformMatrix_RotateSinCos(RwXformMatrix* matrix, const RwVec3* unitAxis,
                                          float oneMinusCos, float sine, int32_t combine);
RwXformMatrix* RwXformMatrix_Scale(RwXformMatrix* matrix, const RwVec3* scale, int32_t combine);
RwXformMatrix* RwXformMatrix_Translate(RwXformMatrix* matrix, const RwVec3* offset,
                                       int32_t combine);
RwXformMatrix* RwXformMatrix_Transform(RwXformMatrix* matrix, const RwXformMatrix* other,
                                       int32_t combine);
