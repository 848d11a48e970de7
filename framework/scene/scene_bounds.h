#pragma once
// Bounds of drawables, clumps and bone trees, and finding a clump's bones.

#include <cstdint>

#include "engine/core/bounds.h"
#include "engine/core/camera.h"

struct RpBoneSkin;
struct RpBoneTree;
struct RpClump;
struct RpDrawable;

// A box that any point grows: maximum -1e38, minimum 1e38 on each axis.
RwBounds3 EmptyBox();
void GrowBox(RwBounds3* box, const RwVec3& point);
// Corner 0 to 7: bit 0 picks the maximum x, bit 1 y, bit 2 z.
RwVec3 BoxCorner(const RwBounds3& box, int corner);

// The box of the vertices of the first morph target of the atomic's
// geometry; the box is left alone when there are none.
RpDrawable* GetDrawableVertexBox(RpDrawable* atomic, RwBounds3* box);

// Grows q to hold p: a q of radius 0 becomes p.
void MergeSphere(RwSphere* q, const RwSphere& p);

RpBoneTree* FindClumpBoneTree(RpClump* clump);
RpBoneSkin* FindClumpSkin(RpClump* clump);
// Untouched for fewer than two nodes; else the box of the node positions,
// radius 0.55 x its diagonal. Answers 0.
int32_t GetBoneTreeSphere(const RpBoneTree* tree, RwSphere* sphere);

RpClump* GetClumpLocalSphere(RpClump* clump, RwSphere* sphere);
RpClump* GetClumpWorldSphere(RpClump* clump, RwSphere* sphere);
// From each atomic's local box in the framework record; zeros without atomics.
RpClump* GetClumpWorldBox(RpClump* clump, RwBounds3* box);
RpClump* GetClumpLocalBox(RpClump* clump, RwBounds3* box);
