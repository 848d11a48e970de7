#pragma once
// Delta morph: named targets on a geometry, each a sparse list of per-vertex
// differences (positions, normals, prelit colours, texture coordinates), and
// a weight per target on each drawable. Before a drawable renders, every
// target whose weight changed since it was last applied to the shared
// geometry adds (new - applied weight) x its deltas. Weights can be driven by
// an animation of keyframed tracks, one per target.

#include <cstdint>

#include "engine/core/owner_ids.h"

#include "engine/core/colour.h"
#include "engine/core/vector.h"
#include "engine/world/drawable.h"

struct RpGeomData;
struct RwByteStream;

inline constexpr uint32_t RP_DELTA_ANIM_FORMAT = 0x100;

// Target flags: the kinds of deltas it carries.
enum : int32_t {
    RP_DELTA_POSITIONS = 0x02,
    RP_DELTA_TEXCOORDS = 0x04,
    RP_DELTA_COLOURS = 0x08,
    RP_DELTA_NORMALS = 0x10,
};

struct RpDeltaShapeTarget {
    RpGeomData* geometry;
    char* name;  // or null
    int32_t flags;
    int32_t lockFlags;  // geometry lock flags set before the target is applied
    // Runs of vertices: bit 7 clear skips (byte & 0x7F) vertices, set gives
    // the next (byte & 0x7F) vertices one delta entry each.
    uint8_t* mask;
    int32_t maskLength;
    int32_t deltaCount;
    void* deltaBlock;  // holds the arrays below
    RwVec3* positions;
    RwVec3* normals;
    RwColour32* colours;
    RwVec2* texCoords;
    float carried[4];  // kept through streams, not applied
};

// One block: the set, its targets, then the applied weights.
struct RpDeltaShapeSet {
    int32_t targetCount;
    RpDeltaShapeTarget* targets;
    float* appliedWeights;  // shared by every drawable of the geometry
};

struct RpDeltaShapeKey {
    float startWeight;
    float endWeight;
    float duration;
    float recipDuration;
    int32_t next;  // index in the track, -1: the track ends
};

struct RpDeltaShapeTrack {
    int32_t keyCount;
    RpDeltaShapeKey* keys;
};

// One block: the record, then its tracks.
struct RpDeltaShapeAnim {
    int32_t trackCount;
    RpDeltaShapeTrack* tracks;
};

using RpDeltaShapeLoopFn = void (*)(RpDrawable* drawable, void* userData);

// One block: the record, the current keys, then the times within them.
struct RpDeltaShapePlayer {
    RpDeltaShapeAnim* anim;
    float elapsed;
    int32_t targetCount;
    const RpDeltaShapeKey** currentKeys;  // null: the target is not animated
    float* keyTimes;
    RpDeltaShapeLoopFn loopCallback;
    void* userData;
};

// The drawable extension.
struct RpDeltaShapeState {
    float* weights;  // one per target of the geometry
    int32_t weightCount;
    RpDeltaShapePlayer* player;
    RpDrawableRenderFn savedRender;  // the drawable's own, called after applying
};

// 1, or 0 when a registration is refused.
int RpDeltaShape_AttachPlugin();

int32_t RpDeltaShape_CountTargets(const RpGeomData* geometry);
// Null outside the targets.
RpDeltaShapeTarget* RpDeltaShape_GetTarget(const RpGeomData* geometry, int32_t index);
RpDeltaShapeState* RpDeltaShape_GetState(const RpDrawable* drawable);
// Created zeroed on first use; null (0x80000013) when it cannot be allocated.
float* RpDeltaShape_GetWeights(RpDrawable* drawable);
// Null with 0x80000013 when the player or weights cannot be allocated.
RpDrawable* RpDeltaShape_SetAnimation(RpDrawable* drawable, RpDeltaShapeAnim* anim);
RpDrawable* RpDeltaShape_AddTime(RpDrawable* drawable, float seconds);
// The delta render callback: applies the drawable's weights, then calls the
// render callback it replaced.
RpDrawable* RpDeltaShape_Render(RpDrawable* drawable);

// The stream stands at the animation's struct chunk.
RpDeltaShapeAnim* RpDeltaShapeAnim_StreamRead(RwByteStream* stream);
void RpDeltaShapeAnim_Destroy(RpDeltaShapeAnim* anim);
