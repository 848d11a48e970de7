#pragma once
// Projected decals: the triangles of a world's atomics under a square
// projection, kept as patches of immediate-mode vertices with texture
// coordinates from the square and drawn every frame through a 3D immediate
// layer. Main thread only: a projection is not reentrant.

#include <cstdint>
#include <vector>

#include "engine/core/im3d.h"
#include "engine/core/matrix.h"
#include "engine/world/world_hits.h"

class ImmediateLayer3D;
struct RpWorld;
struct RwXform;

// Null frame: a free patch whose vertices are in world space; otherwise the
// vertices are in that frame's space and follow it.
struct DecalPatch {
    RwXform* frame;
    std::vector<RwInstantVertex> vertices;
};

class DecalProjector {
public:
    // Replaces the patches by a new projection; true when one was made.
    // queryFlags as the collision queries take them; bind keeps triangles
    // of moving atomics in their frame's space.
    bool Project(RpWorld* world, const RwVec3* position, const RwVec3* direction, const RwVec3* up,
                 float depth, float size, float offset, int32_t queryFlags, bool bind);
    void Submit(ImmediateLayer3D* layer);
    DecalPatch* FindPatch(RwXform* frame);
    // False when the patch is not one of this projector's.
    bool RemovePatch(DecalPatch* patch);
    void GetBounds(RpHitPrimitive* out) const;

    const std::vector<DecalPatch>& Patches() const { return patches; }
    // Maps a world point to (u, v, w) of the last projection.
    RwVec3 ProjectPoint(const RwVec3& point) const;

private:
    struct Gathering;
    static RpDrawable* GatherAtomic(RpHitPrimitive*, RpWorldSector*, RpDrawable* atomic, float,
                                    void* data);
    void PushOffSurface(float offset);

    RwVec3 position{};
    RwVec3 direction{};
    RwVec3 up{};
    float depth = 0.0f;
    float size = 0.0f;
    std::vector<DecalPatch> patches;
    RwXformMatrix projection{};
};
