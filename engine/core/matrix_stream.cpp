#include "engine/core/matrix_stream.h"

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/core/struct_chunk.h"

namespace {

void putVec(uint8_t* p, const RwVec3& v) {
    RwLE_PutF32(p, v.x);
    RwLE_PutF32(p + 4, v.y);
    RwLE_PutF32(p + 8, v.z);
}

RwVec3 getVec(const uint8_t* p) {
    return RwVec3{RwLE_GetF32(p), RwLE_GetF32(p + 4), RwLE_GetF32(p + 8)};
}

}  // namespace

const RwXformMatrix* RwXformMatrix_WriteChunk(const RwXformMatrix* matrix, RwByteStream* stream) {
    RwXformMatrix stored = *matrix;
    if ((matrix->flags & RW_MATRIX_ORTHONORMAL) == RW_MATRIX_ORTHONORMAL) {
        RwXformMatrix_Orthonormalise(&stored, matrix);
    }
    uint8_t body[RW_MATRIX_STRUCT_BYTES];
    putVec(body, stored.right);
    putVec(body + 12, stored.up);
    putVec(body + 24, stored.at);
    putVec(body + 36, stored.pos);
    RwLE_PutU32(body + 48, matrix->flags & RW_MATRIX_ORTHONORMAL);
    if (!RwChunkHead_Write(stream, RW_CHUNK_MATRIX, RW_CHUNK_HEADER_BYTES + sizeof body) ||
        !RwChunkHead_Write(stream, RW_CHUNK_STRUCT, sizeof body) ||
        !RwByteStream_Write(stream, body, sizeof body)) {
        RwFault_Report(0, RW_ERR_WRITE, "Matrix chunk write failed");
        return nullptr;
    }
    return matrix;
}

RwXformMatrix* RwXformMatrix_ReadChunk(RwByteStream* stream, RwXformMatrix* matrix) {
    uint8_t body[RW_MATRIX_STRUCT_BYTES];
    if (!RwStructChunk_Read(stream, body, sizeof body)) return nullptr;
    RwXformMatrix* out = matrix ? matrix : RwXformMatrix_Create();
    if (!out) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Matrix allocation failed");
        return nullptr;
    }
    out->right = getVec(body);
    out->up = getVec(body + 12);
    out->at = getVec(body + 24);
    out->pos = getVec(body + 36);
    // Only the orthonormal bits are stored; nothing else is taken on trust.
    out->flags = RwLE_GetU32(body + 48) & RW_MATRIX_ORTHONORMAL;
    if (out->flags == RW_MATRIX_ORTHONORMAL) RwXformMatrix_Orthonormalise(out, out);
    return out;
}
