/*
 * Keeps a node id and an optional bone tree on each frame, and manages the life of those trees. A
 * tree is made from the pool with its nodes, key player and aligned matrices, then set on a frame
 * that becomes its root and owner. Its nodes have no frames until RpBoneTree_AttachToXforms walks
 * the hierarchy and matches ids. Removing the tree from its root frame, or destroying that frame,
 * destroys the tree.
 */
#include "engine/plugins/bone_tree.h"

#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "engine/core/xform.h"
#include "engine/plugins/bone_tree_xform.h"
#include "engine/plugins/rot_trans_scheme.h"

namespace {

constexpr uint32_t kTreePoolHint = RW_HINT_GLOBAL | RP_OWNER_BONE_TREE;
constexpr uint32_t kArrayHint = RW_HINT_OBJECT | RP_OWNER_BONE_TREE;
constexpr uint32_t kTreesPerBlock = 128;
constexpr uintptr_t kTreeMatrixAlignment = 16;

int32_t gTreeXformOffset = -1;
RwBlockPool* gTreePool = nullptr;

void* openTreePlugin(void* instance, int32_t, int32_t) {
    gTreePool = RwBlockPool_Create(sizeof(RpBoneTree), kTreesPerBlock, 0, kTreePoolHint);
    RtKeyScheme_Register(RtRotTrans_Scheme());
    return gTreePool ? instance : nullptr;
}

// Trees are pool entries, so they must be destroyed before this runs.
void* closeTreePlugin(void* instance, int32_t, int32_t) {
    if (gTreePool) RwBlockPool_Destroy(gTreePool);
    gTreePool = nullptr;
    return instance;
}

// Starts with node id -1 and no tree, so a later RpBoneXformExt_DropTree finds nothing to do.
void* constructExt(void* frame, int32_t, int32_t) {
    *RpBoneXformExt_Of(static_cast<RwXform*>(frame)) = {-1, nullptr};
    return frame;
}

void* destructExt(void* frame, int32_t, int32_t) {
    RpBoneXformExt_DropTree(static_cast<RwXform*>(frame));
    RpBoneXformExt_Of(static_cast<RwXform*>(frame))->nodeId = -1;
    return frame;
}

// The copy gets its own tree, unbound until RpBoneTree_AttachToXforms.
void* copyExt(void* dst, const void* src, int32_t, int32_t) {
    const RpBoneXformExt* from = RpBoneXformExt_Of(static_cast<const RwXform*>(src));
    RpBoneXformExt* to = RpBoneXformExt_Of(static_cast<RwXform*>(dst));
    to->nodeId = from->nodeId;
    const RpBoneTree* source = from->tree;
    // The copy of a frame holding a subtree, or no tree, receives the node id alone.
    if (!source || (source->flags & RP_BONE_SUBTREE)) return dst;
    // Null flags and ids leave the nodes zeroed, and the loop below fills them from the source.
    // Matrices and the player's state are not copied.
    RpBoneTree* tree = RpBoneTree_Create(source->nodeCount, nullptr, nullptr, source->flags,
                                         source->player->maxSlotSize);
    if (!tree) return nullptr;
    for (int32_t i = 0; i < tree->nodeCount; ++i)
        tree->nodes[i] = {source->nodes[i].id, source->nodes[i].index, source->nodes[i].flags,
                          nullptr};
    // Makes the copied frame the root and owner of the new tree.
    RpBoneTree_SetOfXform(static_cast<RwXform*>(dst), tree);
    return dst;
}

void attachBelow(RpBoneTree* tree, RwXform* frame) {
    const int32_t id = RpBoneXformExt_Of(frame)->nodeId;
    // The scan goes on after a match, so each node with this id gets the frame. When several
    // frames share an id, the last one visited wins; nodes whose id no frame carries keep their
    // old pointer.
    for (int32_t i = 0; i < tree->nodeCount; ++i) {
        if (tree->nodes[i].id != id) continue;
        tree->nodes[i].frame = frame;
        RwXform_MarkDirty(frame);
    }
    for (RwXform* child = frame->firstChild; child; child = child->nextSibling)
        attachBelow(tree, child);
}

}  // namespace

RpBoneXformExt* RpBoneXformExt_Of(const RwXform* frame) {
    return reinterpret_cast<RpBoneXformExt*>(reinterpret_cast<char*>(const_cast<RwXform*>(frame)) +
                                             gTreeXformOffset);
}

// Unbinds the nodes whichever frame holds the tree, but destroys it only when that frame is its
// root. The slot is cleared first, so it never points at a destroyed tree.
void RpBoneXformExt_DropTree(RwXform* frame) {
    RpBoneXformExt* ext = RpBoneXformExt_Of(frame);
    RpBoneTree* tree = ext->tree;
    ext->tree = nullptr;
    if (!tree) return;
    for (int32_t i = 0; i < tree->nodeCount; ++i) tree->nodes[i].frame = nullptr;
    if (tree->rootFrame == frame) RpBoneTree_Destroy(tree);
}

bool RpBoneTree_PluginAttach() {
    if (RwKernel_RegisterExtension(0, RP_OWNER_BONE_TREE, openTreePlugin, closeTreePlugin) < 0)
        return false;
    gTreeXformOffset = RwXform_RegisterExtension(sizeof(RpBoneXformExt), RP_OWNER_BONE_TREE,
                                                 constructExt, destructExt, copyExt);
    return gTreeXformOffset >= 0 &&
           RwXform_SetExtensionStream(RP_OWNER_BONE_TREE, RpBoneXformExt_Read, RpBoneXformExt_Write,
                                      RpBoneXformExt_Size) >= 0;
}

// nodeCount must not be negative; RpBoneTree_Create checks that before calling. Node ids, flags
// and frames start zeroed, while the matrices are left uninitialised.
RpBoneTree* RpBoneTree_Make(int32_t nodeCount, uint32_t flags, int32_t slotSize) {
    auto* tree =
        gTreePool ? static_cast<RpBoneTree*>(RwKernel_PoolAlloc(gTreePool, kArrayHint)) : nullptr;
    if (!tree) {
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        return nullptr;
    }
    *tree = RpBoneTree{flags,   nodeCount, nullptr, nullptr, nullptr,
                       nullptr, tree,      -1,      nullptr, nullptr};
    tree->player = RtKeyPlayer_Create(nodeCount, slotSize);
    // The extra entry keeps the request above zero bytes for a tree without nodes, as a null
    // result counts as failure.
    tree->ownNodes = static_cast<RpBoneNode*>(
        RwKernel_Calloc(size_t(nodeCount) + 1, sizeof(RpBoneNode), kArrayHint));
    if (!(flags & RP_BONE_NO_MATRICES))
        tree->matrixBlock = RwKernel_Malloc(
            size_t(nodeCount) * sizeof(RwXformMatrix) + kTreeMatrixAlignment - 1, kArrayHint);
    // Checks all allocations together; RpBoneTree_Destroy skips the null ones, so it can clean up
    // any mix of them.
    if (!tree->player || !tree->ownNodes ||
        (!(flags & RP_BONE_NO_MATRICES) && !tree->matrixBlock)) {
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        RpBoneTree_Destroy(tree);
        return nullptr;
    }
    if (tree->matrixBlock) {
        // Rounds up to 16 bytes: a block at 0x1008 gives matrices at 0x1010. matrixBlock keeps the
        // raw address, which is the one to free.
        const uintptr_t raw = reinterpret_cast<uintptr_t>(tree->matrixBlock);
        tree->matrices = reinterpret_cast<RwXformMatrix*>((raw + kTreeMatrixAlignment - 1) &
                                                          ~(kTreeMatrixAlignment - 1));
    }
    tree->nodes = tree->ownNodes;
    for (int32_t i = 0; i < nodeCount; ++i) tree->nodes[i].index = i;
    return tree;
}

RpBoneTree* RpBoneTree_Create(int32_t nodeCount, const uint32_t* nodeFlags, const int32_t* nodeIds,
                              uint32_t flags, int32_t slotSize) {
    if (nodeCount < 0) return nullptr;
    RpBoneTree* tree = RpBoneTree_Make(nodeCount, flags, slotSize);
    if (!tree) return nullptr;
    for (int32_t i = 0; i < nodeCount; ++i) {
        if (nodeIds) tree->nodes[i].id = nodeIds[i];
        if (nodeFlags) tree->nodes[i].flags = nodeFlags[i];
    }
    if (!RpBoneTree_CheckNodeFlags(tree->nodes, nodeCount)) {
        RpBoneTree_Destroy(tree);
        return nullptr;
    }
    return tree;
}

// Leaves the frame's slot alone, so a tree set on a frame should go through
// RpBoneXformExt_DropTree instead.
void RpBoneTree_Destroy(RpBoneTree* tree) {
    if (tree->ownNodes) RwKernel_Free(tree->ownNodes);
    if (tree->matrixBlock) RwKernel_Free(tree->matrixBlock);
    if (tree->player) RwKernel_Free(tree->player);
    RwKernel_PoolFree(gTreePool, tree);
}

// Follows the push and pop flags in node order and refuses a depth above RP_BONE_STACK_DEPTH.
// Push, push, pop gives depths 1, 2, 1. A node with both flags leaves the depth unchanged, and a
// pop at depth 0 is ignored.
bool RpBoneTree_CheckNodeFlags(const RpBoneNode* nodes, int32_t nodeCount) {
    int32_t depth = 0;
    for (int32_t i = 0; i < nodeCount; ++i) {
        const uint32_t op = nodes[i].flags & (RP_BONE_POP | RP_BONE_PUSH);
        if (op == RP_BONE_PUSH && ++depth > RP_BONE_STACK_DEPTH) return false;
        if (op == RP_BONE_POP && depth > 0) --depth;
    }
    return true;
}

// Call it once the hierarchy under the root frame is complete, and again after copying one. A tree
// without a root frame is returned unchanged.
RpBoneTree* RpBoneTree_AttachToXforms(RpBoneTree* tree) {
    if (tree->rootFrame) attachBelow(tree, tree->rootFrame);
    return tree;
}

RpBoneTree* RpBoneTree_GetOfXform(const RwXform* frame) { return RpBoneXformExt_Of(frame)->tree; }

// Any tree already on the frame is dropped first. A null tree just leaves the slot empty.
RwXform* RpBoneTree_SetOfXform(RwXform* frame, RpBoneTree* tree) {
    RpBoneXformExt_DropTree(frame);
    RpBoneXformExt_Of(frame)->tree = tree;
    if (tree) tree->rootFrame = frame;
    return frame;
}

int32_t RpBoneTree_GetXformNodeId(const RwXform* frame) { return RpBoneXformExt_Of(frame)->nodeId; }

// Does not rebind any tree; the new id counts from the next RpBoneTree_AttachToXforms.
RwXform* RpBoneTree_SetXformNodeId(RwXform* frame, int32_t id) {
    RpBoneXformExt_Of(frame)->nodeId = id;
    return frame;
}
