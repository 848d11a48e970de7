#pragma once
// The hierarchical-animation extension on every frame and the pieces of the
// plug-in its stream callbacks share.

#include <cstdint>

#include "engine/plugins/bone_tree.h"

struct RwByteStream;

struct RpBoneXformExt {
    int32_t nodeId;    // -1: no skeleton node
    RpBoneTree* tree;  // on the root frame of an animated hierarchy
};

RpBoneXformExt* RpBoneXformExt_Of(const RwXform* frame);
// A tree from the pool with its player, nodes (index i, no id, no flags, no
// frame) and, unless RP_BONE_NO_MATRICES, its matrices; null with 0x80000013.
RpBoneTree* RpBoneTree_Make(int32_t nodeCount, uint32_t flags, int32_t slotSize);
// Destroys the frame's tree when the frame is its root; the frame keeps none.
void RpBoneXformExt_DropTree(RwXform* frame);

RwByteStream* RpBoneXformExt_Read(RwByteStream* stream, int32_t length, void* frame, int32_t offset,
                                  int32_t size);
RwByteStream* RpBoneXformExt_Write(RwByteStream* stream, int32_t length, void* frame,
                                   int32_t offset, int32_t size);
int32_t RpBoneXformExt_Size(const void* frame, int32_t offset, int32_t size);
