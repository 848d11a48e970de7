// A material's UV animations in its extension chunk: a struct chunk holding
// the mask of animated slots and, per set bit in slot order, the 32-byte name
// of the slot's animation, found in the current UV-animation dictionary.

#include <bit>
#include <cstring>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/stream.h"
#include "engine/plugins/key_player.h"
#include "engine/plugins/uv_anim_store.h"
#include "engine/plugins/uv_scheme.h"

namespace {

// One bit per slot, 0xFF for eight slots; readSlots rejects a mask with any higher bit set.
constexpr uint32_t kSlotMask = (1u << RP_UV_SLOTS) - 1;
constexpr uint32_t kMaskBytes = 4;

RpMatUVAnim* extAt(const void* material, int32_t offset) {
    return reinterpret_cast<RpMatUVAnim*>(reinterpret_cast<char*>(const_cast<void*>(material)) +
                                          offset);
}

uint32_t slotMask(const RpMatUVAnim* uv) {
    uint32_t mask = 0;
    for (int32_t i = 0; i < RP_UV_SLOTS; ++i)
        if (uv->players[i]) mask |= 1u << i;
    return mask;
}

// Mask 0x05 has two bits set, so the body is 4 + 2 * 32 = 68 bytes. The reader accepts exactly
// this length, and the writer and the size callback use the same sum, so all of them must change
// together.
uint32_t bodyLength(uint32_t mask) {
    return kMaskBytes + uint32_t(RT_UV_NAME_BYTES) * uint32_t(std::popcount(mask));
}

// The dictionary's animation of that name (one more reference), or an
// identity animation standing in for it.
RtKeyAnim* animNamed(const char* stored) {
    // A name that fills all 32 bytes is stored without a terminator, so the lookup gets a copy
    // with one zero byte added.
    char name[RT_UV_NAME_BYTES + 1];
    std::memcpy(name, stored, RT_UV_NAME_BYTES);
    name[RT_UV_NAME_BYTES] = 0;
    const RtNamedSet* set = RtNamedSetKind_GetCurrent(&RpUVAnimDictKind);
    if (auto* anim = static_cast<RtKeyAnim*>(RtNamedSet_Find(set, name))) {
        RpUVAnimDictKind.addRef(anim);
        return anim;
    }
    // An unknown name does not fail the read: the slot still gets an animation carrying the stored
    // name, so writing the material again keeps that name.
    return RpUVAnim_CreateIdentity(stored);
}

bool readSlots(RwByteStream* stream, RpMatUVAnim* uv) {
    uint32_t length = 0;
    uint32_t mask = 0;
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_STRUCT, &length, nullptr) ||
        !RwByteStream_ReadU32(stream, &mask, 1))
        return false;
    if ((mask & ~kSlotMask) || length != bodyLength(mask)) {
        RwFault_Report(0, RW_ERR_BAD_VALUE, "UV animation slots");
        return false;
    }
    // Names are present only for set bits, in ascending slot order: mask 0x05 is followed by the
    // names for slots 0 and 2.
    for (int32_t i = 0; i < RP_UV_SLOTS; ++i) {
        if (!(mask & (1u << i))) continue;
        char name[RT_UV_NAME_BYTES];
        if (!RwByteStream_ReadExact(stream, name, RT_UV_NAME_BYTES)) return false;
        RtKeyAnim* anim = animNamed(name);
        if (!anim) return false;
        if (!RpMatUVAnim_FillSlot(uv, i, anim)) {
            // The slot takes over the reference only on success, so here it is still held and has
            // to be dropped.
            RpUVAnimDictKind.release(anim);
            return false;
        }
    }
    // Which matrices are needed depends on the animations of all the slots, so this waits until
    // the last one is filled.
    return RpMatUVAnim_SyncMatrices(uv);
}

}  // namespace

RwByteStream* RpMatUVAnim_Read(RwByteStream* stream, int32_t, void* material, int32_t offset,
                               int32_t) {
    RpMatUVAnim* uv = extAt(material, offset);
    // Releases what the material held before, since FillSlot expects empty slots.
    RpMatUVAnim_Clear(uv);
    if (readSlots(stream, uv)) return stream;
    // Drops the slots filled before the failure, so a failed read leaves no partial set behind.
    RpMatUVAnim_Clear(uv);
    return nullptr;
}

RwByteStream* RpMatUVAnim_Write(RwByteStream* stream, int32_t, void* material, int32_t offset,
                                int32_t) {
    const RpMatUVAnim* uv = extAt(material, offset);
    const uint32_t mask = slotMask(uv);
    if (!RwChunkHead_Write(stream, RW_CHUNK_STRUCT, bodyLength(mask)) ||
        !RwByteStream_WriteU32(stream, &mask, 1))
        return nullptr;
    for (const RtKeyPlayer* player : uv->players)
        if (player &&
            !RwByteStream_Write(stream, RtUVAnim_Data(player->anim)->name, RT_UV_NAME_BYTES))
            return nullptr;
    return stream;
}

int32_t RpMatUVAnim_StreamSize(const void* material, int32_t offset, int32_t) {
    const uint32_t mask = slotMask(extAt(material, offset));
    return mask ? int32_t(RW_CHUNK_HEADER_BYTES + bodyLength(mask)) : 0;
}
