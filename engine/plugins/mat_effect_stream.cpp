// Material effects in streams: the material's effect record in its extension
// chunk, and the effects flag of drawables and world sectors.

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_stream.h"
#include "engine/core/stream.h"
#include "engine/plugins/mat_effect_render.h"
#include "engine/plugins/mat_effect_store.h"
#include "engine/world/material.h"

namespace {

// A texture's has-flag and chunk header.
constexpr int32_t kTextureOverhead = 4 + int32_t(RW_CHUNK_HEADER_BYTES);

// A texture that is simply not there (nothing found by that name) reads as
// absent; any other failure fails.
bool readTexture(RwByteStream* stream, RwTex** out) {
    *out = nullptr;
    // The flag is always there, so an absent texture still takes four bytes.
    uint32_t present = 0;
    if (!RwByteStream_ReadU32(stream, &present, 1)) return false;
    if (!present) return true;
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_TEXTURE, nullptr, nullptr)) return false;
    *out = RwTex_ReadChunk(stream);
    if (*out) return true;
    // The fault is taken off first, so a texture that is merely missing leaves no error pending; a
    // real failure is raised again for the caller.
    RwFault fault{};
    RwFault_Take(&fault);
    if (fault.code == RW_FAULT_EMPTY ||
        (fault.owner == RW_OWNER_CORE && fault.code == RW_CORE_NO_TEXTURE))
        return true;
    RwFault_Raise(&fault);
    return false;
}

// Mirrors readTexture: the flag, then the chunk only if there is a texture.
bool writeTexture(RwByteStream* stream, RwTex* texture) {
    const uint32_t present = texture ? 1 : 0;
    return RwByteStream_WriteU32(stream, &present, 1) && (!texture || RwTex_Write(texture, stream));
}

// Must match what writeTexture puts out, flag and chunk header included; an absent texture counts
// 4 for its flag alone.
int32_t textureSize(const RwTex* texture) {
    return texture ? int32_t(RwTex_GetStreamSize(texture)) + kTextureOverhead : 4;
}

// One texel as a fraction of the width: 256 gives 0.00390625. A texture without a surface or width
// gives 0, which avoids the division and means no shift.
float texelStepOf(const RwTex* texture) {
    const int32_t width = texture->surface ? texture->surface->width : 0;
    return width > 0 ? 1.0f / float(width) : 0.0f;
}

bool readBump(RwByteStream* stream, RpSurfaceMat* material, RpMatEffectBump* bump) {
    float coefficient = 0.0f;
    RwTex* bumped = nullptr;
    RwTex* source = nullptr;
    if (!RwByteStream_ReadF32(stream, &coefficient, 1) || !readTexture(stream, &bumped))
        return false;
    // The first texture is not in the slot yet, so dropping the record would not release it; it
    // has to be done here.
    if (!readTexture(stream, &source)) {
        if (bumped) RwTex_Release(bumped);
        return false;
    }
    // The stream holds the opposite sign to the record: 1.5 is kept as -1.5, and writeSlot turns
    // it back.
    bump->coefficient = -coefficient;
    // The slot takes over both references here. The source may be null.
    if (bumped) {
        bump->bumped = bumped;
        bump->source = source;
        bump->texelStep = texelStepOf(bumped);
    } else {
        // Built from the source, or stepped by the material's texture without
        // one; a build that fails leaves the slot with its source only.
        RpMatEffect_SetBumpTexture(material, source);
        // Unlike in the branch above, the reference from readTexture does not pass to the slot, so
        // it is given up.
        if (source) RwTex_Release(source);
    }
    return true;
}

// Reads straight into the slot. A failure part way leaves it half filled, which is fine because
// RpMatEffect_ReadMaterial then drops the whole record.
bool readEnv(RwByteStream* stream, RpMatEffectEnv* env) {
    return RwByteStream_ReadF32(stream, &env->coefficient, 1) &&
           RwByteStream_ReadU32(stream, &env->fbAlpha, 1) && readTexture(stream, &env->texture);
}

bool readDual(RwByteStream* stream, RpMatEffectDual* dual) {
    return RwByteStream_ReadU32(stream, &dual->srcBlend, 1) &&
           RwByteStream_ReadU32(stream, &dual->dstBlend, 1) && readTexture(stream, &dual->texture);
}

// The slot's stored kind must be the one its type puts there.
bool readSlot(RwByteStream* stream, RpSurfaceMat* material, RpMatEffectSlot* slot) {
    // The kind is stored even for an empty slot, so both slots are always read.
    uint32_t kind = 0;
    if (!RwByteStream_ReadU32(stream, &kind, 1)) return false;
    // A mismatch means that the following bytes belong to another layout, so reading stops before
    // any of them is taken as a texture or number.
    if (kind != slot->kind) {
        RwFault_Report(0, RW_ERR_BAD_VALUE, "material effect slot kind");
        return false;
    }
    switch (kind) {
        case RP_MATFX_SLOT_BUMP:
            return readBump(stream, material, &slot->bump);
        case RP_MATFX_SLOT_ENV:
            return readEnv(stream, &slot->env);
        case RP_MATFX_SLOT_DUAL:
            return readDual(stream, &slot->dual);
        // Kinds without stored data, the coordinate transform among them, end after the kind
        // itself.
        default:
            return true;
    }
}

bool readRecord(RwByteStream* stream, RpSurfaceMat* material) {
    uint32_t type = 0;
    // Setting the type comes first: it gives the slots the kinds that readSlot compares with.
    if (!RwByteStream_ReadU32(stream, &type, 1) || !RpMatEffect_SetMaterialType(material, type))
        return false;
    RpMatEffect* record = RpMatEffect_Of(material);
    return readSlot(stream, material, &record->slots[0]) &&
           readSlot(stream, material, &record->slots[1]);
}

// Order and widths must stay in step with readSlot and slotSize; a change to one needs the same
// change in the others.
bool writeSlot(RwByteStream* stream, const RpMatEffectSlot& slot) {
    if (!RwByteStream_WriteU32(stream, &slot.kind, 1)) return false;
    switch (slot.kind) {
        case RP_MATFX_SLOT_BUMP: {
            const float coefficient = -slot.bump.coefficient;
            return RwByteStream_WriteF32(stream, &coefficient, 1) &&
                   writeTexture(stream, slot.bump.bumped) && writeTexture(stream, slot.bump.source);
        }
        case RP_MATFX_SLOT_ENV:
            return RwByteStream_WriteF32(stream, &slot.env.coefficient, 1) &&
                   RwByteStream_WriteU32(stream, &slot.env.fbAlpha, 1) &&
                   writeTexture(stream, slot.env.texture);
        case RP_MATFX_SLOT_DUAL: {
            // Written as one pair, but the same eight bytes as the two single reads in readDual.
            const uint32_t blends[2] = {slot.dual.srcBlend, slot.dual.dstBlend};
            return RwByteStream_WriteU32(stream, blends, 2) &&
                   writeTexture(stream, slot.dual.texture);
        }
        default:
            return true;
    }
}

// The kind takes 4 bytes, and the 8 are the two values before the texture. An environment slot
// without a texture is 4 + 8 + 4 = 16.
int32_t slotSize(const RpMatEffectSlot& slot) {
    switch (slot.kind) {
        case RP_MATFX_SLOT_BUMP:
            return 4 + 4 + textureSize(slot.bump.bumped) + textureSize(slot.bump.source);
        case RP_MATFX_SLOT_ENV:
            return 4 + 8 + textureSize(slot.env.texture);
        case RP_MATFX_SLOT_DUAL:
            return 4 + 8 + textureSize(slot.dual.texture);
        default:
            return 4;
    }
}

}  // namespace

RwByteStream* RpMatEffect_ReadMaterial(RwByteStream* stream, int32_t, void* object, int32_t,
                                       int32_t) {
    auto* material = static_cast<RpSurfaceMat*>(object);
    // Reading replaces whatever effect the material had, so the old textures go first.
    RpMatEffect_Drop(material);
    if (readRecord(stream, material)) return stream;
    // A failed read leaves no record and no texture behind.
    RpMatEffect_Drop(material);
    return nullptr;
}

// Needs a material that has a record; RpMatEffect_MaterialStreamSize gives 0 for one that has
// none.
RwByteStream* RpMatEffect_WriteMaterial(RwByteStream* stream, int32_t, void* object, int32_t,
                                        int32_t) {
    const RpMatEffect* record = RpMatEffect_Of(static_cast<const RpSurfaceMat*>(object));
    return RwByteStream_WriteU32(stream, &record->type, 1) && writeSlot(stream, record->slots[0]) &&
                   writeSlot(stream, record->slots[1])
               ? stream
               : nullptr;
}

int32_t RpMatEffect_MaterialStreamSize(const void* object, int32_t, int32_t) {
    const RpMatEffect* record = RpMatEffect_Of(static_cast<const RpSurfaceMat*>(object));
    if (!record || record->type == RP_MATFX_NONE) return 0;
    // For an environment effect without a texture and with an empty second slot: 4 + 16 + 4 = 24
    // bytes.
    return 4 + slotSize(record->slots[0]) + slotSize(record->slots[1]);
}

RwByteStream* RpMatEffect_ReadDrawableFlag(RwByteStream* stream, int32_t, void* object,
                                           int32_t offset, int32_t) {
    uint32_t flag = 0;
    if (!RwByteStream_ReadU32(stream, &flag, 1)) return nullptr;
    // A stored 0 does not switch off effects that are already on, and an object already flagged is
    // not enabled twice.
    if (flag && !*RpMatEffect_FlagAt(object, offset))
        RpMatEffect_EnableDrawable(static_cast<RpDrawable*>(object));
    return stream;
}

RwByteStream* RpMatEffect_ReadSectorFlag(RwByteStream* stream, int32_t, void* object,
                                         int32_t offset, int32_t) {
    uint32_t flag = 0;
    if (!RwByteStream_ReadU32(stream, &flag, 1)) return nullptr;
    uint32_t* held = RpMatEffect_FlagAt(object, offset);
    if (flag && !*held) {
        // The sector's flag is set here by hand, next to the pipeline change, so that the two
        // agree.
        RpMatEffect_GiveSectorPipeline(static_cast<RpWorldSector*>(object));
        *held = 1;
    }
    return stream;
}

// Writes the flag's four bytes whatever its value; the size function below decides whether there
// is anything to store.
RwByteStream* RpMatEffect_WriteFlag(RwByteStream* stream, int32_t, void* object, int32_t offset,
                                    int32_t) {
    return RwByteStream_WriteU32(stream, RpMatEffect_FlagAt(object, offset), 1);
}

// Without the flag there is nothing to store, and an object read back without it simply keeps its
// own pipeline.
int32_t RpMatEffect_FlagStreamSize(const void* object, int32_t offset, int32_t) {
    return *RpMatEffect_FlagAt(object, offset) ? 4 : 0;
}
