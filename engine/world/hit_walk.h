#pragma once
// Walkers over a collision tree's leaves: the leaves a line (fattened by a
// per-axis tolerance) may cross, near ones first, or the leaves a box may
// reach, with whole subtrees inside a containment box returned as one range.
// Each leaf is a range of positions in the tree's leaf order (through the
// remap table when the tree has one). A walk is finished when the stack top
// is back at the stack's first entry; callers test this directly.

#include <cstdint>

#include "engine/core/bounds.h"
#include "engine/core/camera.h"
#include "engine/world/hit_tree.h"

struct RpHitLineEntry {
    const RpHitHalf* half;
    float entry;  // line parameters of the part still to visit
    float exit;
};

struct RpHitLineWalk {
    const RpHitTree* tree;
    RwVec3 start;
    RwVec3 delta;       // end minus start
    RwVec3 recipDelta;  // 0 where a component of the delta is 0
    RwVec3 tolerance;
    RpHitHalf root;  // the tree's first split, or its single leaf
    RpHitLineEntry stack[RP_HIT_MAX_DEPTH];
    RpHitLineEntry* top;  // the next free entry
};

// Face bits of a box walk: the faces of the containment box that the part
// of the tree still to visit sticks out of.
enum : int32_t {
    RP_HIT_FACE_MIN_X = 0x01,
    RP_HIT_FACE_MAX_X = 0x02,
    RP_HIT_FACE_MIN_Y = 0x04,
    RP_HIT_FACE_MAX_Y = 0x08,
    RP_HIT_FACE_MIN_Z = 0x10,
    RP_HIT_FACE_MAX_Z = 0x20,
};

struct RpHitBoxEntry {
    const RpHitHalf* half;
    int32_t faceMask;
};

struct RpHitBoxWalk {
    const RpHitTree* tree;
    RwBounds3 box;          // the query box
    RwBounds3 containment;  // leaves inside it need no per-triangle test
    RpHitHalf root;
    RpHitBoxEntry stack[RP_HIT_MAX_DEPTH];
    RpHitBoxEntry* top;
};

// Tolerance null: per axis 1e-6 times the larger magnitude of the line's
// start and end coordinates. The walk is empty when the line misses the
// tree's box.
RpHitLineWalk* RpHitTree_BeginLineWalk(RpHitLineWalk* walker, const RpHitTree* tree,
                                       const RwLine* line, const RwVec3* tolerance);
// 1 with the next leaf, 0 (count 0) when the walk is finished.
int RpHitTree_NextLineLeaf(RpHitLineWalk* walker, int32_t* first, int32_t* count);

// The walk is empty when the query box misses the tree's box.
RpHitBoxWalk* RpHitTree_BeginBoxWalk(RpHitBoxWalk* walker, const RpHitTree* tree,
                                     const RwBounds3* box, const RwBounds3* containment);
// 1 with the next range and its face mask (0: every triangle of the range
// lies in the containment box), 0 (count 0) when the walk is finished.
int RpHitTree_NextBoxLeaf(RpHitBoxWalk* walker, int32_t* first, int32_t* count, int32_t* faceMask);
