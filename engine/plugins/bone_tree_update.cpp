// Node matrices from the player's slots: a walk over the depth-first node
// list with a stack of parent matrices.

#include "engine/core/kernel.h"
#include "engine/core/link.h"
#include "engine/core/xform.h"
#include "engine/plugins/bone_tree.h"

namespace {

constexpr uint8_t kListed = RW_XFORM_HIERARCHY_DIRTY | RW_XFORM_HIERARCHY_SYNC;

// World matrix of the frame's parent, identity without one. A dirty
// hierarchy is multiplied up the chain rather than recomputed.
RwXformMatrix parentWorld(const RwXform* frame) {
    const RwXform* parent = frame ? frame->parent : nullptr;
    if (!parent) return RwXformMatrix_Identity();
    if (!RwXform_IsDirty(parent)) return *RwXform_GetWorldMatrix(const_cast<RwXform*>(parent));
    // The child's matrix stands on the left of the product, so the walk goes upwards and
    // multiplies each ancestor's modelling matrix on the right. The frames themselves are not
    // changed.
    RwXformMatrix world = parent->modelling;
    for (const RwXform* up = parent->parent; up; up = up->parent) {
        RwXformMatrix product;
        RwXformMatrix_Multiply(&product, &world, &up->modelling);
        world = product;
    }
    return world;
}

// The first node is multiplied by first; rootParentWorld takes root-relative node matrices to
// world space in writeFrame.
struct Parents {
    RwXformMatrix first;
    RwXformMatrix rootParentWorld;
};

// The order of the cases matters: a tree without matrices works in world space whatever its other
// flags. A subtree continues from a node matrix of its parent tree, so that tree has to be updated
// first; with a parent node out of range it is treated as an ordinary tree.
Parents chooseParents(const RpBoneTree* tree) {
    const uint32_t flags = tree->flags;
    const bool worldRelative = (flags & RP_BONE_WORLD_TO_XFORMS) && (flags & RP_BONE_ROOT_RELATIVE);
    const RpBoneTree* parentTree = tree->parentTree;
    // Without a matrix array the nodes are in world space already.
    if (flags & RP_BONE_NO_MATRICES)
        return {parentWorld(tree->rootFrame), RwXformMatrix_Identity()};
    if ((flags & RP_BONE_SUBTREE) && parentTree && parentTree->matrices && tree->parentNode >= 0 &&
        tree->parentNode < parentTree->nodeCount)
        return {parentTree->matrices[tree->parentNode],
                worldRelative ? parentWorld(parentTree->rootFrame) : RwXformMatrix_Identity()};
    if (flags & RP_BONE_ROOT_RELATIVE)
        return {RwXformMatrix_Identity(),
                worldRelative ? parentWorld(tree->rootFrame) : RwXformMatrix_Identity()};
    const RwXformMatrix world = parentWorld(tree->rootFrame);
    return {world, world};
}

// The hierarchy's objects resynchronise at the next sync walk; its world
// matrices are written here.
void listForSync(RwXform* frame) {
    RwXform* root = RwXform_GetRoot(frame);
    // Inserting a link that is already in the list would corrupt it, so the root goes in when
    // neither flag is set.
    if (!(root->privateFlags & kListed))
        RwLink_InsertHead(&RwEngine->dirtyFrames, &root->dirtyLink);
    root->privateFlags |= RW_XFORM_HIERARCHY_SYNC;
}

void writeFrame(const RpBoneTree* tree, RwXform* frame, const RwXformMatrix& local,
                const RwXformMatrix& node, const RwXformMatrix& rootParentWorld) {
    const uint32_t flags = tree->flags;
    if (flags & RP_BONE_LOCAL_TO_XFORMS) frame->modelling = local;
    if (flags & RP_BONE_WORLD_TO_XFORMS) {
        if (flags & RP_BONE_ROOT_RELATIVE)
            RwXformMatrix_Multiply(&frame->world, &node, &rootParentWorld);
        else
            frame->world = node;
        // The world matrix just written is final, so its dirty flag is cleared to keep it from
        // being recomputed, while the frame's objects still have to follow it.
        frame->privateFlags =
            uint8_t((frame->privateFlags & ~RW_XFORM_MATRIX_DIRTY) | RW_XFORM_OBJECTS_DIRTY);
    } else if (flags & RP_BONE_LOCAL_TO_XFORMS) {
        RwXform_MarkDirty(frame);
    }
}

}  // namespace

int RpBoneTree_UpdateMatrices(RpBoneTree* tree) {
    const RtKeyPlayer* player = tree->player;
    if (!player->anim) return 1;
    const Parents parents = chooseParents(tree);
    if ((tree->flags & RP_BONE_WORLD_TO_XFORMS) && tree->rootFrame) listForSync(tree->rootFrame);

    RwXformMatrix stack[RP_BONE_STACK_DEPTH];
    int32_t depth = 0;
    RwXformMatrix parent = parents.first;
    RwXformMatrix scratch;
    for (int32_t i = 0; i < tree->nodeCount; ++i) {
        RwXformMatrix local;
        player->convert(RtKeyPlayer_GetSlot(player, i), &local);
        // Without a matrix array the nodes share one scratch matrix; this works because parent and
        // stack hold copies, not pointers.
        RwXformMatrix* node = tree->matrices ? &tree->matrices[i] : &scratch;
        RwXformMatrix_Multiply(node, &local, &parent);
        const RpBoneNode& bone = tree->nodes[i];
        if (bone.frame) writeFrame(tree, bone.frame, local, *node, parents.rootParentWorld);
        // The flags tell where the next node hangs. Take flags 0, PUSH, POP, POP: node 1 hangs
        // from node 0, saves node 0's matrix and becomes the parent; node 2 hangs from node 1 and
        // restores node 0's matrix, under which node 3 then falls. With both flags the next node
        // shares this one's parent, so nothing changes.
        switch (bone.flags & (RP_BONE_POP | RP_BONE_PUSH)) {
            case 0:
                parent = *node;
                break;
            case RP_BONE_POP:
                if (depth > 0) parent = stack[--depth];
                break;
            case RP_BONE_PUSH:
                if (depth < RP_BONE_STACK_DEPTH) stack[depth++] = parent;
                parent = *node;
                break;
            default:
                break;
        }
    }
    return 1;
}
