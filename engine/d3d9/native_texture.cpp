/*
 * Writes a texture to a stream in the form the device holds it, and builds one back from such a
 * stream. Writing first sums the size, because the struct header with its length goes out ahead of
 * the data: names and filter word, raster head, palette, then each face's levels with a byte count
 * before each. Reading takes the same order, but checks the head against the struct length before
 * a raster is created. Both directions walk the pixels through forEachLevel, whose lock makes the
 * raster's stride, height and pixels describe the current level. The raster extension's mipGen
 * decides how many levels are stored and how their bytes are counted.
 */
#include "engine/d3d9/native_texture.h"

#include <algorithm>
#include <cstring>

#include "engine/core/chunk.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/d3d9/surface_format.h"

using namespace d3d9;

namespace {

// Two 4-byte words and two 32-byte names: 4 + 4 + 32 + 32 = 72.
constexpr uint32_t kNamePartBytes = 72;  // platform, word, name, mask name
constexpr uint32_t kRasterHeadBytes = 16;
// Counts the struct chunk's own header too, so it suits the size reported for the body, while the
// length stored in that header leaves it out.
constexpr uint32_t kBodyHeadBytes = RW_CHUNK_HEADER_BYTES + kNamePartBytes + kRasterHeadBytes;
constexpr uint32_t kNameBytes = 32;
constexpr uint32_t kWritePiece = 1024;
constexpr uint32_t kCubeFaces = 6;

// Combined in the last byte of the raster head: a compressed cube texture with alpha stores 1 + 2
// + 8 = 11.
enum : uint8_t {
    kFlagAlpha = 1,
    kFlagCube = 2,
    kFlagDeviceMips = 4,
    kFlagCompressed = 8,
};

// The stored raster header.
struct NativeHead {
    // Only the low 16 bits are written and taken back, as the texture's filter and addressing
    // modes.
    uint32_t word;
    char name[kNameBytes];
    char maskName[kNameBytes];
    uint32_t format;  // engine format word
    D3DFORMAT deviceFormat;
    uint16_t width;
    uint16_t height;
    uint8_t depth;
    // Counts for reading only when the format has the mipmap bit and the device does not make the
    // levels itself; see headLevels.
    uint8_t levels;
    uint8_t type;
    uint8_t flags;
};

// Takes the full format word, so callers holding a raster shift its format byte up by 8 first.
// PAL4 is tested first and wins if both bits are set; 0 means no palette is stored.
uint32_t paletteBytes(uint32_t format) {
    if (format & RW_FORMAT_PAL4) return 128;
    return format & RW_FORMAT_PAL8 ? 1024 : 0;
}

// The high four bits of mipGen mark block compression and the low four mark levels made by the
// device; createDirect fills both halves.
bool isCompressed(const RwSurface* raster) { return RwDxSurface_Ext(raster)->mipGen & 0xF0; }
bool deviceMakesLevels(const RwSurface* raster) { return RwDxSurface_Ext(raster)->mipGen & 0x0F; }
uint32_t faceCount(const RwSurface* raster) { return RwDxSurface_IsCube(raster) ? kCubeFaces : 1; }

// Bytes of the locked level as stored: its rows, or its rows of 4x4 blocks.
uint32_t lockedBytes(const RwSurface* raster) {
    // Valid only while a level is locked, since stride and height are then that level's own. For
    // compressed data the stride covers a row of blocks: a level 64 high has 16 such rows, and one
    // 2 high still has one.
    const uint32_t pitch = uint32_t(raster->stride);
    if (!isCompressed(raster)) return pitch * uint32_t(raster->height);
    return raster->height < 4 ? pitch : pitch * uint32_t(raster->height / 4);
}

// When the device makes the smaller levels, only the top one is stored. Otherwise the count is at
// least 1, so the top level is written even if the device reports none.
uint32_t storedLevels(RwSurface* raster) {
    return deviceMakesLevels(raster) ? 1 : uint32_t(std::max(RwSurface_GetLevelCount(raster), 1));
}

// Calls visit(level) with each stored level locked in `mode`, face by face;
// false when a lock or a visit fails.
template <typename Visit>
bool forEachLevel(RwSurface* raster, uint32_t levels, int32_t mode, Visit visit) {
    bool ok = true;
    for (uint32_t face = 0; face < faceCount(raster) && ok; ++face) {
        // The face is chosen before the lock, so the lock reaches that face's level. A cube with 3
        // levels gives 18 visits; a flat texture uses face 0 alone.
        RwDxSurface_SetCubeFace(raster, face);
        for (uint32_t level = 0; level < levels && ok; ++level) {
            if (!RwSurface_Lock(raster, int32_t(level), mode)) {
                ok = false;
                break;
            }
            // The unlock follows whatever the visit returns, so a failed read or write does not
            // leave the level locked.
            ok = visit();
            RwSurface_Unlock(raster);
        }
    }
    // Face 0 is selected again on failure too, so later users of the raster do not inherit the
    // last face visited.
    RwDxSurface_SetCubeFace(raster, 0);
    return ok;
}

uint8_t rasterFlags(const RwSurface* raster) {
    const RwDxSurfaceExt* ext = RwDxSurface_Ext(raster);
    return uint8_t((ext->alpha ? kFlagAlpha : 0) | (RwDxSurface_IsCube(raster) ? kFlagCube : 0) |
                   (deviceMakesLevels(raster) ? kFlagDeviceMips : 0) |
                   (isCompressed(raster) ? kFlagCompressed : 0));
}

// ---- writing

bool writeNamePart(RwByteStream* stream, const RwTex* texture, uint32_t size) {
    uint8_t part[kNamePartBytes] = {};
    RwLE_PutU32(part, RW_DX_NATIVE_PLATFORM);
    // Bits above the low 16 are dropped here. The names are copied as whole 32-byte fields, so
    // they need no length of their own.
    RwLE_PutU32(part + 4, texture->filterAddressing & 0xFFFF);
    std::memcpy(part + 8, texture->name, kNameBytes);
    std::memcpy(part + 8 + kNameBytes, texture->maskName, kNameBytes);
    return RwChunkHead_Write(stream, RW_CHUNK_STRUCT, size - RW_CHUNK_HEADER_BYTES) &&
           RwByteStream_Write(stream, part, kNamePartBytes);
}

bool writeRasterHead(RwByteStream* stream, RwSurface* raster) {
    uint8_t head[kRasterHeadBytes];
    // The raster keeps the format as one byte, bits 8 to 15 of the engine's format word; the shift
    // restores the word that the reader compares in matches.
    RwLE_PutU32(head, uint32_t(raster->format) << 8);
    RwLE_PutU32(head + 4, RwDxSurface_Ext(raster)->format);
    RwLE_PutU16(head + 8, uint16_t(raster->width));
    RwLE_PutU16(head + 10, uint16_t(raster->height));
    head[12] = uint8_t(raster->depth);
    head[13] = uint8_t(std::max(RwSurface_GetLevelCount(raster), 1));
    head[14] = raster->type;
    head[15] = rasterFlags(raster);
    return RwByteStream_Write(stream, head, kRasterHeadBytes) != nullptr;
}

bool writePalette(RwByteStream* stream, RwSurface* raster) {
    // Must agree with the palette bytes counted in RwDxNativeTex_GetSize, or the length already
    // written would be wrong.
    const uint32_t bytes = paletteBytes(uint32_t(raster->format) << 8);
    if (!bytes) return true;
    const uint8_t* palette = RwSurface_LockPalette(raster, RW_SURFACE_LOCK_READ);
    if (!palette) return false;
    const bool written = RwByteStream_Write(stream, palette, bytes) != nullptr;
    RwSurface_UnlockPalette(raster);
    return written;
}

bool writeLockedLevel(RwByteStream* stream, const RwSurface* raster) {
    const uint32_t bytes = lockedBytes(raster);
    uint8_t count[4];
    RwLE_PutU32(count, bytes);
    if (!RwByteStream_Write(stream, count, 4)) return false;
    // The last piece is cut to what is left: 2500 bytes go out as 1024, 1024 and 452.
    for (uint32_t done = 0; done < bytes; done += kWritePiece)
        if (!RwByteStream_Write(stream, raster->pixels + done, std::min(kWritePiece, bytes - done)))
            return false;
    return true;
}

// ---- reading

// The next struct chunk, refused without a fault when its version is not ours.
bool findStruct(RwByteStream* stream, uint32_t* length) {
    uint32_t type, version;
    if (!RwChunkHead_ReadRaw(stream, &type, length, &version, nullptr)) return false;
    // Each pass skips the body of the chunk whose header was just read, using the length that
    // header gave. A failed skip or header read ends the search, so a stream with no struct chunk
    // cannot loop forever.
    while (type != RW_CHUNK_STRUCT)
        if (!RwByteStream_Skip(stream, *length) ||
            !RwChunkHead_ReadRaw(stream, &type, length, &version, nullptr))
            return false;
    return RwChunkHead_IsVersionReadable(version);
}

void copyName(char* out, const uint8_t* field) {
    std::memcpy(out, field, kNameBytes);
    // A damaged field may hold 32 characters without a terminator, so the last byte is forced to
    // zero and a name keeps at most 31 characters.
    out[kNameBytes - 1] = '\0';
}

bool readHead(RwByteStream* stream, NativeHead* head) {
    uint8_t bytes[kNamePartBytes + kRasterHeadBytes];
    if (!RwByteStream_ReadExact(stream, bytes, sizeof bytes)) return false;
    // The rest of the layout has meaning only for this platform's number, so it is checked before
    // any field is used.
    if (RwLE_GetU32(bytes) != RW_DX_NATIVE_PLATFORM) return false;
    head->word = RwLE_GetU32(bytes + 4);
    copyName(head->name, bytes + 8);
    copyName(head->maskName, bytes + 8 + kNameBytes);
    const uint8_t* raster = bytes + kNamePartBytes;
    head->format = RwLE_GetU32(raster);
    head->deviceFormat = RwLE_GetU32(raster + 4);
    head->width = RwLE_GetU16(raster + 8);
    head->height = RwLE_GetU16(raster + 10);
    head->depth = raster[12];
    head->levels = raster[13];
    head->type = raster[14];
    head->flags = raster[15];
    return true;
}

// The reader's match for storedLevels: one level when the device makes the others, or when the
// format has no mipmap bit whatever the level byte says.
uint32_t headLevels(const NativeHead& head) {
    if (head.flags & kFlagDeviceMips) return 1;
    return head.format & RW_FORMAT_MIPMAP ? head.levels : 1;
}

// Every face and level stores at least its byte count: more levels or faces
// than the chunk can hold mean a damaged chunk.
bool countsFit(const NativeHead& head, uint32_t structLength) {
    // A cube with 5 levels and no palette needs at least 72 + 16 + 6 * 5 * 4 = 208 bytes.
    const uint64_t faces = head.flags & kFlagCube ? kCubeFaces : 1;
    const uint64_t needed = kNamePartBytes + kRasterHeadBytes + paletteBytes(head.format) +
                            faces * std::max<uint32_t>(headLevels(head), 1) * 4;
    return head.width && head.height && needed <= structLength;
}

// What the file must still hold before a raster of the stored size is made:
// its top level of every face at the smallest size any format stores (a
// 4x4 block in 8 bytes).
bool pixelsFit(RwByteStream* stream, const NativeHead& head, uint32_t structLength) {
    // Starting from a 64-bit face count keeps the product from wrapping: six faces of 65535 by
    // 65535 exceed 32 bits. A flat 64 by 64 texture gives 16 * 16 * 8 = 2048 bytes.
    const uint64_t faces = head.flags & kFlagCube ? kCubeFaces : 1;
    const uint64_t least = faces * ((head.width + 3u) / 4u) * ((head.height + 3u) / 4u) * 8u;
    return least <= structLength &&
           RwByteStream_Holds(stream, least, 1, "Native texture larger than its chunk");
}

RwSurface* failRaster(RwSurface* raster) {
    RwSurface_Destroy(raster);
    return nullptr;
}

// Compressed and cube textures: a raster record and a device texture of the
// stored format made here.
RwSurface* createDirect(const NativeHead& head) {
    const bool cube = head.flags & kFlagCube;
    const bool compressed = head.flags & kFlagCompressed;
    if (compressed && !RwDxSurface_CanTexture(head.deviceFormat)) return nullptr;
    // A cube's faces are square: the device makes them as wide as they are
    // high, and a level is read at the raster's height.
    if (cube && head.width != head.height) return nullptr;
    // Levels are read in blocks only when flagged so: the flag and the
    // device's format must agree.
    if (compressed != RwDxSurface_IsDxtFormat(head.deviceFormat)) return nullptr;
    // The raster is made without storage because the device texture is created below and attached
    // through the extension.
    RwSurface* raster = RwSurface_Create(head.width, head.height, head.depth,
                                         head.type | RW_SURFACE_DONT_ALLOCATE | head.format);
    if (!raster) return nullptr;
    const uint32_t levels = head.format & RW_FORMAT_MIPMAP ? head.levels : 1;
    if (cube && levels > 1 && !RwDxSurface_CanMipCube()) return failRaster(raster);
    // Both bits of 0x9000 must be set to ask for levels made by the device; if the device cannot
    // do so for this format, the texture is made without them and matches decides whether the
    // stored data still suits it.
    const bool wantsAutoMip = (head.format & 0x9000) == 0x9000;
    const bool autoMip = wantsAutoMip && (cube ? RwDxSurface_CanAutoMipCube(head.deviceFormat)
                                               : RwDxSurface_CanAutoMip(head.deviceFormat));
    const uint32_t usage = autoMip ? D3DUSAGE_AUTOGENMIPMAP : 0;
    RwDxSurfaceExt* ext = RwDxSurface_Ext(raster);
    HRESULT result;
    if (cube) {
        IDirect3DCubeTexture9* texture = nullptr;
        result = RwDx.device->CreateCubeTexture(head.width, levels, usage, head.deviceFormat,
                                                D3DPOOL_MANAGED, &texture, nullptr);
        ext->object = texture;
    } else {
        IDirect3DTexture9* texture = nullptr;
        result = RwDx.device->CreateTexture(head.width, head.height, levels, usage,
                                            head.deviceFormat, D3DPOOL_MANAGED, &texture, nullptr);
        ext->object = texture;
    }
    if (FAILED(result)) return failRaster(raster);
    // Cleared only once the device texture exists; from here the raster stands for real storage,
    // and the extension is filled so that locking and byte counts follow the stored format.
    raster->flags &= uint8_t(~RW_SURFACE_DONT_ALLOCATE);
    ext->format = head.deviceFormat;
    ext->alpha = head.flags & kFlagAlpha ? 1 : 0;
    ext->cube = cube ? 1 : 0;
    ext->mipGen = uint8_t((compressed ? 0x10 : 0) | (autoMip ? 1 : 0));
    return raster;
}

// Picks one of three ways: flagged compressed or cube data goes to createDirect, a format word
// that names pixels or a palette goes through normal creation, and anything else is created from
// the device format, keeping only the 0x9000 bits of the word.
RwSurface* createRaster(const NativeHead& head) {
    if (head.flags & (kFlagCompressed | kFlagCube)) return createDirect(head);
    if (head.format & (RW_FORMAT_PIXEL_MASK | RW_FORMAT_PAL8 | RW_FORMAT_PAL4))
        return RwSurface_Create(head.width, head.height, head.depth, head.type | head.format);
    return RwDxSurface_CreateWithFormat(head.width, head.height, head.deviceFormat,
                                        head.type | (head.format & 0x9000));
}

// Pixels are copied raw, without conversion, so the created raster must have exactly the stored
// format and size. A file that relies on device-made levels holds just the top one, so a raster
// that cannot make the rest is refused.
bool matches(RwSurface* raster, const NativeHead& head) {
    if ((head.flags & kFlagDeviceMips) && !deviceMakesLevels(raster)) return false;
    return uint32_t(raster->format) << 8 == head.format &&
           RwDxSurface_Ext(raster)->format == head.deviceFormat && raster->width == head.width &&
           raster->height == head.height;
}

bool readPalette(RwByteStream* stream, RwSurface* raster, uint32_t bytes) {
    if (!bytes) return true;
    uint8_t* palette = RwSurface_LockPalette(raster, RW_SURFACE_LOCK_WRITE);
    if (!palette) return false;
    const bool read = RwByteStream_ReadExact(stream, palette, bytes) != nullptr;
    RwSurface_UnlockPalette(raster);
    return read;
}

// A level's byte count must be the locked level's own size: anything else is a
// damaged chunk that would write past the level.
bool readLockedLevel(RwByteStream* stream, const RwSurface* raster) {
    uint32_t count = 0;
    // The count includes the device's pitch: a plain level 64 rows high with a pitch of 256 must
    // store 16384. A device with another pitch refuses the data instead of skewing its rows.
    return RwByteStream_ReadU32(stream, &count, 1) && count == lockedBytes(raster) &&
           RwByteStream_ReadExact(stream, raster->pixels, count);
}

bool readLevels(RwByteStream* stream, RwSurface* raster, const NativeHead& head) {
    // The bit is off while the stored levels are locked and filled, then set again only if it was
    // set before, on failure as well.
    const uint8_t autoMip = raster->format & RW_SURFACE_FORMAT_AUTO_MIPMAP;
    raster->format &= uint8_t(~RW_SURFACE_FORMAT_AUTO_MIPMAP);
    const bool read = forEachLevel(raster, headLevels(head), RW_SURFACE_LOCK_WRITE,
                                   [&] { return readLockedLevel(stream, raster); });
    raster->format |= autoMip;
    return read;
}

// The struct chunk ends where its length says; reading past it is a damaged chunk.
bool skipRest(RwByteStream* stream, uint32_t start, uint32_t structLength) {
    // Consumed bytes are measured from the start of the struct body. Testing used first keeps the
    // unsigned subtraction from wrapping.
    const uint32_t used = RwByteStream_Consumed(stream) - start;
    return used <= structLength && RwByteStream_Skip(stream, structLength - used);
}

}  // namespace

int RwDxNativeTex_GetSize(void* size, void* object, int32_t) {
    auto* texture = static_cast<RwTex*>(object);
    uint32_t& out = *static_cast<uint32_t*>(size);
    RwSurface* raster = texture->surface;
    // Without a raster the body is just the struct header and the name part, which is also where
    // RwDxNativeTex_Write stops.
    if (!raster) {
        out = RW_CHUNK_HEADER_BYTES + kNamePartBytes;
        return 1;
    }
    uint32_t total = kBodyHeadBytes + paletteBytes(uint32_t(raster->format) << 8);
    // Sizes come from locking each stored level, as the pitch is known only then; the extra 4 is
    // the byte count in front of the level.
    forEachLevel(raster, storedLevels(raster), RW_SURFACE_LOCK_READ, [&] {
        total += 4 + lockedBytes(raster);
        return true;
    });
    out = total;
    return 1;
}

int RwDxNativeTex_Write(void* streamArg, void* object, int32_t) {
    auto* stream = static_cast<RwByteStream*>(streamArg);
    auto* texture = static_cast<RwTex*>(object);
    uint32_t size = 0;
    RwDxNativeTex_GetSize(&size, texture, 0);
    if (!writeNamePart(stream, texture, size)) return 0;
    RwSurface* raster = texture->surface;
    if (!raster) return 1;
    // The order is the file layout that RwDxNativeTex_Read expects, and the first failed step
    // stops the rest.
    return writeRasterHead(stream, raster) && writePalette(stream, raster) &&
           forEachLevel(raster, storedLevels(raster), RW_SURFACE_LOCK_READ,
                        [&] { return writeLockedLevel(stream, raster); });
}

int RwDxNativeTex_Read(void* streamArg, void* out, int32_t length) {
    auto* stream = static_cast<RwByteStream*>(streamArg);
    uint32_t structLength = 0;
    NativeHead head;
    if (!findStruct(stream, &structLength)) return 0;
    const uint32_t start = RwByteStream_Consumed(stream);
    // The sum is made in 64 bits so a huge stored length cannot wrap and pass. The type is tested
    // before createRaster because it is combined with the creation flags there.
    if (uint64_t(structLength) + RW_CHUNK_HEADER_BYTES > uint32_t(length) ||
        structLength < kNamePartBytes + kRasterHeadBytes || !readHead(stream, &head) ||
        !countsFit(head, structLength) || head.type != RW_SURFACE_TEXTURE ||
        !pixelsFit(stream, head, structLength))
        return 0;
    RwSurface* raster = createRaster(head);
    if (!raster) return 0;
    if (!matches(raster, head) || !readPalette(stream, raster, paletteBytes(head.format)) ||
        !readLevels(stream, raster, head) || !skipRest(stream, start, structLength)) {
        // Until a texture takes the raster, this function owns it and must destroy it on each
        // failure; out is written only on success.
        RwSurface_Destroy(raster);
        return 0;
    }
    RwTex* texture = RwTex_Create(raster);
    if (!texture) {
        RwSurface_Destroy(raster);
        return 0;
    }
    texture->filterAddressing = head.word & 0xFFFF;
    RwTex_SetName(texture, head.name);
    RwTex_SetMaskName(texture, head.maskName);
    *static_cast<RwTex**>(out) = texture;
    return 1;
}
