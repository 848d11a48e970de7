#pragma once
// Skins: a geometry's per-vertex bone indices and weights (up to four each)
// and each bone's inverse rest matrix. A drawable whose geometry has a skin
// is deformed by the node matrices of the RpBoneTree set on the drawable.
// Skins come into being only through the stream readers.

#include <cstdint>

#include "engine/core/owner_ids.h"

#include "engine/core/matrix.h"

struct RpBoneTree;
struct RpDrawable;
struct RpGeomData;

inline constexpr uint32_t RP_BONE_SKIN_MAX_BONES = 255;
inline constexpr uint32_t RP_BONE_SKIN_NATIVE_PLATFORM = 9;

struct RpBoneSkin {
    uint32_t boneCount;
    uint32_t usedCount;
    uint8_t* usedBones;              // bones with a non-zero weight somewhere, ascending once set
    RwXformMatrix* inverseMatrices;  // boneCount, 16-byte aligned
    uint32_t maxWeights;             // 1 to 4
    uint32_t* vertexIndices;         // four bone indices per vertex, slot j in bits 8j..8j+7
    float* vertexWeights;            // four per vertex, unused slots 0
    uint32_t paletteSize;            // filled when the drawable is instanced
    uint32_t devicePath;
    uint32_t boneLimit;  // device palette size when split tables exist
    uint32_t partCount;  // one part per mesh
    uint32_t runCount;
    uint8_t* split;  // bone remap table, part entries, run entries; null without parts
    uint8_t* parts;  // {first run, run count} per part
    uint8_t* runs;   // {first bone, bone count} per run
    void* data;      // holds the used list, matrices, indices and weights
};

// 1, or 0 when a registration is refused.
int RpBoneSkin_PluginAttach();

// A zero-filled data block for the counts, with each given array copied in;
// 0 with 0x80000013.
int RpBoneSkin_AllocData(RpBoneSkin* skin, int32_t boneCount, int32_t usedCount,
                         int32_t vertexCount, const uint8_t* usedBones, const float* weights,
                         const uint32_t* indices, const RwXformMatrix* matrices);
// The distinct bones that carry a non-zero weight in the skin's first
// maxWeights slots, in order of first use; `list` holds one entry per bone
// named.
void RpBoneSkin_FindUsedBones(const RpBoneSkin* skin, const uint32_t* indices, const float* weights,
                              uint8_t* list, uint32_t* count, int32_t vertexCount);
// Stores the skin on the geometry, releasing the one it replaces; a skin is
// sorted on the way in (weights descending per vertex, used bones ascending).
RpGeomData* RpBoneSkin_SetOfGeom(RpGeomData* geometry, RpBoneSkin* skin);
RpBoneSkin* RpBoneSkin_GetOfGeom(const RpGeomData* geometry);
// The tree is not owned: it must outlive the drawable's rendering.
RpDrawable* RpBoneSkin_SetDrawableTree(RpDrawable* drawable, RpBoneTree* tree);
RpBoneTree* RpBoneSkin_GetDrawableTree(const RpDrawable* drawable);
float* RpBoneSkin_GetVertexWeights(const RpBoneSkin* skin);
uint32_t* RpBoneSkin_GetVertexIndices(const RpBoneSkin* skin);
RwXformMatrix* RpBoneSkin_GetInverseMatrices(const RpBoneSkin* skin);
