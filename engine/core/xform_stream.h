#pragma once
// The frame-list chunk (type 14): the frames of one hierarchy in stream order
// (a parent always before its children), each as a 56-byte record with its
// parent's index, followed by one extension chunk per frame.

#include <cstdint>

#include "engine/core/xform.h"

struct RwByteStream;

enum : uint32_t { RW_XFORM_RECORD_BYTES = 56 };

struct RwXformList {
    RwXform** frames;
    int32_t count;
};

// Root, then a pre-order walk in which siblings precede children.
RwXformList* RwXformList_FromTree(RwXformList* list, RwXform* root);
int RwXformList_IndexOf(const RwXformList* list, const RwXform* frame, int32_t* index);
void RwXformList_Release(RwXformList* list);

// Body length of the frame-list chunk.
uint32_t RwXformList_GetStreamSize(const RwXformList* list);
RwXformList* RwXformList_WriteChunk(RwXformList* list, RwByteStream* stream);
// The stream stands after the type-14 header. A failed read leaves nothing behind.
RwXformList* RwXformList_ReadChunk(RwByteStream* stream, RwXformList* list);
