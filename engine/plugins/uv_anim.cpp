/*
 * Plays UV animations on materials. Each material carries a block of player slots and up to two
 * matrices; players hold counted references to animations, which a named dictionary can share
 * through RpUVAnimDictKind. After RpMatUVAnim_Attach, a slot is filled with RpMatUVAnim_FillSlot,
 * RpMatUVAnim_SyncMatrices creates the matrices the players drive, and the time calls move the
 * players. RpMatUVAnim_ApplyUpdate then turns the current frames into matrices and gives them to
 * the material effect.
 */
#include "engine/plugins/uv_anim.h"

#include <algorithm>
#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/matrix.h"
#include "engine/plugins/key_player.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/uv_anim_store.h"
#include "engine/plugins/uv_scheme.h"
#include "engine/world/material.h"

namespace {

constexpr uint32_t kDictOwner = 43;
constexpr uint32_t kDictMinVersion = 0x36000;
constexpr uint32_t kNoMatrix = 0xFFFFFFFFu;

int32_t gUVAnimMaterialOffset = -1;

RtKeyAnim* animOf(const void* entry) { return static_cast<RtKeyAnim*>(const_cast<void*>(entry)); }

void addRefEntry(void* entry) { ++RtUVAnim_Data(animOf(entry))->refCount; }

// Drops one reference and destroys the animation with the last one, so the caller must not use it
// afterwards unless it holds another.
void releaseEntry(void* entry) {
    RtKeyAnim* anim = animOf(entry);
    if (--RtUVAnim_Data(anim)->refCount <= 0) RtKeyAnim_Destroy(anim);
}

// A name may use all 32 bytes without a terminator; callers compare the
// answer at once, so one buffer serves.
const char* nameOfEntry(const void* entry) {
    static char name[RT_UV_NAME_BYTES + 1];
    std::memcpy(name, RtUVAnim_Data(animOf(entry))->name, RT_UV_NAME_BYTES);
    name[RT_UV_NAME_BYTES] = 0;
    return name;
}

uint32_t entrySize(const void* entry) { return uint32_t(RtKeyAnim_StreamSize(animOf(entry))); }

// Only animations of the UV keyframe form carry the custom data entries need.
void* readEntry(RwByteStream* stream) {
    RtKeyAnim* anim = RtKeyAnim_StreamRead(stream);
    // The keyframe form is recognised by its stream reader. A rejected animation is destroyed here
    // because the caller gets only null.
    if (anim && anim->scheme->streamRead != RtUVKey_StreamRead) {
        RwFault_Report(0, RW_ERR_BAD_FORMAT, "not a UV animation");
        RtKeyAnim_Destroy(anim);
        return nullptr;
    }
    return anim;
}

void* writeEntry(void* entry, RwByteStream* stream) {
    return RtKeyAnim_StreamWrite(animOf(entry), stream) ? entry : nullptr;
}

RpMatUVAnim* extOf(const void* material) {
    return reinterpret_cast<RpMatUVAnim*>(reinterpret_cast<char*>(const_cast<void*>(material)) +
                                          gUVAnimMaterialOffset);
}

void* openUVAnimPlugin(void* instance, int32_t, int32_t) {
    if (!RtNamedSetKind_Init(&RpUVAnimDictKind)) return nullptr;
    // The dictionary kind is already set up at this point, so a refused scheme has to take it down
    // again.
    if (!RtKeyScheme_Register(RtUVMatrix_Scheme()) || !RtKeyScheme_Register(RtUVParam_Scheme())) {
        RtNamedSetKind_Term(&RpUVAnimDictKind);
        return nullptr;
    }
    return instance;
}

void* closeUVAnimPlugin(void* instance, int32_t, int32_t) {
    RtNamedSetKind_Term(&RpUVAnimDictKind);
    return instance;
}

void* constructUVAnimMaterial(void* material, int32_t, int32_t) {
    *extOf(material) = RpMatUVAnim{};
    return material;
}

void* destructUVAnimMaterial(void* material, int32_t, int32_t) {
    RpMatUVAnim_Clear(extOf(material));
    return material;
}

// Each slot gets its own player on the same animation, at the same frames.
// The copy gets matrices of its own too, so that its animations reach its
// UV transform.
void* copyUVAnimMaterial(void* dst, const void* src, int32_t, int32_t) {
    const RpMatUVAnim* from = extOf(src);
    RpMatUVAnim* to = extOf(dst);
    RpMatUVAnim_Clear(to);
    for (int32_t i = 0; i < RP_UV_SLOTS; ++i) {
        const RtKeyPlayer* source = from->players[i];
        if (!source) continue;
        // A filled slot owns a reference, so one is taken beforehand. If filling fails the slot
        // stays empty and RpMatUVAnim_Clear cannot see it, so that reference is given back by
        // hand.
        addRefEntry(source->anim);
        if (!RpMatUVAnim_FillSlot(to, i, source->anim)) {
            releaseEntry(source->anim);
            RpMatUVAnim_Clear(to);
            return nullptr;
        }
        RtKeyPlayer_CopyFrames(to->players[i], source);
    }
    // Runs after the last slot, since which matrices are needed depends on all the players
    // together.
    if (!RpMatUVAnim_SyncMatrices(to)) {
        RpMatUVAnim_Clear(to);
        return nullptr;
    }
    return dst;
}

// Nodes past the end of the map have no entry to read, so they drive no matrix.
int32_t drivenNodes(const RtKeyPlayer* player) {
    return std::min(player->nodeCount, RT_UV_NODE_MAP);
}

}  // namespace

// Lets the named set handle animations as opaque entries. Its references use the same count as the
// player slots, so an animation released by the dictionary lives on while a material still plays
// it.
RtNamedSetKind RpUVAnimDictKind{
    "UVAnim",     kDictOwner,  RT_CHUNK_KEY_ANIM, kDictMinVersion, nullptr, nullptr,   addRefEntry,
    releaseEntry, nameOfEntry, entrySize,         readEntry,       nullptr, writeEntry};

int RpMatUVAnim_Attach() {
    if (RwKernel_RegisterExtension(0, RP_OWNER_UV_ANIM, openUVAnimPlugin, closeUVAnimPlugin) < 0)
        return 0;
    gUVAnimMaterialOffset = RpSurfaceMat_RegisterExtension(
        sizeof(RpMatUVAnim), RP_OWNER_UV_ANIM, constructUVAnimMaterial, destructUVAnimMaterial,
        copyUVAnimMaterial);
    return gUVAnimMaterialOffset >= 0 &&
           RpSurfaceMat_SetStreamCallbacks(RP_OWNER_UV_ANIM, RpMatUVAnim_Read, RpMatUVAnim_Write,
                                           RpMatUVAnim_StreamSize) >= 0;
}

RpMatUVAnim* RpMatUVAnim_Of(const RpSurfaceMat* material) { return extOf(material); }

// On success the slot takes over one reference from the caller without raising the count; on false
// the caller still holds it. The slot should be empty, as its pointer is simply overwritten. Call
// RpMatUVAnim_SyncMatrices once the slots are filled.
bool RpMatUVAnim_FillSlot(RpMatUVAnim* uv, int32_t slot, RtKeyAnim* anim) {
    RtKeyPlayer* player = RtKeyPlayer_Create(RtKeyAnim_CountNodes(anim), anim->scheme->slotSize);
    if (!player) return false;
    if (!RtKeyPlayer_SetAnim(player, anim)) {
        RwKernel_Free(player);
        return false;
    }
    uv->players[slot] = player;
    return true;
}

// Creates matrices that some node drives and destroys those that none does; existing ones still in
// use keep their address. If one player maps a node to 0 and another maps one to 1, both exist.
// Map values of 2 or more, such as kNoMatrix, are ignored. New matrices get their content in
// RpMatUVAnim_ApplyUpdate.
bool RpMatUVAnim_SyncMatrices(RpMatUVAnim* uv) {
    bool driven[2] = {false, false};
    for (const RtKeyPlayer* player : uv->players) {
        if (!player) continue;
        const RtUVAnimData* data = RtUVAnim_Data(player->anim);
        for (int32_t j = 0; j < drivenNodes(player); ++j)
            if (data->nodeMap[j] < 2) driven[data->nodeMap[j]] = true;
    }
    for (int32_t m = 0; m < 2; ++m) {
        RwXformMatrix*& matrix = uv->matrices[m];
        if (driven[m] && !matrix) {
            matrix = RwXformMatrix_Create();
            if (!matrix) return false;
        } else if (!driven[m] && matrix) {
            RwXformMatrix_Destroy(matrix);
            matrix = nullptr;
        }
    }
    return true;
}

void RpMatUVAnim_Clear(RpMatUVAnim* uv) {
    for (RwXformMatrix* matrix : uv->matrices)
        if (matrix) RwXformMatrix_Destroy(matrix);
    for (RtKeyPlayer* player : uv->players) {
        if (!player) continue;
        // Must come before the player is freed, because the animation is reached through it.
        releaseEntry(player->anim);
        RwKernel_Free(player);
    }
    *uv = RpMatUVAnim{};
}

// Both keys hold the same transform, so moving the time changes nothing. The name must point to
// RT_UV_NAME_BYTES readable bytes, as the copy does not stop at a terminator. The count starts at
// 1 for the caller, who can pass that reference to RpMatUVAnim_FillSlot.
RtKeyAnim* RpUVAnim_CreateIdentity(const char* name) {
    RtKeyAnim* anim = RtKeyAnim_Create(RT_UV_MATRIX_SCHEME, 2, 0, 1.0f);
    if (!anim) return nullptr;
    auto* keys = static_cast<RtUVKey*>(anim->keys);
    keys[0] = RtUVKey{{RT_KEY_NONE, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}};
    keys[1] = RtUVKey{{0, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}};
    RtUVAnimData* data = RtUVAnim_Data(anim);
    std::memcpy(data->name, name, RT_UV_NAME_BYTES);
    std::fill_n(data->nodeMap, RT_UV_NODE_MAP, kNoMatrix);
    data->nodeMap[0] = 0;
    data->refCount = 1;
    return anim;
}

// The two queries answer "none" on an engine without this plug-in: scene code asks them of
// every material it meets.
RtKeyPlayer* RpMatUVAnim_GetSlotPlayer(const RpSurfaceMat* material, int32_t slot) {
    if (gUVAnimMaterialOffset < 0) return nullptr;
    return slot >= 0 && slot < RP_UV_SLOTS ? extOf(material)->players[slot] : nullptr;
}

// Moves the players only; the matrices follow at the next RpMatUVAnim_ApplyUpdate.
RpSurfaceMat* RpMatUVAnim_AddTime(RpSurfaceMat* material, float seconds) {
    for (RtKeyPlayer* player : extOf(material)->players)
        if (player) RtKeyPlayer_AddTime(player, seconds);
    return material;
}

RpSurfaceMat* RpMatUVAnim_SetTime(RpSurfaceMat* material, float time) {
    for (RtKeyPlayer* player : extOf(material)->players)
        if (player) RtKeyPlayer_SetTime(player, time);
    return material;
}

int RpMatUVAnim_HasAnims(const RpSurfaceMat* material) {
    if (gUVAnimMaterialOffset < 0) return 0;
    for (const RtKeyPlayer* player : extOf(material)->players)
        if (player) return 1;
    return 0;
}

RpSurfaceMat* RpMatUVAnim_ApplyUpdate(RpSurfaceMat* material) {
    RpMatUVAnim* uv = extOf(material);
    // Starts again from identity, because the nodes below are combined into the matrices and would
    // otherwise pile up from call to call.
    for (RwXformMatrix* matrix : uv->matrices)
        if (matrix) *matrix = RwXformMatrix_Identity();
    for (RtKeyPlayer* player : uv->players) {
        if (!player) continue;
        const RtUVAnimData* data = RtUVAnim_Data(player->anim);
        for (int32_t j = 0; j < drivenNodes(player); ++j) {
            const uint32_t m = data->nodeMap[j];
            // Passes over unmapped nodes and matrices that have not been created.
            if (m > 1 || !uv->matrices[m]) continue;
            RwXformMatrix node;
            player->convert(RtKeyPlayer_GetSlot(player, j), &node);
            // Several nodes may drive one matrix. They combine in slot order, then node order, so
            // moving an animation to another slot can change the result.
            RwXformMatrix_Transform(uv->matrices[m], &node, RW_COMBINE_PRE);
        }
    }
    // A material without the UV-transform effect has nowhere to take them.
    RpMatEffect_SetUVMatrices(material, uv->matrices[0], uv->matrices[1]);
    return material;
}
