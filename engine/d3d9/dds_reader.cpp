/*
 * Reads a DDS image from a stream into a texture raster. The header is reduced to one Direct3D
 * format, and that format and the size then choose between two paths. If the device takes both,
 * the file's bytes go straight into the locked levels, with mipmaps and cube faces. Otherwise the
 * top level of a flat texture is decoded into a bitmap and converted to another format. The stream
 * is read strictly forward, as header, palette for P8, then levels, so unwanted data has to be
 * consumed by its exact size.
 */
#include "engine/d3d9/dds_reader.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/image/bitmap.h"
#include "engine/core/image/conversion.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/d3d9/dds_decode.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/surface_bitmap.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/d3d9/surface_format.h"
#include "platform/d3d9/format_info.h"

using namespace d3d9;

namespace {

constexpr uint32_t kMagic = 0x20534444;  // "DDS "
constexpr uint32_t kDdsHeaderBytes = 124;
// 256 entries of 4 bytes.
constexpr uint32_t kPaletteBytes = 1024;
constexpr uint32_t kLevelHint = uint32_t(RW_HINT_TEMPORARY) | 0x40C;

enum : uint32_t {
    DDSD_CAPS = 0x1,
    DDSD_HEIGHT = 0x2,
    DDSD_WIDTH = 0x4,
    DDSD_PIXELFORMAT = 0x1000,
    DDSD_MIPMAPCOUNT = 0x20000,
    DDPF_ALPHAPIXELS = 0x1,
    DDPF_FOURCC = 0x4,
    DDPF_RGB = 0x40,
    DDSCAPS_COMPLEX = 0x8,
    // The cube-map bit 0x200 together with the six face bits 0x400 to 0x8000.
    DDSCAPS2_CUBEMAP_FACES = 0xFE00,
    // The bit of face 0; shifting it left by the face number gives the others, up to 0x8000 for
    // face 5.
    DDSCAPS2_POSITIVEX = 0x400,
};

// Selected header values, not the file's layout. The green mask is left out, as the format choice
// does not look at it.
struct DdsHeader {
    uint32_t flags;
    uint32_t height;
    uint32_t width;
    uint32_t mipMapCount;
    uint32_t pixelFlags;
    uint32_t fourCC;
    uint32_t bitCount;
    uint32_t redMask;
    uint32_t blueMask;
    uint32_t alphaMask;
    uint32_t caps;
    uint32_t caps2;
};

bool readHeader(RwByteStream* stream, DdsHeader* h) {
    uint8_t bytes[4 + kDdsHeaderBytes];
    if (!RwByteStream_ReadExact(stream, bytes, sizeof bytes) || RwLE_GetU32(bytes) != kMagic)
        return false;
    // Past the magic, so the offsets below count from the start of the 124-byte header, whose
    // pixel-format block begins at 72.
    const uint8_t* p = bytes + 4;
    *h = {RwLE_GetU32(p + 4),  RwLE_GetU32(p + 8),   RwLE_GetU32(p + 12),  RwLE_GetU32(p + 24),
          RwLE_GetU32(p + 76), RwLE_GetU32(p + 80),  RwLE_GetU32(p + 84),  RwLE_GetU32(p + 88),
          RwLE_GetU32(p + 96), RwLE_GetU32(p + 100), RwLE_GetU32(p + 104), RwLE_GetU32(p + 108)};
    const uint32_t known = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    // One of the four flags is enough, but a zero width or height is refused, so later code can
    // rely on both being at least 1.
    return (h->flags & known) && h->width && h->height;
}

bool isCube(const DdsHeader& h) {
    return (h.caps & DDSCAPS_COMPLEX) && (h.caps2 & DDSCAPS2_CUBEMAP_FACES);
}
bool isFourCC(const DdsHeader& h) { return h.pixelFlags & DDPF_FOURCC; }
bool hasMips(const DdsHeader& h) { return h.flags & DDSD_MIPMAPCOUNT; }
// A mipmap flag with a count of 0 still means one level. This also keeps 0 away from
// CreateTexture, where it would ask for a full chain.
uint32_t fileLevels(const DdsHeader& h) { return hasMips(h) ? std::max(h.mipMapCount, 1u) : 1; }

// The Direct3D format of the pixel-format block; 0 when there is none.
D3DFORMAT chooseFormat(const DdsHeader& h, bool cube) {
    // The code itself is the format number: Direct3D defines the DXT formats by their four
    // characters. A code of 0 equals D3DFMT_UNKNOWN, which RwSurface_ReadDds refuses.
    if (isFourCC(h)) return h.fourCC;
    if (h.pixelFlags & DDPF_RGB) {
        // A pixel size of 24 bits decides before the alpha flag and the masks are looked at.
        if (h.bitCount == 24) return D3DFMT_R8G8B8;
        if (!(h.pixelFlags & DDPF_ALPHAPIXELS)) {
            if (h.redMask == 0xFF0000) return D3DFMT_X8R8G8B8;
            // The red mask is enough to tell the layouts apart: 0xF800 covers bits 11 to 15, the
            // red of a 5-6-5 pixel.
            if (h.redMask == 0xF800) return D3DFMT_R5G6B5;
            if (h.redMask == 0xE0 && !cube) return D3DFMT_R3G3B2;
            return D3DFMT_UNKNOWN;
        }
        if (h.redMask == 0xFF0000) return D3DFMT_A8R8G8B8;
        if (h.redMask == 0x7C00) return D3DFMT_A1R5G5B5;
        if (h.redMask == 0xF00) return D3DFMT_A4R4G4B4;
        if (cube) return D3DFMT_UNKNOWN;
        if (h.redMask == 0x3FF) return D3DFMT_A2R10G10B10;
        if (h.blueMask == 0x3FF) return D3DFMT_A2B10G10R10;
        if (h.redMask == 0xE0) return D3DFMT_A8R3G3B2;
        return D3DFMT_UNKNOWN;
    }
    if (cube) return D3DFMT_UNKNOWN;
    if (h.bitCount == 16) {
        if (h.redMask == 0xFFFF) return D3DFMT_L16;
        if (h.redMask == 0xFF && h.alphaMask == 0xFF00) return D3DFMT_A8L8;
    } else if (h.bitCount == 8) {
        if (h.redMask == 0xFF) return D3DFMT_L8;
        if (h.alphaMask == 0xFF) return D3DFMT_A8;
        if (h.redMask == 0xF && h.alphaMask == 0xF0) return D3DFMT_A4L4;
        // Eight bits without a red, blue or alpha mask are taken as palette indices.
        if (!h.redMask && !h.alphaMask && !h.blueMask) return D3DFMT_P8;
    }
    return D3DFMT_UNKNOWN;
}

// How one level of the file is laid out: rows of pixels or of 4x4 blocks.
struct LevelLayout {
    uint32_t rowBytes;
    uint32_t rows;
    // Multiplied in 64 bits, since rowBytes times rows can exceed 32 bits; callers compare the
    // result with UINT32_MAX before narrowing it.
    uint64_t bytes() const { return uint64_t(rowBytes) * rows; }
};

// Halves the sides per level, down to 1; the level is capped at 31 because a 32-bit shift by 32 or
// more is undefined. A 10x6 DXT1 image has 3 blocks across, so 24 bytes per row and 2 rows; its
// level 1, 5x3, has 16 bytes and 1 row.
LevelLayout levelLayout(const DdsHeader& h, D3DFORMAT format, uint32_t level) {
    const uint32_t width = std::max(1u, h.width >> std::min(level, 31u));
    const uint32_t height = std::max(1u, h.height >> std::min(level, 31u));
    if (RwDxSurface_IsDxtFormat(format))
        return {(width + 3) / 4 * RwDxDds_BlockBytes(format), (height + 3) / 4};
    return {width * RwDxDds_PixelBytes(format), height};
}

// ---- direct path

RwSurface* fail(RwSurface* raster) {
    if (raster) RwSurface_Destroy(raster);
    return nullptr;
}

uint32_t mipFlag(const DdsHeader& h) { return hasMips(h) ? uint32_t(RW_FORMAT_MIPMAP) : 0u; }

// A raster record of the file's size whose device texture is made here.
RwSurface* createRecord(const DdsHeader& h) {
    // RW_SURFACE_DONT_ALLOCATE leaves the texture to createDeviceTexture, which clears the flag
    // once the texture exists.
    return RwSurface_Create(int32_t(h.width), int32_t(h.height), 0,
                            uint32_t(RW_SURFACE_TEXTURE) | RW_SURFACE_DONT_ALLOCATE | mipFlag(h));
}

RwSurface* createDeviceTexture(const DdsHeader& h, D3DFORMAT format, bool cube) {
    RwSurface* raster = createRecord(h);
    if (!raster) return nullptr;
    const uint32_t chain = Mip_FullChainLevels(h.width, cube ? h.width : h.height);
    const bool mipmapped = hasMips(h) && (!cube || RwDxSurface_CanMipCube());
    // Limited to the chain the size allows: an 8x8 file that claims 10 levels gets 4, and
    // readFaces skips the other 6.
    const uint32_t levels = mipmapped ? std::min(fileLevels(h), chain) : 1;
    RwDxSurfaceExt* ext = RwDxSurface_Ext(raster);
    HRESULT result;
    if (cube) {
        IDirect3DCubeTexture9* texture = nullptr;
        result = RwDx.device->CreateCubeTexture(h.width, levels, 0, format, D3DPOOL_MANAGED,
                                                &texture, nullptr);
        ext->object = texture;
    } else {
        IDirect3DTexture9* texture = nullptr;
        result = RwDx.device->CreateTexture(h.width, h.height, levels, 0, format, D3DPOOL_MANAGED,
                                            &texture, nullptr);
        ext->object = texture;
    }
    // The raster record exists already, so a refused texture has to take it down too.
    if (FAILED(result)) return fail(raster);
    raster->flags &= uint8_t(~RW_SURFACE_DONT_ALLOCATE);
    // The format byte holds the engine's format flags without their low 8 bits, hence the shift
    // here and in describeRaster.
    raster->format = uint8_t(mipFlag(h) >> 8);
    ext->format = format;
    ext->cube = cube ? 1 : 0;
    ext->mipGen = RwDxSurface_IsDxtFormat(format) ? 0x10 : 0;
    return raster;
}

bool readDdsPalette(RwByteStream* stream, RwSurface* raster) {
    uint8_t* palette = RwSurface_LockPalette(raster, RW_SURFACE_LOCK_WRITE);
    if (!palette) return false;
    // The result is kept until after the unlock, so a short read does not leave the palette
    // locked.
    const bool read = RwByteStream_ReadExact(stream, palette, kPaletteBytes) != nullptr;
    RwSurface_UnlockPalette(raster);
    return read;
}

// DXT1 blocks in three-colour mode that use the transparent index.
bool hasTransparentBlock(const RwSurface* raster, const LevelLayout& layout) {
    // Reads through raster->pixels, so the level must still be locked.
    for (uint32_t row = 0; row < layout.rows; ++row) {
        const uint8_t* block = raster->pixels + size_t(row) * size_t(raster->stride);
        for (uint32_t b = 0; b < layout.rowBytes / 8; ++b, block += 8) {
            // First colour above the second means four-colour mode, where index 3 is an ordinary
            // colour.
            if (RwLE_GetU16(block) > RwLE_GetU16(block + 2)) continue;
            const uint32_t indices = RwLE_GetU32(block + 4);
            for (uint32_t i = 0; i < 16; ++i)
                if (((indices >> (2 * i)) & 3) == 3) return true;
        }
    }
    return false;
}

// The file's rows into the locked level, row by row so that a device pitch
// other than the file's row size still lines up.
bool readDdsLockedLevel(RwByteStream* stream, const RwSurface* raster, const LevelLayout& layout) {
    const uint32_t pitch = uint32_t(raster->stride);
    // With a file row of 30 bytes and a pitch of 32, 30 bytes are read and the 2 bytes of padding
    // stay untouched. With a pitch below the row size, the surplus of the file's row is skipped.
    const uint32_t kept = std::min(pitch, layout.rowBytes);
    for (uint32_t row = 0; row < layout.rows; ++row) {
        uint8_t* out = raster->pixels + size_t(row) * pitch;
        if (!RwByteStream_ReadExact(stream, out, kept) ||
            !RwByteStream_Skip(stream, layout.rowBytes - kept))
            return false;
    }
    return true;
}

bool skipLevel(RwByteStream* stream, const LevelLayout& layout) {
    // The skip takes a 32-bit length, so a larger level is refused instead of being cut short by
    // the cast.
    return layout.bytes() <= UINT32_MAX && RwByteStream_Skip(stream, uint32_t(layout.bytes()));
}

// Every face the file has, each of its levels; levels the raster lacks are skipped.
bool readFaces(RwByteStream* stream, RwSurface* raster, const DdsHeader& h, D3DFORMAT format,
               bool cube, bool* transparent) {
    const int32_t rasterLevels = RwSurface_GetLevelCount(raster);
    for (uint32_t face = 0; face < (cube ? 6u : 1u); ++face) {
        // A face without its bit is taken to have no data in the stream, so nothing is skipped for
        // it.
        if (cube && !(h.caps2 & (DDSCAPS2_POSITIVEX << face))) continue;
        RwDxSurface_SetCubeFace(raster, face);
        for (uint32_t level = 0; level < fileLevels(h); ++level) {
            const LevelLayout layout = levelLayout(h, format, level);
            // These bytes must be consumed although they are not kept, or the next face would
            // start in the middle of this one.
            if (int32_t(level) >= rasterLevels) {
                if (!skipLevel(stream, layout)) return false;
                continue;
            }
            if (!RwSurface_Lock(raster, int32_t(level), RW_SURFACE_LOCK_WRITE)) return false;
            bool read = readDdsLockedLevel(stream, raster, layout);
            // Has to run before the unlock, while raster->pixels still points at this level.
            if (read && format == D3DFMT_DXT1) *transparent |= hasTransparentBlock(raster, layout);
            RwSurface_Unlock(raster);
            if (!read) return false;
        }
    }
    // Leaves face 0 selected. The failing returns above do not need this, because readDirect
    // destroys the raster.
    RwDxSurface_SetCubeFace(raster, 0);
    return true;
}

void describeRaster(RwSurface* raster, const DdsHeader& h, D3DFORMAT format, bool cube,
                    bool transparent) {
    RwDxSurfaceExt* ext = RwDxSurface_Ext(raster);
    // Saved first, because the format byte is written anew below and would lose its mipmap bits.
    const uint8_t mips = raster->format & RW_SURFACE_FORMAT_MIPMAP;
    if (RwDxSurface_IsDxtFormat(format)) {
        // DXT1 counts as having alpha only if a transparent texel was found; the other DXT formats
        // have it by their nature.
        const bool alpha = format != D3DFMT_DXT1 || transparent;
        const uint32_t pixel =
            format == D3DFMT_DXT1 ? (alpha ? RW_FORMAT_1555 : RW_FORMAT_565) : RW_FORMAT_4444;
        ext->alpha = alpha;
        raster->depth = 16;
        raster->format = uint8_t(mips | pixel >> 8);
        return;
    }
    // Rasters made with the format's own creation are described already.
    if (isFourCC(h) || cube) {
        const RwDxFormatInfo info = RwDxSurface_FormatInfo(format);
        ext->alpha = info.alpha;
        raster->depth = info.depth;
        raster->format = uint8_t(mips | info.engineFormat >> 8);
    }
    // For a cube of plain pixels this replaces the alpha answer taken from the format: the
    // header's flag or a non-zero alpha mask decides.
    if (!isFourCC(h)) ext->alpha = (h.pixelFlags & DDPF_ALPHAPIXELS) || h.alphaMask;
}

RwSurface* readDirect(RwByteStream* stream, const DdsHeader& h, D3DFORMAT format, bool cube) {
    RwSurface* raster = (cube || isFourCC(h))
                            ? createDeviceTexture(h, format, cube)
                            : RwDxSurface_CreateWithFormat(int32_t(h.width), int32_t(h.height),
                                                           format, RW_SURFACE_TEXTURE | mipFlag(h));
    if (!raster) return nullptr;
    bool transparent = false;
    // The palette lies before the pixels in the stream, so it has to be read first.
    if ((format == D3DFMT_P8 && !readDdsPalette(stream, raster)) ||
        !readFaces(stream, raster, h, format, cube, &transparent))
        return fail(raster);
    describeRaster(raster, h, format, cube, transparent);
    return raster;
}

// ---- fall-back path

uint32_t fallbackFormat(D3DFORMAT format, const RwBitmap* bitmap, bool transparent) {
    switch (format) {
        case D3DFMT_DXT1:
            // One bit of alpha is enough for DXT1, whose texels are either opaque or fully
            // transparent.
            return transparent ? RW_FORMAT_1555 : RW_FORMAT_565;
        case D3DFMT_DXT2:
        case D3DFMT_DXT3:
        case D3DFMT_DXT4:
        case D3DFMT_DXT5:
            return RwDxSurface_CanTexture(D3DFMT_A4R4G4B4) ? RW_FORMAT_4444 : RW_FORMAT_1555;
        case D3DFMT_R5G6B5:
        case D3DFMT_R3G3B2:
            return RW_FORMAT_565;
        case D3DFMT_A8R3G3B2:
            return RW_FORMAT_4444;
        case D3DFMT_A1R5G5B5:
            return RW_FORMAT_1555;
        default:
            // For the remaining formats the choice depends on the decoded bitmap, which is why
            // decoding comes before the raster is made.
            return RwDxSurface_ChooseFormat(RW_SURFACE_TEXTURE,
                                            RwDxSurface_ChooseBitmapFormat(bitmap));
    }
}

// The top level decoded into a bitmap; its size comes from the header's
// width, height and format, never from its pitch field.
RwBitmap* decodeTopLevel(RwByteStream* stream, const DdsHeader& h, D3DFORMAT format,
                         bool* transparent) {
    // Filled for P8 alone; the decoder does not look at it for other formats.
    uint8_t palette[kPaletteBytes];
    if (format == D3DFMT_P8 && !RwByteStream_ReadExact(stream, palette, kPaletteBytes))
        return nullptr;
    const LevelLayout layout = levelLayout(h, format, 0);
    if (layout.bytes() == 0 || layout.bytes() > UINT32_MAX) return nullptr;
    uint8_t* data = RwByteStream_ReadAlloc(stream, uint32_t(layout.bytes()), kLevelHint);
    if (!data) return nullptr;
    RwBitmap* bitmap = RwBitmap_Create(int32_t(h.width), int32_t(h.height), 32);
    // A bitmap that lacks pixels or cannot be decoded is destroyed here. The file data is freed on
    // success and failure alike, and a finished bitmap belongs to the caller.
    if (bitmap && (!RwBitmap_AllocPixels(bitmap) ||
                   !RwDxDds_DecodeImage(format, data, palette, bitmap, transparent))) {
        RwBitmap_Destroy(bitmap);
        bitmap = nullptr;
    }
    RwKernel_Free(data);
    return bitmap;
}

RwSurface* readFallback(RwByteStream* stream, const DdsHeader& h, D3DFORMAT format) {
    if (!RwDxSurface_IsDxtFormat(format) && !RwDxDds_PixelBytes(format)) return nullptr;
    // Bitmap sizes are signed, so larger values would turn negative in the casts.
    if (h.width > INT32_MAX || h.height > INT32_MAX) return nullptr;
    bool transparent = false;
    RwBitmap* bitmap = decodeTopLevel(stream, h, format, &transparent);
    if (!bitmap) return nullptr;
    uint32_t flags = fallbackFormat(format, bitmap, transparent) | RW_SURFACE_TEXTURE;
    // The file's smaller levels are not read on this path, so automatic mipmaps are requested
    // along with the mipmap flag.
    if (hasMips(h)) flags |= uint32_t(RW_FORMAT_MIPMAP | RW_FORMAT_AUTO_MIPMAP);
    RwSurface* raster = RwSurface_Create(bitmap->width, bitmap->height, 0, flags);
    if (raster && !RwSurface_FromBitmap(raster, bitmap)) raster = fail(raster);
    RwBitmap_Destroy(bitmap);
    return raster;
}

}  // namespace

RwSurface* RwSurface_ReadDds(RwByteStream* stream) {
    DdsHeader h;
    if (!readHeader(stream, &h)) return nullptr;
    const bool cube = isCube(h);
    const D3DFORMAT format = chooseFormat(h, cube);
    if (format == D3DFMT_UNKNOWN) return nullptr;
    if (cube && h.width != h.height) return nullptr;
    // Nothing of the file's size is made before its top level is there.
    if (!RwByteStream_Holds(stream, levelLayout(h, format, 0).bytes(), 1,
                            "DDS top level beyond the stream"))
        return nullptr;
    const bool accepted =
        cube ? RwDxSurface_CanCubeTexture(format) : RwDxSurface_CanTexture(format);
    // Clamped so that the cast stays positive. A side beyond INT32_MAX then differs from the
    // header's, which rules out the direct path, and readFallback refuses it.
    int32_t width = int32_t(std::min<uint32_t>(h.width, INT32_MAX));
    int32_t height = int32_t(std::min<uint32_t>(h.height, INT32_MAX));
    // A side changed here makes ownSize false, so the image goes through the bitmap instead.
    // FourCC files keep their size.
    if (!isFourCC(h)) RwDxSurface_FitSize(&width, &height, RW_SURFACE_TEXTURE | mipFlag(h));
    const bool ownSize = uint32_t(width) == h.width && uint32_t(height) == h.height;
    if (accepted && ownSize) return readDirect(stream, h, format, cube);
    // The fallback decodes a single image, so a cube map has no second path.
    if (cube) return nullptr;
    return readFallback(stream, h, format);
}
