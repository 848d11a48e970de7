#pragma once
// The matrix chunk (type 13): a struct chunk of 52 bytes holding the four
// vectors and the type (the flags AND 3).

#include "engine/core/matrix.h"

struct RwByteStream;

enum : uint32_t { RW_MATRIX_STRUCT_BYTES = 52, RW_MATRIX_ROWS_BYTES = 48 };

// The stored rows of a matrix: right, up, at, position (48 bytes); flags untouched.
void RwXformMatrix_StoreRows(uint8_t* p, const RwXformMatrix& m);
void RwXformMatrix_LoadRows(RwXformMatrix* m, const uint8_t* p);

// An orthonormal-flagged matrix is written orthonormalised.
const RwXformMatrix* RwXformMatrix_WriteChunk(const RwXformMatrix* matrix, RwByteStream* stream);
// The stream stands after the type-13 header. Fills the given matrix, or a
// new one from the pool when matrix is null; type 3 is orthonormalised.
RwXformMatrix* RwXformMatrix_ReadChunk(RwByteStream* stream, RwXformMatrix* matrix);
