#pragma once
// Hierarchical animation: every frame can carry a node id, and the root frame
// of an animated hierarchy carries an RpBoneTree: the skeleton's nodes in
// depth-first order with push and pop flags, a keyframe player with one slot
// per node and the node matrices built from the player's slots. The plug-in
// registers keyframe scheme 1 when the engine opens.

#include <cstdint>

#include "engine/core/owner_ids.h"

#include "engine/core/matrix.h"
#include "engine/plugins/key_player.h"

struct RwXform;

inline constexpr int32_t RP_BONE_STACK_DEPTH = 31;

// Tree flags.
enum : uint32_t {
    RP_BONE_SUBTREE = 0x1,             // uses the parent tree's matrices
    RP_BONE_NO_MATRICES = 0x2,         // no matrix array
    RP_BONE_LOCAL_TO_XFORMS = 0x1000,  // local matrices into the frames' modelling matrices
    RP_BONE_WORLD_TO_XFORMS = 0x2000,  // world matrices into the frames
    RP_BONE_ROOT_RELATIVE = 0x4000,    // node matrices relative to the root
};

// Node flags.
enum : uint32_t {
    RP_BONE_POP = 0x1,
    RP_BONE_PUSH = 0x2,
};

struct RpBoneNode {
    int32_t id;
    int32_t index;
    uint32_t flags;
    RwXform* frame;  // null until attached
};

struct RpBoneTree {
    uint32_t flags;
    int32_t nodeCount;
    RwXformMatrix* matrices;  // 16-byte aligned; null with RP_BONE_NO_MATRICES
    void* matrixBlock;        // the allocation behind matrices
    RpBoneNode* nodes;
    RwXform* rootFrame;
    RpBoneTree* parentTree;  // itself for an ordinary tree
    int32_t parentNode;      // in the parent tree, or -1
    RtKeyPlayer* player;
    RpBoneNode* ownNodes;  // the node array this tree allocated, freed with it
};

// Registers the engine block, the frame extension and its stream; false when
// a registration is refused.
bool RpBoneTree_PluginAttach();

// Null when the node flags push more than 31 parents or memory runs out.
RpBoneTree* RpBoneTree_Create(int32_t nodeCount, const uint32_t* nodeFlags, const int32_t* nodeIds,
                              uint32_t flags, int32_t slotSize);
// Frees the player and arrays and returns the tree to the pool; the frames
// keep no reference to it.
void RpBoneTree_Destroy(RpBoneTree* tree);
// Binds every node to the frame with its id at or below the root frame.
RpBoneTree* RpBoneTree_AttachToXforms(RpBoneTree* tree);
RpBoneTree* RpBoneTree_GetOfXform(const RwXform* frame);
// Stores the tree on the frame, which becomes its root frame (and owns it).
RwXform* RpBoneTree_SetOfXform(RwXform* frame, RpBoneTree* tree);
int32_t RpBoneTree_GetXformNodeId(const RwXform* frame);
RwXform* RpBoneTree_SetXformNodeId(RwXform* frame, int32_t id);
// Builds the node matrices from the player's slots; nothing before an
// animation is set. Answers 1.
int RpBoneTree_UpdateMatrices(RpBoneTree* tree);
// Whether the node flags keep the parent stack within its 31 entries.
bool RpBoneTree_CheckNodeFlags(const RpBoneNode* nodes, int32_t nodeCount);
