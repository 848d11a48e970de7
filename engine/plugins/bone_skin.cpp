/*
 * Gives geometries an owned skin and drawables a borrowed bone tree, both kept as pointers in
 * extension slots whose offsets are set at attach time. The first engine open creates the pool,
 * the aligned scratch palette and the pipelines, and the last close destroys them, so skins can be
 * taken only in between. A stream reader takes an empty skin, gives it one data block, fills and
 * checks it, then hands it to the geometry, which sorts it and owns it from there. Replacing the
 * skin or destroying the geometry releases it to the pool.
 */
#include "engine/plugins/bone_skin.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "engine/d3d9/system_handler.h"
#include "engine/plugins/bone_skin_store.h"
#include "engine/plugins/skin_device_path.h"
#include "engine/plugins/skin_palette.h"
#include "engine/plugins/skin_pipelines.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"

namespace {

constexpr uint32_t kSkinPoolHint = RW_HINT_GLOBAL | RP_OWNER_BONE_SKIN;
constexpr uint32_t kSkinHint = RW_HINT_OBJECT | RP_OWNER_BONE_SKIN;
constexpr uint32_t kSkinsPerBlock = 64;
// A power of two, as the masks that round addresses up depend on it.
constexpr uintptr_t kMatrixAlignment = 16;
constexpr int32_t kSlots = 4;
constexpr size_t kScratchBytes = RP_SKIN_PALETTE_CAPACITY * RP_SKIN_PALETTE_FLOATS * sizeof(float);

int32_t gSkinGeometryOffset = -1;
int32_t gSkinDrawableOffset = -1;
int32_t gSkinOpenCount = 0;
RwBlockPool* gSkinPool = nullptr;
void* gScratchBlock = nullptr;  // the allocation behind the aligned scratch palette
float* gScratch = nullptr;

// Valid only once RpBoneSkin_PluginAttach has set the offset. Returning a reference to the slot
// lets callers replace the pointer, even through a const geometry.
RpBoneSkin*& skinOf(const RpGeomData* geometry) {
    return *reinterpret_cast<RpBoneSkin**>(
        reinterpret_cast<char*>(const_cast<RpGeomData*>(geometry)) + gSkinGeometryOffset);
}

RpBoneTree*& treeOf(const RpDrawable* drawable) {
    return *reinterpret_cast<RpBoneTree**>(
        reinterpret_cast<char*>(const_cast<RpDrawable*>(drawable)) + gSkinDrawableOffset);
}

void* openSkinPlugin(void* instance, int32_t, int32_t) {
    // Only the first of several opens builds anything; later ones just raise the count that
    // closeSkinPlugin lowers.
    if (gSkinOpenCount++ > 0) return instance;
    gSkinPool = RwBlockPool_Create(sizeof(RpBoneSkin), kSkinsPerBlock, 0, kSkinPoolHint);
    // The 15 spare bytes let the start move up to a 16-byte boundary with the whole palette still
    // inside the block. If the allocation fails, (0 + 15) & ~15 is 0, so gScratch stays null too.
    gScratchBlock = RwKernel_Calloc(1, kScratchBytes + kMatrixAlignment - 1, kSkinPoolHint);
    gScratch = reinterpret_cast<float*>(
        (reinterpret_cast<uintptr_t>(gScratchBlock) + kMatrixAlignment - 1) &
        ~(kMatrixAlignment - 1));
    RpBoneSkin_ForgetPalette();
    const RpSkinDeviceLimits limits = RpSkinDeviceLimits_FromCaps(RwDxDevice_GetCaps());
    RpBoneSkin_SetDeviceLimits(&limits);
    // The offset is negative unless the material effect extension is registered on drawables, so
    // that registration has to precede the first open for mask 3 to be chosen.
    const uint32_t pipes = RpDrawable_GetExtensionOffset(RP_OWNER_MAT_EFFECT) >= 0 ? 3u : 1u;
    return gSkinPool && gScratchBlock && RpBoneSkin_CreatePipelines(pipes) ? instance : nullptr;
}

void* closeSkinPlugin(void* instance, int32_t, int32_t) {
    // Skins live in the pool, so they must be released before the last close. The null tests let a
    // partly failed open be undone.
    if (--gSkinOpenCount > 0) return instance;
    RpBoneSkin_DestroyPipelines();
    if (gSkinPool) RwBlockPool_Destroy(gSkinPool);
    gSkinPool = nullptr;
    if (gScratchBlock) RwKernel_Free(gScratchBlock);
    gScratchBlock = nullptr;
    gScratch = nullptr;
    RpBoneSkin_ForgetPalette();
    return instance;
}

// Constructs both kinds of slot and also destructs the drawable's, where forgetting the pointer is
// enough because the tree is not owned.
void* clearPointer(void* object, int32_t offset, int32_t) {
    *reinterpret_cast<void**>(static_cast<char*>(object) + offset) = nullptr;
    return object;
}

// A copied drawable shares the source's tree; nothing is duplicated.
void* copyPointer(void* dst, const void* src, int32_t offset, int32_t) {
    *reinterpret_cast<void**>(static_cast<char*>(dst) + offset) =
        *reinterpret_cast<void* const*>(static_cast<const char*>(src) + offset);
    return dst;
}

void* destructGeometry(void* geometry, int32_t, int32_t) {
    RpBoneSkin*& skin = skinOf(static_cast<RpGeomData*>(geometry));
    if (skin) RpBoneSkin_Release(skin);
    skin = nullptr;
    return geometry;
}

uint8_t boneIn(uint32_t indices, int32_t slot) { return uint8_t(indices >> (8 * slot)); }

// Weights compare as their bit patterns: the order of non-negative floats.
void sortVertex(float* weights, uint32_t* indices) {
    // A bubble sort that swaps only on strictly smaller, so equal weights stay put and the loop
    // ends.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32_t j = 0; j + 1 < kSlots; ++j) {
            if (std::bit_cast<uint32_t>(weights[j]) >= std::bit_cast<uint32_t>(weights[j + 1]))
                continue;
            std::swap(weights[j], weights[j + 1]);
            const uint32_t low = boneIn(*indices, j);
            const uint32_t high = boneIn(*indices, j + 1);
            // Covers the two neighbouring index bytes. With j = 0, indices 0x04030201 become
            // 0x04030102, following the swap of weights 0 and 1.
            const uint32_t mask = 0xFFFFu << (8 * j);
            *indices = (*indices & ~mask) | (high << (8 * j)) | (low << (8 * (j + 1)));
            swapped = true;
        }
    }
}

}  // namespace

int RpBoneSkin_PluginAttach() {
    if (RwKernel_RegisterExtension(0, RP_OWNER_BONE_SKIN, openSkinPlugin, closeSkinPlugin) < 0)
        return 0;
    gSkinDrawableOffset = RpDrawable_RegisterExtension(sizeof(RpBoneTree*), RP_OWNER_BONE_SKIN,
                                                       clearPointer, clearPointer, copyPointer);
    if (gSkinDrawableOffset < 0 ||
        RpDrawable_SetStreamCallbacks(RP_OWNER_BONE_SKIN, RpBoneSkin_ReadDrawable, nullptr,
                                      nullptr) < 0 ||
        RpDrawable_SetStreamAlwaysCallback(RP_OWNER_BONE_SKIN, RpBoneSkin_AfterRead) < 0 ||
        RpDrawable_SetRenderClaimCallback(RP_OWNER_BONE_SKIN, RpBoneSkin_RenderClaim) < 0)
        return 0;
    // No copy callback is given: destructGeometry releases the skin, so two geometries sharing one
    // pointer would release it twice.
    gSkinGeometryOffset = RpGeomData_RegisterExtension(sizeof(RpBoneSkin*), RP_OWNER_BONE_SKIN,
                                                       clearPointer, destructGeometry, nullptr);
    return gSkinGeometryOffset >= 0 &&
           RpGeomData_SetStreamCallbacks(RP_OWNER_BONE_SKIN, RpBoneSkin_ReadGeometry,
                                         RpBoneSkin_WriteGeometry, RpBoneSkin_GeometrySize) >= 0;
}

float* RpBoneSkin_GetScratchPalette() { return gScratch; }

// The returned skin has null pointers and zero counts, so it can go to RpBoneSkin_Release at any
// stage of being filled.
RpBoneSkin* RpBoneSkin_Take() {
    auto* skin =
        gSkinPool ? static_cast<RpBoneSkin*>(RwKernel_PoolAlloc(gSkinPool, kSkinHint)) : nullptr;
    if (!skin) {
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        return nullptr;
    }
    *skin = RpBoneSkin{};
    return skin;
}

// Two frees cover everything: the used list, matrices, indices and weights point into data, and
// parts and runs point into split. The geometry's slot is not touched, so the caller has to clear
// or overwrite it.
void RpBoneSkin_Release(RpBoneSkin* skin) {
    if (skin->data) RwKernel_Free(skin->data);
    if (skin->split) RwKernel_Free(skin->split);
    RwKernel_PoolFree(gSkinPool, skin);
}

// Lays out the used list, up to 15 bytes of padding, then matrices, indices and weights in one
// block. A list of 5 at address 0x1008 ends at 0x100D, so the matrices start at 0x1010. Arrays
// passed as null leave their part zeroed for the caller to fill.
int RpBoneSkin_AllocData(RpBoneSkin* skin, int32_t boneCount, int32_t usedCount,
                         int32_t vertexCount, const uint8_t* usedBones, const float* weights,
                         const uint32_t* indices, const RwXformMatrix* matrices) {
    if (boneCount < 0 || usedCount < 0 || vertexCount < 0) return 0;
    const size_t matrixBytes = size_t(boneCount) * sizeof(RwXformMatrix);
    const size_t indexBytes = size_t(vertexCount) * sizeof(uint32_t);
    const size_t weightBytes = size_t(vertexCount) * kSlots * sizeof(float);
    const size_t size =
        size_t(usedCount) + kMatrixAlignment - 1 + matrixBytes + indexBytes + weightBytes;
    auto* data = static_cast<uint8_t*>(RwKernel_Calloc(1, size, kSkinHint));
    if (!data) {
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        return 0;
    }
    // The old block goes only after the new one exists, so a failed call leaves the skin as it
    // was. The source arrays must not point into the old block, since they are copied afterwards.
    if (skin->data) RwKernel_Free(skin->data);
    const uintptr_t afterList = reinterpret_cast<uintptr_t>(data) + size_t(usedCount);
    auto* aligned =
        reinterpret_cast<uint8_t*>((afterList + kMatrixAlignment - 1) & ~(kMatrixAlignment - 1));
    skin->data = data;
    skin->boneCount = uint32_t(boneCount);
    skin->usedCount = uint32_t(usedCount);
    skin->usedBones = data;
    skin->inverseMatrices = reinterpret_cast<RwXformMatrix*>(aligned);
    skin->vertexIndices = reinterpret_cast<uint32_t*>(aligned + matrixBytes);
    skin->vertexWeights = reinterpret_cast<float*>(aligned + matrixBytes + indexBytes);
    if (usedBones) std::memcpy(skin->usedBones, usedBones, size_t(usedCount));
    if (matrices) std::memcpy(skin->inverseMatrices, matrices, matrixBytes);
    if (indices) std::memcpy(skin->vertexIndices, indices, indexBytes);
    if (weights) std::memcpy(skin->vertexWeights, weights, weightBytes);
    return 1;
}

void RpBoneSkin_FindUsedBones(const RpBoneSkin* skin, const uint32_t* indices, const float* weights,
                              uint8_t* list, uint32_t* count, int32_t vertexCount) {
    // One flag for each value an index byte can take, so no bone is listed twice.
    bool seen[256] = {};
    *count = 0;
    // maxWeights must be set before this call; at 0 no slot is read and the list comes out empty.
    const int32_t slots = std::min<int32_t>(int32_t(skin->maxWeights), kSlots);
    for (int32_t v = 0; v < vertexCount; ++v) {
        for (int32_t j = 0; j < slots; ++j) {
            if (weights[kSlots * v + j] == 0.0f) continue;
            const uint8_t bone = boneIn(indices[v], j);
            if (seen[bone]) continue;
            seen[bone] = true;
            list[(*count)++] = bone;
        }
    }
}

void RpBoneSkin_SortWeights(RpBoneSkin* skin, int32_t vertexCount) {
    if (!skin->vertexWeights) return;
    for (int32_t v = 0; v < vertexCount; ++v) {
        float* weights = &skin->vertexWeights[kSlots * v];
        // A vertex whose first weight is 1 or more is left in its stored order.
        if (weights[0] < 1.0f) sortVertex(weights, &skin->vertexIndices[v]);
    }
}

// Expects sorted weights, as each vertex is read only up to its first zero. Weights {0.5, 0.3,
// 0.2, 0} raise the result from 1 to 3; later vertices are then tested from slot 3 on, and the
// scan ends once 4 is reached.
uint32_t RpBoneSkin_DeriveMaxWeights(const float* weights, int32_t vertexCount) {
    uint32_t most = 1;
    for (int32_t v = 0; v < vertexCount && most < kSlots; ++v)
        for (uint32_t j = most; j < kSlots && weights[kSlots * v + j] != 0.0f; ++j) most = j + 1;
    return most;
}

// Slots with zero weight may name any bone, since FindUsedBones passes over them as well.
bool RpBoneSkin_CheckWeights(const RpBoneSkin* skin, int32_t vertexCount) {
    for (int32_t v = 0; v < vertexCount; ++v)
        for (int32_t j = 0; j < kSlots; ++j)
            if (skin->vertexWeights[kSlots * v + j] != 0.0f &&
                boneIn(skin->vertexIndices[v], j) >= skin->boneCount)
                return false;
    return true;
}

RpGeomData* RpBoneSkin_SetOfGeom(RpGeomData* geometry, RpBoneSkin* skin) {
    RpBoneSkin*& stored = skinOf(geometry);
    // Storing the same skin again only sorts it again, and a null skin empties the slot after
    // releasing the old one.
    if (stored && stored != skin) RpBoneSkin_Release(stored);
    stored = skin;
    if (!skin) return geometry;
    RpBoneSkin_SortWeights(skin, geometry->numVertices);
    // RpBoneSkin_FindUsedBones lists bones in order of first use, so a derived list still needs
    // this sort. A skin without a data block has no list.
    if (skin->usedBones) std::sort(skin->usedBones, skin->usedBones + skin->usedCount);
    return geometry;
}

RpBoneSkin* RpBoneSkin_GetOfGeom(const RpGeomData* geometry) { return skinOf(geometry); }

RpDrawable* RpBoneSkin_SetDrawableTree(RpDrawable* drawable, RpBoneTree* tree) {
    treeOf(drawable) = tree;
    return drawable;
}

RpBoneTree* RpBoneSkin_GetDrawableTree(const RpDrawable* drawable) { return treeOf(drawable); }

// Null for a skin without a data block, such as one read in the native form; the next two getters
// behave alike.
float* RpBoneSkin_GetVertexWeights(const RpBoneSkin* skin) { return skin->vertexWeights; }

uint32_t* RpBoneSkin_GetVertexIndices(const RpBoneSkin* skin) { return skin->vertexIndices; }

RwXformMatrix* RpBoneSkin_GetInverseMatrices(const RpBoneSkin* skin) {
    return skin->inverseMatrices;
}
