/*
 * Keeps an optional effect record for each material and a flag word for each drawable and world
 * sector, all in extension space whose offsets RpMatEffect_PluginAttach obtains. Records come from
 * a pool shared by all opens; RpMatEffect_SetMaterialType takes one on demand and lays out its two
 * slots by type. The setters and getters then find their slot by kind, so the type must be set
 * before an effect's values. Textures in slots are counted references, taken on set or copy and
 * given back on replacement, type change or destruction; frames and matrices are plain pointers
 * that must outlive their use here.
 */
#include "engine/plugins/mat_effect.h"

#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/mat_effect_render.h"
#include "engine/plugins/mat_effect_store.h"
#include "engine/plugins/skin_device_path.h"
#include "engine/plugins/skin_pipelines.h"
#include "engine/world/drawable.h"
#include "engine/world/material.h"
#include "engine/world/world_sector.h"

namespace {

constexpr uint32_t kEffectPoolHint = RW_HINT_GLOBAL | RP_OWNER_MAT_EFFECT;
constexpr uint32_t kRecordHint = RW_HINT_OBJECT | RP_OWNER_MAT_EFFECT;
constexpr uint32_t kRecordsPerBlock = 128;
constexpr uint32_t kDualSourceBlend = 5;
constexpr uint32_t kDualDestinationBlend = 6;

// Slot kinds of effect types 0-6.
constexpr uint32_t kSlotKinds[7][2] = {
    {RP_MATFX_SLOT_NONE, RP_MATFX_SLOT_NONE}, {RP_MATFX_SLOT_BUMP, RP_MATFX_SLOT_NONE},
    {RP_MATFX_SLOT_ENV, RP_MATFX_SLOT_NONE},  {RP_MATFX_SLOT_BUMP, RP_MATFX_SLOT_ENV},
    {RP_MATFX_SLOT_DUAL, RP_MATFX_SLOT_NONE}, {RP_MATFX_SLOT_UV, RP_MATFX_SLOT_NONE},
    {RP_MATFX_SLOT_UV, RP_MATFX_SLOT_DUAL},
};

// An offset of -1 means not registered. Apart from RpMatEffect_GetMaterialType, the accessors add
// the offset without testing it, so they need a successful attach first.
int32_t gEffectMaterialOffset = -1;
int32_t gEffectDrawableOffset = -1;
int32_t gSectorOffset = -1;
RwBlockPool* gEffectPool = nullptr;
int32_t gEffectOpenCount = 0;

// Returns a reference to the pointer stored inside the material, so Take and Drop can replace it
// in place. The const is cast away to let getters share this accessor.
RpMatEffect*& recordOf(const RpSurfaceMat* material) {
    return *reinterpret_cast<RpMatEffect**>(
        reinterpret_cast<char*>(const_cast<RpSurfaceMat*>(material)) + gEffectMaterialOffset);
}

void release(RwTex* texture) {
    if (texture) RwTex_Release(texture);
}

RwTex* addRef(RwTex* texture) {
    if (texture) ++texture->refCount;
    return texture;
}

// Gives back the slot's textures; the slot keeps its words.
void releaseSlot(const RpMatEffectSlot& slot) {
    switch (slot.kind) {
        case RP_MATFX_SLOT_BUMP:
            release(slot.bump.bumped);
            release(slot.bump.source);
            break;
        case RP_MATFX_SLOT_ENV:
            release(slot.env.texture);
            break;
        case RP_MATFX_SLOT_DUAL:
            release(slot.dual.texture);
            break;
        // Empty and texture-coordinate slots hold no counted reference; the matrices belong to the
        // caller.
        default:
            break;
    }
}

// Clearing the record sets both kinds to none, so releasing it a second time gives nothing back
// twice.
void releaseResources(RpMatEffect* record) {
    for (const RpMatEffectSlot& slot : record->slots) releaseSlot(slot);
    *record = RpMatEffect{};
}

// The pool lives from the first open to the last close.
void* openEffectPlugin(void* instance, int32_t, int32_t) {
    if (gEffectOpenCount == 0) {
        gEffectPool = RwBlockPool_Create(sizeof(RpMatEffect), kRecordsPerBlock, 0, kEffectPoolHint);
        if (!gEffectPool) return nullptr;
        // When the pipelines fail, the pool is undone and the count stays 0, so a later open
        // starts from scratch.
        if (!RpMatEffect_CreatePipelines()) {
            RwBlockPool_Destroy(gEffectPool);
            gEffectPool = nullptr;
            return nullptr;
        }
    }
    ++gEffectOpenCount;
    return instance;
}

// Materials must have dropped their records before the last close, since RpMatEffect_Drop hands
// them back to this pool. The count test makes a surplus close harmless.
void* closeEffectPlugin(void* instance, int32_t, int32_t) {
    if (gEffectOpenCount > 0 && --gEffectOpenCount == 0) {
        RpMatEffect_DestroyPipelines();
        RwBlockPool_Destroy(gEffectPool);
        gEffectPool = nullptr;
    }
    return instance;
}

void* constructEffectMaterial(void* material, int32_t, int32_t) {
    // The extension word must be null before anything else looks at it, because Take and Drop
    // treat any other value as a record.
    recordOf(static_cast<RpSurfaceMat*>(material)) = nullptr;
    return material;
}

void* destructEffectMaterial(void* material, int32_t, int32_t) {
    RpMatEffect_Drop(static_cast<RpSurfaceMat*>(material));
    return material;
}

// Copies the words and adds a reference for each texture, so both materials can release
// independently. The target's kind is not written: RpMatEffect_SetMaterialType must have set it to
// the same kind already.
void copyEffectSlot(RpMatEffectSlot* to, const RpMatEffectSlot& from) {
    switch (from.kind) {
        case RP_MATFX_SLOT_BUMP:
            to->bump = from.bump;
            addRef(to->bump.bumped);
            addRef(to->bump.source);
            break;
        case RP_MATFX_SLOT_ENV:
            to->env = from.env;
            addRef(to->env.texture);
            break;
        case RP_MATFX_SLOT_DUAL:
            to->dual = from.dual;
            addRef(to->dual.texture);
            break;
        case RP_MATFX_SLOT_UV:
            to->uv = from.uv;
            break;
        default:
            break;
    }
}

void* copyEffectMaterial(void* dst, const void* src, int32_t, int32_t) {
    const RpMatEffect* from = recordOf(static_cast<const RpSurfaceMat*>(src));
    auto* to = static_cast<RpSurfaceMat*>(dst);
    // A source without an effect leaves the target as it is, including any record it already has.
    if (!from || from->type == RP_MATFX_NONE) return dst;
    if (!RpMatEffect_SetMaterialType(to, from->type)) return nullptr;
    RpMatEffect* record = recordOf(to);
    // The copy may have had the same type, and textures, already.
    for (int32_t i = 0; i < 2; ++i) {
        // SetMaterialType returns early when the type is unchanged, leaving the old textures in
        // place; they are given back here before being overwritten. If both materials share a
        // texture, the source's own reference keeps it alive meanwhile.
        releaseSlot(record->slots[i]);
        copyEffectSlot(&record->slots[i], from->slots[i]);
    }
    return dst;
}

void* clearFlag(void* object, int32_t offset, int32_t) {
    *RpMatEffect_FlagAt(object, offset) = 0;
    return object;
}

void* copyFlag(void* dst, const void* src, int32_t offset, int32_t) {
    // A set flag is carried over, but a clear one does not clear the target's.
    if (*RpMatEffect_FlagAt(src, offset)) *RpMatEffect_FlagAt(dst, offset) = 1;
    return dst;
}

}  // namespace

// The slot index must be 0 or 1 and is not checked, whereas a type above 6 answers none.
uint32_t RpMatEffect_SlotKind(uint32_t type, int32_t slot) {
    return type <= RP_MATFX_UV_DUAL ? kSlotKinds[type][slot] : RP_MATFX_SLOT_NONE;
}

// Returns the existing record, or attaches a new one of type none with empty slots. On failure the
// material's pointer stays null, so the call can be repeated.
RpMatEffect* RpMatEffect_Take(RpSurfaceMat* material) {
    RpMatEffect*& record = recordOf(material);
    if (record) return record;
    record = gEffectPool ? static_cast<RpMatEffect*>(RwKernel_PoolAlloc(gEffectPool, kRecordHint))
                         : nullptr;
    if (!record) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "material effect");
        return nullptr;
    }
    *record = RpMatEffect{};
    return record;
}

// Textures are released while the record is still readable, then the memory goes back, and the
// pointer is nulled so that a second call does nothing.
void RpMatEffect_Drop(RpSurfaceMat* material) {
    RpMatEffect*& record = recordOf(material);
    if (!record) return;
    releaseResources(record);
    RwKernel_PoolFree(gEffectPool, record);
    record = nullptr;
}

uint32_t* RpMatEffect_FlagAt(const void* object, int32_t offset) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(const_cast<void*>(object)) + offset);
}

// Registers the plug-in, then the material, drawable and sector extensions, each followed by its
// stream callbacks, and stops at the first failure without undoing the earlier steps. The drawable
// and sector words need no destructor because they hold a plain number.
bool RpMatEffect_PluginAttach() {
    if (RwKernel_RegisterExtension(0, RP_OWNER_MAT_EFFECT, openEffectPlugin, closeEffectPlugin) < 0)
        return false;
    gEffectMaterialOffset = RpSurfaceMat_RegisterExtension(
        sizeof(RpMatEffect*), RP_OWNER_MAT_EFFECT, constructEffectMaterial, destructEffectMaterial,
        copyEffectMaterial);
    if (gEffectMaterialOffset < 0 ||
        RpSurfaceMat_SetStreamCallbacks(RP_OWNER_MAT_EFFECT, RpMatEffect_ReadMaterial,
                                        RpMatEffect_WriteMaterial,
                                        RpMatEffect_MaterialStreamSize) < 0)
        return false;
    gEffectDrawableOffset = RpDrawable_RegisterExtension(sizeof(uint32_t), RP_OWNER_MAT_EFFECT,
                                                         clearFlag, nullptr, copyFlag);
    if (gEffectDrawableOffset < 0 ||
        RpDrawable_SetStreamCallbacks(RP_OWNER_MAT_EFFECT, RpMatEffect_ReadDrawableFlag,
                                      RpMatEffect_WriteFlag, RpMatEffect_FlagStreamSize) < 0)
        return false;
    gSectorOffset = RpWorldSector_RegisterExtension(sizeof(uint32_t), RP_OWNER_MAT_EFFECT,
                                                    clearFlag, nullptr, copyFlag);
    return gSectorOffset >= 0 &&
           RpWorldSector_SetStreamCallbacks(RP_OWNER_MAT_EFFECT, RpMatEffect_ReadSectorFlag,
                                            RpMatEffect_WriteFlag, RpMatEffect_FlagStreamSize) >= 0;
}

RpMatEffect* RpMatEffect_Of(const RpSurfaceMat* material) { return recordOf(material); }

RpMatEffectSlot* RpMatEffect_FindSlot(const RpSurfaceMat* material, uint32_t kind) {
    RpMatEffect* record = recordOf(material);
    if (!record) return nullptr;
    // A type puts a kind in at most one slot, but not in a fixed one: the environment map is in
    // the first slot for type 2 and in the second for type 3. Callers should search by kind rather
    // than index.
    for (RpMatEffectSlot& slot : record->slots)
        if (slot.kind == kind) return &slot;
    return nullptr;
}

// A skinned drawable gets the skinned pipeline with effects, not the
// unskinned one: the framework enables skinned models too.
RpDrawable* RpMatEffect_EnableDrawable(RpDrawable* drawable) {
    uint32_t* flag = RpMatEffect_FlagAt(drawable, gEffectDrawableOffset);
    if (*flag) return drawable;
    // The geometry is asked for a skin only if the bone-skin plug-in has registered its drawable
    // extension.
    const bool skins = RpDrawable_GetExtensionOffset(RP_OWNER_BONE_SKIN) >= 0;
    if (skins && drawable->geometry && RpBoneSkin_GetOfGeom(drawable->geometry))
        RpBoneSkin_SetDrawablePipeline(drawable, RP_SKIN_PIPE_EFFECTS);
    else
        RpMatEffect_GiveDrawablePipeline(drawable);
    *flag = 1;
    return drawable;
}

uint32_t RpMatEffect_GetDrawableFlag(const RpDrawable* drawable) {
    return *RpMatEffect_FlagAt(drawable, gEffectDrawableOffset);
}

uint32_t RpMatEffect_GetSectorFlag(const RpWorldSector* sector) {
    return *RpMatEffect_FlagAt(sector, gSectorOffset);
}

// Changing the type releases the old textures and empties both slots, even for a kind that both
// types have: going from type 3 to type 2 loses the environment map. Setting the same type again
// keeps everything, except that type none clears the record. The record itself stays allocated
// under type none.
RpSurfaceMat* RpMatEffect_SetMaterialType(RpSurfaceMat* material, uint32_t type) {
    if (type > RP_MATFX_UV_DUAL) {
        RwFault_Report(0, RW_ERR_BAD_VALUE, "material effect type");
        return nullptr;
    }
    RpMatEffect* record = RpMatEffect_Take(material);
    if (!record) return nullptr;
    if (type == record->type && type != RP_MATFX_NONE) return material;
    releaseResources(record);
    record->type = type;
    for (int32_t i = 0; i < 2; ++i) {
        RpMatEffectSlot& slot = record->slots[i];
        slot.kind = kSlotKinds[type][i];
        // A dual slot starts with usable blend factors instead of zeros, until
        // RpMatEffect_SetDualBlend replaces them.
        if (slot.kind == RP_MATFX_SLOT_DUAL)
            slot.dual = RpMatEffectDual{nullptr, kDualSourceBlend, kDualDestinationBlend};
    }
    return material;
}

uint32_t RpMatEffect_GetMaterialType(const RpSurfaceMat* material) {
    // Without this test an unattached plug-in would read the word before the material, at offset
    // -1.
    if (gEffectMaterialOffset < 0) return RP_MATFX_NONE;  // plug-in not attached
    const RpMatEffect* record = recordOf(material);
    return record ? record->type : RP_MATFX_NONE;
}

RpSurfaceMat* RpMatEffect_SetEnvMap(RpSurfaceMat* material, RwTex* texture, RwXform* frame,
                                    uint32_t fbAlpha, float coefficient) {
    RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_ENV);
    if (!slot) return nullptr;
    // The new reference is taken before the old one is given back. If the same texture is set
    // again and this slot holds its last reference, the count goes 1, 2, 1 instead of reaching 0
    // and freeing the texture in use.
    addRef(texture);
    release(slot->env.texture);
    slot->env = RpMatEffectEnv{frame, texture, coefficient, fbAlpha};
    return material;
}

RpSurfaceMat* RpMatEffect_SetEnvTexture(RpSurfaceMat* material, RwTex* texture) {
    RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_ENV);
    if (!slot) return nullptr;
    // Same order as in RpMatEffect_SetEnvMap, for the same reason; the frame, coefficient and
    // alpha setting stay.
    addRef(texture);
    release(slot->env.texture);
    slot->env.texture = texture;
    return material;
}

RwTex* RpMatEffect_GetEnvTexture(const RpSurfaceMat* material) {
    const RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_ENV);
    return slot ? slot->env.texture : nullptr;
}

RwXform* RpMatEffect_GetEnvFrame(const RpSurfaceMat* material) {
    const RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_ENV);
    return slot ? slot->env.frame : nullptr;
}

uint32_t RpMatEffect_GetEnvFbAlpha(const RpSurfaceMat* material) {
    const RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_ENV);
    return slot ? slot->env.fbAlpha : 0;
}

float RpMatEffect_GetEnvCoefficient(const RpSurfaceMat* material) {
    const RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_ENV);
    return slot ? slot->env.coefficient : 0.0f;
}

// The frame is not counted. A null frame is allowed: the bump pass then uses the current camera's
// frame as the light.
RpSurfaceMat* RpMatEffect_SetBumpFrame(RpSurfaceMat* material, RwXform* frame) {
    RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_BUMP);
    if (!slot) return nullptr;
    slot->bump.frame = frame;
    return material;
}

RwTex* RpMatEffect_GetBumpTexture(const RpSurfaceMat* material) {
    const RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_BUMP);
    return slot ? slot->bump.bumped : nullptr;
}

RwTex* RpMatEffect_GetBumpSource(const RpSurfaceMat* material) {
    const RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_BUMP);
    return slot ? slot->bump.source : nullptr;
}

RwXform* RpMatEffect_GetBumpFrame(const RpSurfaceMat* material) {
    const RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_BUMP);
    return slot ? slot->bump.frame : nullptr;
}

float RpMatEffect_GetBumpCoefficient(const RpSurfaceMat* material) {
    const RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_BUMP);
    // The slot holds the coefficient negated, so the sign is turned back: a stored -0.5 is
    // answered as 0.5.
    return slot ? -slot->bump.coefficient : 0.0f;
}

RpSurfaceMat* RpMatEffect_SetDualBlend(RpSurfaceMat* material, uint32_t source,
                                       uint32_t destination) {
    RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_DUAL);
    if (!slot) return nullptr;
    slot->dual.srcBlend = source;
    slot->dual.dstBlend = destination;
    return material;
}

RwTex* RpMatEffect_GetDualTexture(const RpSurfaceMat* material) {
    const RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_DUAL);
    return slot ? slot->dual.texture : nullptr;
}

void RpMatEffect_GetDualBlend(const RpSurfaceMat* material, uint32_t* source,
                              uint32_t* destination) {
    const RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_DUAL);
    if (!slot) return;
    *source = slot->dual.srcBlend;
    *destination = slot->dual.dstBlend;
}

RpSurfaceMat* RpMatEffect_SetUVMatrices(RpSurfaceMat* material, RwXformMatrix* base,
                                        RwXformMatrix* second) {
    RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_UV);
    if (!slot) return nullptr;
    // Stores the pointers, not the matrices, so later changes to a matrix are seen through the
    // slot.
    slot->uv = RpMatEffectUV{base, second};
    return material;
}
