// The frame extension's chunk: version, node id, and for the root of an
// animated hierarchy its tree's node count, flags, slot size and nodes.

#include "engine/core/fault.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/plugins/bone_tree_xform.h"

namespace {

constexpr uint32_t kFormat = 0x100;
constexpr uint32_t kNodeBytes = 12;
constexpr uint32_t kXformHeadBytes = 12;  // version, node id, node count
constexpr uint32_t kTreeHeadBytes = 20;   // then flags and slot size
// Far above any keyframe scheme's slot, so a damaged size cannot claim
// memory out of proportion to the chunk.
constexpr int32_t kMaxSlotBytes = 1024;

// Leaves the frame pointers null until RpBoneTree_AttachToXforms binds them. The flag check at the
// end matters because RpBoneTree_UpdateMatrices keeps its parent stack in a fixed array of
// RP_BONE_STACK_DEPTH entries.
bool readNodes(RwByteStream* stream, RpBoneTree* tree) {
    for (int32_t i = 0; i < tree->nodeCount; ++i) {
        int32_t fields[3];
        if (!RwByteStream_ReadI32(stream, fields, 3)) return false;
        tree->nodes[i] = {fields[0], fields[1], uint32_t(fields[2]), nullptr};
    }
    return RpBoneTree_CheckNodeFlags(tree->nodes, tree->nodeCount);
}

// A subtree or an empty tree counts as no tree, for the chunk has no field for a parent tree or
// parent node. Write and Size both ask here, so the node count written and the size given agree.
const RpBoneTree* writtenTree(const RwXform* frame) {
    const RpBoneTree* tree = RpBoneXformExt_Of(frame)->tree;
    return tree && tree->nodeCount > 0 && !(tree->flags & RP_BONE_SUBTREE) ? tree : nullptr;
}

}  // namespace

RwByteStream* RpBoneXformExt_Read(RwByteStream* stream, int32_t length, void* object, int32_t,
                                  int32_t) {
    auto* frame = static_cast<RwXform*>(object);
    RpBoneXformExt* ext = RpBoneXformExt_Of(frame);
    uint32_t version = 0;
    int32_t nodeCount = 0;
    // The node id goes straight into the extension, so it stays there even when a later step
    // refuses the chunk.
    if (!RwByteStream_ReadU32(stream, &version, 1) || version != kFormat ||
        !RwByteStream_ReadI32(stream, &ext->nodeId, 1) ||
        !RwByteStream_ReadI32(stream, &nodeCount, 1))
        return nullptr;
    if (nodeCount <= 0) return stream;
    // The nodes must fit the sub-chunk.
    if (length < int32_t(kTreeHeadBytes) ||
        uint32_t(nodeCount) > (uint32_t(length) - kTreeHeadBytes) / kNodeBytes) {
        // A length of 56 leaves 36 bytes after the 20-byte head, room for 3 nodes; a count of 4
        // ends here, before memory is taken for it. Dividing the length instead of multiplying the
        // count keeps a huge count from overflowing.
        RwFault_Report(0, RW_ERR_SHORT_READ);
        return nullptr;
    }
    uint32_t flags = 0;
    int32_t slotSize = 0;
    if (!RwByteStream_ReadU32(stream, &flags, 1) || !RwByteStream_ReadI32(stream, &slotSize, 1))
        return nullptr;
    if (slotSize > kMaxSlotBytes) {
        RwFault_Report(0, RW_ERR_BAD_VALUE, "Bone tree slot size out of range");
        return nullptr;
    }
    RpBoneTree* tree = RpBoneTree_Make(nodeCount, flags, slotSize);
    if (!tree) return nullptr;
    if (!readNodes(stream, tree)) {
        // The tree is not on the frame yet, so it is destroyed here; after RpBoneTree_SetOfXform
        // the frame owns it.
        RpBoneTree_Destroy(tree);
        return nullptr;
    }
    RpBoneTree_SetOfXform(frame, tree);
    return stream;
}

RwByteStream* RpBoneXformExt_Write(RwByteStream* stream, int32_t, void* object, int32_t, int32_t) {
    const auto* frame = static_cast<const RwXform*>(object);
    const RpBoneTree* tree = writtenTree(frame);
    const int32_t head[3] = {int32_t(kFormat), RpBoneXformExt_Of(frame)->nodeId,
                             tree ? tree->nodeCount : 0};
    if (!RwByteStream_WriteI32(stream, head, 3)) return nullptr;
    if (!tree) return stream;
    const int32_t treeHead[2] = {int32_t(tree->flags), tree->player->maxSlotSize};
    if (!RwByteStream_WriteI32(stream, treeHead, 2)) return nullptr;
    for (int32_t i = 0; i < tree->nodeCount; ++i) {
        const RpBoneNode& node = tree->nodes[i];
        const int32_t fields[3] = {node.id, node.index, int32_t(node.flags)};
        if (!RwByteStream_WriteI32(stream, fields, 3)) return nullptr;
    }
    return stream;
}

// Gives 20 + 3 * 12 = 56 bytes for a tree of three nodes, and 12 for a frame with an id or with a
// tree that writtenTree leaves out. A frame with neither gives 0.
int32_t RpBoneXformExt_Size(const void* object, int32_t, int32_t) {
    const auto* frame = static_cast<const RwXform*>(object);
    const RpBoneXformExt* ext = RpBoneXformExt_Of(frame);
    const RpBoneTree* tree = writtenTree(frame);
    if (tree) return int32_t(kTreeHeadBytes + kNodeBytes * uint32_t(tree->nodeCount));
    return ext->nodeId == -1 && !ext->tree ? 0 : int32_t(kXformHeadBytes);
}
