/*
 * Builds a texture set from a platform-independent dictionary in a stream. The head gives the
 * entry count and form, and readEntries picks the entry reader: fixed 72-byte records for form 0,
 * chunks for the others. Both gather an entry's bitmaps in an Images holder, let buildSurface turn
 * them into a surface, and add a finished texture to the set. A failed entry ends the whole read,
 * and the unfinished set is destroyed.
 */
#include "engine/core/image/portable_texture_set.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/bitmap_chunk.h"
#include "engine/core/image/conversion.h"
#include "engine/core/image/resample.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_stream.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"

namespace {

constexpr uint32_t kPortableSetHeadBytes = 4;
// Name at 0, mask name at 32, image count at 64, and the filter and addressing word at 68.
constexpr uint32_t kRecordBytes = 72;
constexpr uint32_t kRecordNameBytes = 32;

// The bitmaps of one texture, level 0 first; destroyed with the holder.
struct Images {
    RwBitmap* levels[RW_TEX_MAX_STORED_IMAGES] = {};
    // The destructor frees only this many levels, so the count has to keep pace with the array.
    int32_t count = 0;

    Images() = default;
    Images(const Images&) = delete;
    Images& operator=(const Images&) = delete;
    ~Images() {
        for (int32_t i = 0; i < count; ++i)
            if (levels[i]) RwBitmap_Destroy(levels[i]);
    }
};

bool readImages(RwByteStream* stream, int32_t count, Images* images) {
    // The count comes straight from the stream and is checked before it indexes the fixed array; a
    // negative one fails here as well.
    if (count < 1 || count > RW_TEX_MAX_STORED_IMAGES) {
        RwFault_Report(0, RW_ERR_BAD_VALUE, "Texture image count out of range");
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!RwByteStream_FindChunk(stream, RW_CHUNK_BITMAP, nullptr, nullptr)) return false;
        images->levels[i] = RwBitmap_ReadChunk(stream);
        if (!images->levels[i]) return false;
        // Raised after each image, so if the next one fails the holder still frees those already
        // read.
        images->count = i + 1;
    }
    return true;
}

uint32_t creationFlags(const Images& images, uint32_t word) {
    // Several images are the stored mipmap levels. A single image gets automatic mipmaps, unless
    // its filter is 1 or 2, in which case the surface has no mipmap flags.
    if (images.count >= 2) return RW_SURFACE_CREATE_MIPMAP | RW_SURFACE_CREATE_TEXTURE;
    const uint32_t filter = word & RW_TEX_FILTER_MASK;
    if (filter == 1 || filter == 2) return RW_SURFACE_CREATE_TEXTURE;
    return RW_SURFACE_CREATE_MIPMAP | RW_SURFACE_CREATE_AUTO_MIPMAP | RW_SURFACE_CREATE_TEXTURE;
}

RwSurface* createSurface(RwBitmap* image0, uint32_t flags, int32_t* proposedDepth) {
    int32_t width, height, depth;
    uint32_t proposed;
    // Without a proposal from the driver the image's own size and depth are used.
    if (!RwSurface_FindFormat(image0, flags, &width, &height, &depth, &proposed)) {
        width = image0->width;
        height = image0->height;
        depth = image0->depth;
        proposed = 0;
    }
    *proposedDepth = depth;
    return RwSurface_Create(width, height, depth, flags | proposed);
}

// Resampled images are 32-bit, which an 8-bit surface cannot take: such a
// surface is made again true-colour, 8888 or else 1555.
RwSurface* remakeTrueColour(RwSurface* surface, uint32_t flags) {
    // The size is copied out because the surface is destroyed before its successor is made. The
    // caller's old pointer is dead either way, and after null there is nothing left to free.
    const int32_t width = surface->width, height = surface->height;
    RwSurface_Destroy(surface);
    if (RwSurface* wide = RwSurface_Create(width, height, 32, flags | RW_FORMAT_8888)) return wide;
    return RwSurface_Create(width, height, 16, flags | RW_FORMAT_1555);
}

// Image k takes level k's size.
bool resampleImages(Images* images, const RwSurface* surface, int32_t levels) {
    int32_t width = surface->width, height = surface->height;
    // Only as many images as the surface has levels are handled. From 64 by 16 the sizes run 32 by
    // 8, 16 by 4, 8 by 2, 4 by 1, 2 by 1 and 1 by 1, each side stopping at 1.
    for (int32_t k = 0; k < std::min(levels, images->count); ++k) {
        RwBitmap* image = images->levels[k];
        if (image->width != width || image->height != height) {
            RwBitmap* resized = RwBitmap_Resample(image, width, height);
            if (!resized) return false;
            // The old image goes only once its replacement exists, so the holder never keeps a
            // dead pointer.
            RwBitmap_Destroy(image);
            images->levels[k] = resized;
        }
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    return true;
}

bool writeLevels(RwSurface* surface, const Images& images, int32_t levels) {
    const bool explicitLevels = images.count >= 2;
    const uint8_t autoMip = surface->format & RW_SURFACE_FORMAT_AUTO_MIPMAP;
    // With stored levels the automatic-mipmap bit is off while they are written. It is put back
    // after the loop, also when a write fails, and only if it was set before.
    if (explicitLevels) surface->format &= uint8_t(~RW_SURFACE_FORMAT_AUTO_MIPMAP);
    bool written = true;
    for (int32_t k = 0; k < std::min(levels, images.count) && written; ++k) {
        // The lock selects the level that RwSurface_FromBitmap writes to, so each level needs its
        // own lock and unlock.
        if (!RwSurface_Lock(surface, k, RW_SURFACE_LOCK_WRITE)) {
            written = false;
            break;
        }
        written = RwSurface_FromBitmap(surface, images.levels[k]) != nullptr;
        RwSurface_Unlock(surface);
    }
    surface->format |= autoMip;
    return written;
}

// The surface of one texture from its images.
RwSurface* buildSurface(Images* images, uint32_t word) {
    // The flag keeps an image that is already corrected from being corrected twice.
    for (int32_t i = 0; i < images->count; ++i)
        if (!(images->levels[i]->flags & RW_BITMAP_GAMMA_CORRECTED))
            RwBitmap_GammaCorrect(images->levels[i]);
    const uint32_t flags = creationFlags(*images, word);
    RwBitmap* image0 = images->levels[0];
    int32_t proposedDepth = 0;
    RwSurface* surface = createSurface(image0, flags, &proposedDepth);
    if (!surface) return nullptr;
    // Compared before any resampling. The answer still holds after remakeTrueColour, which keeps
    // the width and height.
    const bool resized = surface->width != image0->width || surface->height != image0->height;
    if (resized && proposedDepth == 8) {
        surface = remakeTrueColour(surface, flags);
        if (!surface) return nullptr;
    }
    // Asked only now because the surface may have been replaced above.
    const int32_t levels = RwSurface_GetLevelCount(surface);
    if (levels < 1 || (resized && !resampleImages(images, surface, levels)) ||
        !writeLevels(surface, *images, levels)) {
        RwSurface_Destroy(surface);
        return nullptr;
    }
    return surface;
}

// A zero addressing mode takes the other direction's; both zero wrap.
uint32_t recordFilterAddressing(uint32_t word) {
    // Two 4-bit modes, u in bits 8 to 11 and v in bits 12 to 15. With u = 0 and v = 3 both become
    // 3, giving 0x3300; with both zero the result is 0x1100.
    uint32_t u = (word >> 8) & 0xF, v = (word >> 12) & 0xF;
    if (!u) u = v;
    if (!v) v = u;
    if (!u) u = v = 1;
    return (word & RW_TEX_FILTER_MASK) | u << 8 | v << 12;
}

void copyRecordName(char* out, const uint8_t* field) {
    std::memcpy(out, field, kRecordNameBytes);
    // A name may fill all 32 bytes without a terminator, so the target needs 33.
    out[kRecordNameBytes] = '\0';
}

// Form 0: a 72-byte record, then its images.
bool readRecord(RwByteStream* stream, RwTexSet* set) {
    uint8_t record[kRecordBytes];
    if (!RwByteStream_ReadExact(stream, record, kRecordBytes)) return false;
    char name[kRecordNameBytes + 1], maskName[kRecordNameBytes + 1];
    copyRecordName(name, record);
    copyRecordName(maskName, record + kRecordNameBytes);
    const uint32_t word = RwLE_GetU32(record + 68);
    Images images;
    if (!readImages(stream, RwLE_GetI32(record + 64), &images)) return false;
    RwSurface* surface = buildSurface(&images, word);
    if (!surface) return false;
    RwTex* texture = RwTex_Create(surface);
    if (!texture) {
        // Until a texture has taken the surface, it must be freed here.
        RwSurface_Destroy(surface);
        return false;
    }
    RwTex_SetName(texture, name);
    RwTex_SetMaskName(texture, maskName);
    texture->filterAddressing = recordFilterAddressing(word);
    // The texture joins the set as the last step, so the set never holds a half-built one.
    RwTexSet_AddTex(set, texture);
    return true;
}

// Other forms: the images, then a texture chunk with the word, names and extensions.
bool readTextureEntry(RwByteStream* stream) {
    uint8_t countBytes[4];
    if (!RwByteStream_ReadExact(stream, countBytes, sizeof countBytes)) return false;
    Images images;
    if (!readImages(stream, RwLE_GetI32(countBytes), &images)) return false;
    uint32_t word;
    char name[RW_TEX_CHUNK_NAME_BYTES], maskName[RW_TEX_CHUNK_NAME_BYTES];
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_TEXTURE, nullptr, nullptr) ||
        !RwTex_ReadChunkHead(stream, &word, name, maskName))
        return false;
    // Created without a surface, which is attached further down; the extensions are read after
    // that, onto a texture that already has its image.
    RwTex* texture = RwTex_Create(nullptr);
    if (!texture) return false;
    RwTex_SetName(texture, name);
    RwTex_SetMaskName(texture, maskName);
    // Unlike in form 0, the addressing modes are taken as stored, with no substitute for zero.
    texture->filterAddressing = word & 0xFFFF;
    RwSurface* surface = buildSurface(&images, word);
    if (!surface || !RwTex_AttachSurface(texture, surface)) {
        // A surface that was not attached still belongs to this function and is freed apart from
        // the texture. After a successful attach, releasing the texture is enough.
        if (surface) RwSurface_Destroy(surface);
        RwTex_Release(texture);
        return false;
    }
    if (!RwExtensionTable_ReadChunk(RwTex_ExtensionTable(), stream, texture)) {
        RwTex_Release(texture);
        return false;
    }
    RwTexSet_AddTex(RwTexSet_GetCurrent(), texture);
    return true;
}

bool readEntries(RwByteStream* stream, RwTexSet* set, uint32_t count, uint32_t form) {
    if (form == 0) {
        for (uint32_t i = 0; i < count; ++i)
            if (!readRecord(stream, set)) return false;
        return true;
    }
    // Texture chunks add to the current set, so the new set is current meanwhile.
    RwTexSet* previous = RwTexSet_GetCurrent();
    RwTexSet_MakeCurrent(set);
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) ok = readTextureEntry(stream);
    // Restored after a failed entry too, so the caller can destroy the new set without leaving it
    // current.
    RwTexSet_MakeCurrent(previous);
    return ok;
}

}  // namespace

RwTexSet* RwTexSet_ReadPlatformIndependent(RwByteStream* stream) {
    uint8_t head[kPortableSetHeadBytes];
    if (!RwByteStream_ReadExact(stream, head, kPortableSetHeadBytes)) return nullptr;
    RwTexSet* set = RwTexSet_Create();
    if (!set) return nullptr;
    if (!readEntries(stream, set, RwLE_GetU16(head), RwLE_GetU16(head + 2))) {
        RwTexSet_Destroy(set);
        return nullptr;
    }
    return set;
}
