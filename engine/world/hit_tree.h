#pragma once
// RpHitTree: the collision tree of a geometry or a world sector, a tree of
// axis-aligned splits whose leaves are ranges of triangles. Trees come only
// from scene streams (extension 0x11D, hit_tree_stream.h) and hang on their
// owner through the collision plug-in's extension; the walkers of
// hit_walk.h visit the leaves near a line or a box.

#include <cstdint>

#include "engine/core/bounds.h"
#include "engine/core/owner_ids.h"

struct RpGeomData;
struct RpWorldSector;

// The walkers keep fixed stacks of this many entries, so no path through a
// tree may hold more splits.
inline constexpr int32_t RP_HIT_MAX_DEPTH = 33;

// Collision plug-in codes (owner 0x11D).
enum : uint32_t { RP_HIT_ERR_OLD_LEAF = 1 };  // an old-format leaf too large: the tree is dropped

// Tree flags.
enum : int32_t { RP_HIT_TREE_REMAP = 0x01 };  // leaf positions go through the remap table

// The half kind of a child split (other kinds are a leaf's triangle count).
inline constexpr uint8_t RP_HIT_CHILD_SPLIT = 255;

// Half types: the axis (RP_SPLIT_X, _Y, _Z), with this bit on a split's first half.
inline constexpr uint8_t RP_HIT_HALF_LEFT = 0x01;

// One child of a split.
struct RpHitHalf {
    uint8_t type;
    uint8_t kind;    // RP_HIT_CHILD_SPLIT, else a leaf of that many triangles
    uint16_t index;  // the child split, or the leaf's first position
    float extent;    // left half: the largest coordinate the left child reaches;
                     // right half: the smallest the right child reaches
};

struct RpHitSplit {
    RpHitHalf left;
    RpHitHalf right;
};

// One allocation: the record, the splits from the next 16-byte boundary,
// then the remap table.
struct RpHitTree {
    int32_t flags;
    RwBounds3 box;
    uint16_t numTriangles;
    uint16_t numSplits;
    RpHitSplit* splits;  // null without splits: one leaf holding every triangle
    uint16_t* remap;     // triangle numbers in leaf order; null without RP_HIT_TREE_REMAP
};

// The collision plug-in: the engine's query counter, the tree extension of
// geometry and sectors with its stream, and the drawables' query stamps.
// 1, or 0 when a registration is refused.
int RpHitTree_AttachPlugin();

// Null (with 0x80000013) when memory runs out; the splits and the remap
// table (with RP_HIT_TREE_REMAP) are uninitialised.
RpHitTree* RpHitTree_Allocate(int32_t flags, uint16_t numSplits, uint16_t numTriangles);
void RpHitTree_Free(RpHitTree* tree);

// The published extension slots: the framework reads a geometry's tree here.
int32_t RpHitTree_GetGeomOffset();
RpHitTree* RpHitTree_OfGeom(const RpGeomData* geometry);
RpHitTree* RpHitTree_OfSector(const RpWorldSector* sector);

// Frees the geometry's tree, if any (after the geometry was changed). Answers the geometry.
RpGeomData* RpHitTree_DestroyForGeom(RpGeomData* geometry);
