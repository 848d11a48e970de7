/*
 * Converts a transform matrix to and from its chunk in a byte stream. Writing packs the rows and
 * the masked flags into a fixed byte buffer, then sends two nested headers and that buffer;
 * reading fetches the same buffer and unpacks it, so the store and load helpers must keep matching
 * offsets.
 */
#include "engine/core/matrix_stream.h"

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/core/struct_chunk.h"

namespace {}  // namespace

void RwXformMatrix_StoreRows(uint8_t* p, const RwXformMatrix& m) {
    RwVec3_Store(p, m.right);
    RwVec3_Store(p + 12, m.up);
    RwVec3_Store(p + 24, m.at);
    RwVec3_Store(p + 36, m.pos);
}

void RwXformMatrix_LoadRows(RwXformMatrix* m, const uint8_t* p) {
    m->right = RwVec3_Load(p);
    m->up = RwVec3_Load(p + 12);
    m->at = RwVec3_Load(p + 24);
    m->pos = RwVec3_Load(p + 36);
}

const RwXformMatrix* RwXformMatrix_WriteChunk(const RwXformMatrix* matrix, RwByteStream* stream) {
    // Works on a copy, so the caller's matrix keeps its own rows even when the stored ones are
    // orthonormalised.
    RwXformMatrix stored = *matrix;
    if ((matrix->flags & RW_MATRIX_ORTHONORMAL) == RW_MATRIX_ORTHONORMAL) {
        RwXformMatrix_Orthonormalise(&stored, matrix);
    }
    uint8_t body[RW_MATRIX_STRUCT_BYTES];
    RwXformMatrix_StoreRows(body, stored);
    RwLE_PutU32(body + 48, matrix->flags & RW_MATRIX_ORTHONORMAL);
    // The outer length counts the inner header as well as the body, while the struct header gives
    // the 52 body bytes alone.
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
    // The body is read before a target is chosen, so a failed read neither allocates a matrix nor
    // changes the caller's.
    if (!RwStructChunk_Read(stream, body, sizeof body)) return nullptr;
    RwXformMatrix* out = matrix ? matrix : RwXformMatrix_Create();
    if (!out) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Matrix allocation failed");
        return nullptr;
    }
    RwXformMatrix_LoadRows(out, body);
    // Only the orthonormal bits are stored; nothing else is taken on trust.
    out->flags = RwLE_GetU32(body + 48) & RW_MATRIX_ORTHONORMAL;
    if (out->flags == RW_MATRIX_ORTHONORMAL) RwXformMatrix_Orthonormalise(out, out);
    return out;
}
