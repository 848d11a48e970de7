/*
 * Converts a frame tree to a flat list and writes or reads that list as a chunk. The list places
 * every parent before its children, so a record can name its parent by index and a reader can link
 * each frame as soon as it is created. The chunk holds one struct with the count and all records,
 * followed by one extension chunk for each frame in the same order. Reading checks the count and
 * the parent indices before using them, and hands over the list only when everything has
 * succeeded.
 */
#include "engine/core/xform_stream.h"

#include <cstdint>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/little_endian.h"
#include "engine/core/matrix_stream.h"
#include "engine/core/stream.h"

namespace {

constexpr uint32_t kWriteHint = 0x4000E;
constexpr uint32_t kReadHint = 0x3000E;
constexpr float kReadTolerance = 0.01f;

// Appends a sibling chain, then the children of each sibling, last sibling first.
void collectSiblings(RwXform* first, RwXform** frames, int32_t* count) {
    // The second loop covers only this chain, from start to the count before any recursion. If R
    // has children A and B, with C under A and D under B, the list becomes R, A, B, D, C.
    const int32_t start = *count;
    for (RwXform* frame = first; frame; frame = frame->nextSibling) frames[(*count)++] = frame;
    for (int32_t i = *count - 1; i >= start; --i) {
        if (frames[i]->firstChild) collectSiblings(frames[i]->firstChild, frames, count);
    }
}

// A matrix is trusted as orthonormal only when it measures so; mirrors
// (determinant -1) stay general so inversions take the general path.
uint32_t measuredFlags(const RwXformMatrix& m) {
    const bool orthonormal = RwXformMatrix_NormalError(&m) <= kReadTolerance &&
                             RwXformMatrix_OrthogonalError(&m) <= kReadTolerance &&
                             RwXformMatrix_Determinant(&m) >= 0.99f;
    return orthonormal ? uint32_t(RW_MATRIX_ORTHONORMAL) : 0u;
}

// The stored flags are those a reader derives from the rows, not the
// in-memory hints, so that what is read writes back to the same bytes.
void putRecord(uint8_t* p, const RwXformMatrix& m, int32_t parent) {
    // The parent index sits at byte 48 and the flags at byte 52, so the buffer needs at least 56
    // bytes.
    RwXformMatrix_StoreRows(p, m);
    RwLE_PutI32(p + 48, parent);
    RwLE_PutU32(p + 52, measuredFlags(m));
}

// Stored flags are never trusted: they are measured again.
void setModelling(RwXform* frame, const uint8_t* p) {
    RwXformMatrix& m = frame->modelling;
    RwXformMatrix_LoadRows(&m, p);
    m.flags = measuredFlags(m);
}

// Children were put in front of their siblings as they were read; turned
// round, each chain is in written order again, so a list read and written
// back is the list that was read.
void restoreChildOrder(RwXform** frames, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        RwXform* reversed = nullptr;
        for (RwXform* child = frames[i]->firstChild; child;) {
            RwXform* next = child->nextSibling;
            child->nextSibling = reversed;
            reversed = child;
            child = next;
        }
        frames[i]->firstChild = reversed;
    }
}

RwXformList* writeFailed() {
    RwFault_Report(0, RW_ERR_WRITE, "Frame list write failed");
    return nullptr;
}

// Destroys the frames made so far, children before their parents.
RwXformList* xformReadFailed(RwXform** frames, int32_t created) {
    // Parents have lower indices than their children, so going backwards destroys leaves first and
    // no child is left behind as a root.
    for (int32_t i = created - 1; i >= 0; --i) RwXform_Destroy(frames[i]);
    RwKernel_Free(frames);
    return nullptr;
}

}  // namespace

// Overwrites the list without freeing an array it already holds. The frames stay owned by the
// tree; only the array belongs to the list.
RwXformList* RwXformList_FromTree(RwXformList* list, RwXform* root) {
    const int32_t count = RwXform_Count(root);
    auto** frames = static_cast<RwXform**>(RwKernel_Malloc(sizeof(RwXform*) * count, kWriteHint));
    if (!frames) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Frame list allocation failed");
        return nullptr;
    }
    frames[0] = root;
    int32_t filled = 1;
    // Starts from the root's children, not the root, because the root may itself have siblings
    // that are not part of this tree.
    if (root->firstChild) collectSiblings(root->firstChild, frames, &filled);
    list->frames = frames;
    list->count = count;
    return list;
}

// A linear search; the index is left unwritten when the frame is not in the list.
int RwXformList_IndexOf(const RwXformList* list, const RwXform* frame, int32_t* index) {
    for (int32_t i = 0; i < list->count; ++i) {
        if (list->frames[i] == frame) {
            *index = i;
            return 1;
        }
    }
    return 0;
}

void RwXformList_Release(RwXformList* list) {
    // Frees only the array, never the frames. An empty list read from a stream has no array to
    // free.
    if (list->count != 0) RwKernel_Free(list->frames);
    list->frames = nullptr;
    list->count = 0;
}

uint32_t RwXformList_GetStreamSize(const RwXformList* list) {
    // Counts what follows the frame list's own header, so two frames account for three inner
    // headers: one for the struct and one for each extension chunk. It must agree with
    // RwXformList_WriteChunk, which sends this size ahead of the data.
    uint32_t size = RW_CHUNK_HEADER_BYTES + 4 + RW_XFORM_RECORD_BYTES * uint32_t(list->count);
    for (int32_t i = 0; i < list->count; ++i) {
        size += RW_CHUNK_HEADER_BYTES +
                uint32_t(RwExtensionTable_GetStreamSize(RwXform_ExtensionTable(), list->frames[i]));
    }
    return size;
}

RwXformList* RwXformList_WriteChunk(RwXformList* list, RwByteStream* stream) {
    const uint32_t count = uint32_t(list->count);
    uint8_t countBytes[4];
    RwLE_PutU32(countBytes, count);
    if (!RwChunkHead_Write(stream, RW_CHUNK_FRAME_LIST, RwXformList_GetStreamSize(list)) ||
        !RwChunkHead_Write(stream, RW_CHUNK_STRUCT, 4 + RW_XFORM_RECORD_BYTES * count) ||
        !RwByteStream_Write(stream, countBytes, sizeof countBytes)) {
        return writeFailed();
    }
    for (int32_t i = 0; i < list->count; ++i) {
        const RwXform* frame = list->frames[i];
        int32_t parent = -1;
        // A list made from part of a larger tree has a first frame whose parent is not in it; that
        // frame is written as a root, with -1.
        if (frame->parent && !RwXformList_IndexOf(list, frame->parent, &parent)) parent = -1;
        uint8_t record[RW_XFORM_RECORD_BYTES];
        putRecord(record, frame->modelling, parent);
        if (!RwByteStream_Write(stream, record, sizeof record)) return writeFailed();
    }
    for (int32_t i = 0; i < list->count; ++i) {
        if (!RwExtensionTable_WriteChunk(RwXform_ExtensionTable(), stream, list->frames[i])) {
            return writeFailed();
        }
    }
    return list;
}

// Expects the frame list header to have been consumed already, as it looks for the struct chunk
// straight away. On failure the caller's list is left unchanged.
RwXformList* RwXformList_ReadChunk(RwByteStream* stream, RwXformList* list) {
    uint32_t length;
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_STRUCT, &length, nullptr)) return nullptr;
    uint8_t countBytes[4];
    // Also keeps the unsigned subtraction of these four bytes further down from wrapping round.
    if (length < sizeof countBytes) {
        RwFault_Report(0, RW_ERR_SHORT_READ, "Frame list struct too short");
        return nullptr;
    }
    if (!RwByteStream_ReadExact(stream, countBytes, sizeof countBytes)) return nullptr;
    const uint32_t count = RwLE_GetU32(countBytes);
    // The records must fit the struct chunk before anything is allocated.
    const uint64_t recordBytes = uint64_t(count) * RW_XFORM_RECORD_BYTES;
    // The product is 64 bits wide, so a huge count cannot wrap past this test. Once passed, the
    // byte total fits 32 bits, and with records of at least 56 bytes the count stays below 77
    // million, within int32_t.
    if (recordBytes > length - sizeof countBytes) {
        RwFault_Report(0, RW_ERR_SHORT_READ, "Frame list count exceeds its chunk");
        return nullptr;
    }
    if (!RwByteStream_Holds(stream, recordBytes, 1, "Frame list count exceeds the stream"))
        return nullptr;

    RwXform** frames = nullptr;
    // A count of zero is valid and gives an empty list with a null array.
    if (count > 0) {
        frames = static_cast<RwXform**>(RwKernel_Malloc(sizeof(RwXform*) * count, kReadHint));
        if (!frames) {
            RwFault_Report(0, RW_ERR_NO_MEMORY, "Frame list allocation failed");
            return nullptr;
        }
    }
    int32_t created = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t record[RW_XFORM_RECORD_BYTES];
        if (!RwByteStream_ReadExact(stream, record, sizeof record))
            return xformReadFailed(frames, created);
        const int32_t parent = RwLE_GetI32(record + 48);
        // A parent must be an earlier record, which means it already exists and no cycle can form.
        // Record 0 can only have -1, while record 2 can have -1, 0 or 1.
        if (parent < -1 || parent >= int32_t(i)) {
            RwFault_Report(0, RW_ERR_BAD_VALUE, "Frame list parent index out of range");
            return xformReadFailed(frames, created);
        }
        RwXform* frame = RwXform_Create();
        if (!frame) {
            RwFault_Report(0, RW_ERR_NO_MEMORY, "Frame allocation failed");
            return xformReadFailed(frames, created);
        }
        // Stored at once, so that any later failure destroys this frame too.
        frames[created++] = frame;
        setModelling(frame, record);
        if (parent >= 0) RwXform_AddChild(frames[parent], frame);
    }
    restoreChildOrder(frames, created);
    // Steps over any bytes left in the struct after the records, so the stream stands at the first
    // extension chunk.
    if (!RwByteStream_Skip(stream, length - sizeof countBytes - uint32_t(recordBytes))) {
        return xformReadFailed(frames, created);
    }
    for (int32_t i = 0; i < created; ++i) {
        if (!RwExtensionTable_ReadChunk(RwXform_ExtensionTable(), stream, frames[i])) {
            return xformReadFailed(frames, created);
        }
    }
    // Loading a matrix does not mark the frame. Those with a parent were marked by
    // RwXform_AddChild; the rest are marked here, or their world matrices would stay at identity.
    for (int32_t i = 0; i < created; ++i) {
        if (!frames[i]->parent) RwXform_MarkDirty(frames[i]);
    }
    list->frames = frames;
    list->count = created;
    return list;
}
