/*
 * Copies pixels between bitmaps and device rasters and proposes a raster format from what a bitmap
 * contains. Both directions refuse compressed rasters, then hold a scoped lock while rows are
 * copied, converted through the pixel codec or mapped through a palette. On the way to a raster,
 * the bitmap is first resampled to the raster's size, and a true-colour bitmap bound for a
 * palettised raster is quantised. The alpha flag in the raster extension is set before the pixels
 * are written, because quantising may clear it again.
 */
#include "engine/d3d9/surface_bitmap.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/quantiser.h"
#include "engine/core/image/resample.h"
#include "engine/core/image/surface.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/pixel_format.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/d3d9/surface_format.h"

using namespace d3d9;

namespace {

// Writes lock with mode 5: the write bit and bit 2, which the lock passes on.
constexpr int32_t kWriteLock = RW_SURFACE_LOCK_WRITE | 4;
constexpr uint8_t kPaletteBits = RW_SURFACE_FORMAT_PAL8 | RW_SURFACE_FORMAT_PAL4;
constexpr uint8_t kPixelNibble = 0x0F;

bool isPalettised(const RwSurface* raster) { return raster->format & kPaletteBits; }
// Moves the low nibble of the format byte back to its place in the engine format word, where the
// RW_FORMAT constants can be compared with it: a nibble of 6 becomes 0x600.
uint32_t pixelFormat(const RwSurface* raster) {
    return uint32_t(raster->format & kPixelNibble) << 8;
}
// The format is read from the parent's extension, so a sub-raster answers with the format of the
// raster it lies in.
D3DFORMAT deviceFormat(const RwSurface* raster) { return RwDxSurface_Ext(raster->parent)->format; }

void reportCore(const char* message) { RwFault_Report(RW_OWNER_CORE, RW_CORE_RASTER, message); }
void reportNoConversion() {
    RwFault_Report(RW_OWNER_CORE, RW_ERR_NO_CONVERSION, "Raster format has no conversion");
}

// Locks level 0 (and the palette of a palettised raster) unless the caller
// holds the lock already, and undoes only what it did.
class RasterAccess {
public:
    // An early return leaves ok_ false but the object constructed, so the destructor still runs
    // and undoes a pixel lock whose palette lock failed.
    RasterAccess(RwSurface* raster, int32_t mode, uint8_t heldFlag, uint8_t heldPaletteFlag)
        : raster_(raster) {
        if (!(raster->privateFlags & heldFlag)) {
            if (!RwSurface_Lock(raster, 0, mode)) return;
            lockedPixels_ = true;
        }
        if (isPalettised(raster) && !(raster->privateFlags & heldPaletteFlag)) {
            if (!RwSurface_LockPalette(raster, mode)) return;
            lockedPalette_ = true;
        }
        ok_ = true;
    }
    // Undoes the locks in reverse order. A lock the caller held beforehand left its flag here
    // false and so stays in place.
    ~RasterAccess() {
        if (lockedPalette_) RwSurface_UnlockPalette(raster_);
        if (lockedPixels_) RwSurface_Unlock(raster_);
    }
    // A copy would unlock the same raster a second time.
    RasterAccess(const RasterAccess&) = delete;
    RasterAccess& operator=(const RasterAccess&) = delete;
    bool ok() const { return ok_; }

private:
    RwSurface* raster_;
    bool lockedPixels_ = false;
    bool lockedPalette_ = false;
    bool ok_ = false;
};

struct Area {
    int32_t width;
    int32_t height;
};

// The smaller width and height of the two, so that a row loop overruns neither side when the sizes
// differ.
Area commonArea(const RwBitmap* bitmap, const RwSurface* raster) {
    return {std::min(bitmap->width, raster->width), std::min(bitmap->height, raster->height)};
}

// The pixels pointer must come from a lock that is still held. The factors are widened before they
// are multiplied, so a large raster does not overflow 32-bit arithmetic.
uint8_t* rasterRow(const RwSurface* raster, int32_t y) {
    return raster->pixels + size_t(y) * size_t(raster->stride);
}
uint8_t* bitmapRow(const RwBitmap* bitmap, int32_t y) {
    return bitmap->pixels + size_t(y) * size_t(bitmap->stride);
}

RwColour32 entryColour(const uint8_t* entry) { return {entry[0], entry[1], entry[2], entry[3]}; }

// A8R8G8B8 and X8R8G8B8 store a bitmap pixel's bytes with red and blue
// swapped (X8's alpha always opaque): the swap serves both directions, so the
// commonest formats skip the codec's call a pixel.
bool swapsRedBlue(D3DFORMAT format, uint32_t bytes) {
    return bytes == 4 && (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8);
}

// Bytes 11 22 33 44 load as 0x44332211. Green and alpha stay as 0x44002200, 0x33 moves down and
// 0x11 moves up, giving 0x44112233, stored as 33 22 11 44. For X8R8G8B8 the alpha is forced to FF.
// The memcpy calls avoid assuming that rows are aligned to four bytes.
void swapRedBlue(const uint8_t* in, uint8_t* out, int32_t count, D3DFORMAT format) {
    static_assert(std::endian::native == std::endian::little);
    const uint32_t alpha = format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
    for (int32_t x = 0; x < count; ++x, in += 4, out += 4) {
        uint32_t word;
        std::memcpy(&word, in, 4);
        word = (word & 0xFF00FF00u) | (word >> 16 & 0xFFu) | (word & 0xFFu) << 16 | alpha;
        std::memcpy(out, &word, 4);
    }
}

bool accepted(D3DFORMAT format) { return RwDxSurface_CanTexture(format); }

// Proposal for a 32-bit bitmap from the alphas it uses.
uint32_t chooseTrueColour(const RwBitmap* bitmap) {
    bool translucent = false, cutOut = false;
    for (int32_t y = 0; y < bitmap->height && !translucent; ++y) {
        const uint8_t* row = bitmapRow(bitmap, y);
        for (int32_t x = 0; x < bitmap->width; ++x) {
            const uint8_t alpha = row[4 * x + 3];
            // Alphas 0 to 15 count as cut out, which one alpha bit can express; 16 to 254 count as
            // translucent and need more bits. Translucency outranks a cut-out, so finding it ends
            // both loops, while a cut-out lets the search go on.
            if (alpha < 16) {
                cutOut = true;
            } else if (alpha < 255) {
                translucent = true;
                break;
            }
        }
    }
    // The 32-bit formats are proposed only on a display deeper than 16 bits; otherwise the choice
    // falls to a 16-bit format with as much alpha as the content needs.
    const bool deep = RwDx.mode.depth > 16;
    if (translucent) {
        if (deep && accepted(D3DFMT_A8R8G8B8)) return RW_FORMAT_8888;
        return accepted(D3DFMT_A4R4G4B4) ? RW_FORMAT_4444 : RW_FORMAT_1555;
    }
    if (cutOut) return deep && accepted(D3DFMT_A8R8G8B8) ? RW_FORMAT_8888 : RW_FORMAT_1555;
    return deep && accepted(D3DFMT_X8R8G8B8) ? RW_FORMAT_888 : RW_FORMAT_565;
}

// A palettised bitmap needs alpha only when a pixel uses a non-opaque entry.
bool usesTranslucentEntry(const RwBitmap* bitmap) {
    // The palette is scanned first because it is short: 16 or 256 entries. Pixels are walked only
    // if some entry is not opaque, since that entry may be one no pixel uses.
    bool anyTranslucent = false;
    for (int32_t i = 0; i < (1 << bitmap->depth); ++i)
        anyTranslucent |= bitmap->palette[4 * i + 3] != 255;
    if (!anyTranslucent) return false;
    for (int32_t y = 0; y < bitmap->height; ++y) {
        const uint8_t* row = bitmapRow(bitmap, y);
        for (int32_t x = 0; x < bitmap->width; ++x)
            if (RwBitmap_PaletteEntry(bitmap, row[x])[3] != 255) return true;
    }
    return false;
}

// ---- raster -> bitmap

bool readTrueColour(RwBitmap* bitmap, const RwSurface* raster) {
    const Area area = commonArea(bitmap, raster);
    const D3DFORMAT format = deviceFormat(raster);
    const uint32_t bytes = uint32_t(raster->depth) / 8;
    const bool indexed = raster->depth <= 8;
    RwColour32 probe;
    // A trial read of the value 0 finds out whether the codec knows the format before the first
    // row is written, so a refusal leaves the bitmap unchanged. Rasters of 8 bits or less skip it
    // because they do not go through the codec.
    if (!indexed && !RwDxPixel_Read(format, 0, &probe)) {
        reportNoConversion();
        return false;
    }
    for (int32_t y = 0; y < area.height; ++y) {
        const uint8_t* in = rasterRow(raster, y);
        uint8_t* out = bitmapRow(bitmap, y);
        if (!indexed && swapsRedBlue(format, bytes)) {
            swapRedBlue(in, out, area.width, format);
            continue;
        }
        for (int32_t x = 0; x < area.width; ++x, out += 4) {
            RwColour32 c;
            if (!indexed) {
                RwDxPixel_Read(format, RwDxPixel_Load(in + x * bytes, bytes), &c);
            } else if (raster->palette) {
                c = entryColour(raster->palette + 4 * in[x]);
            } else {
                // Without a palette the byte itself serves as an opaque grey, whatever 8-bit
                // device format the raster has.
                c = {in[x], in[x], in[x], 255};
            }
            out[0] = c.red;
            out[1] = c.green;
            out[2] = c.blue;
            out[3] = c.alpha;
        }
    }
    return true;
}

void readPaletteIndices(RwBitmap* bitmap, const RwSurface* raster) {
    const Area area = commonArea(bitmap, raster);
    // One copy will do only if neither side has padding between rows; otherwise the strides differ
    // from the width and rows go one at a time.
    if (bitmap->stride == area.width && raster->stride == area.width) {
        std::memcpy(bitmap->pixels, raster->pixels, size_t(area.width) * size_t(area.height));
    } else {
        for (int32_t y = 0; y < area.height; ++y)
            std::memcpy(bitmapRow(bitmap, y), rasterRow(raster, y), size_t(area.width));
    }
    if (raster->palette) {
        // 256 entries of four bytes. The caller comes here only for an 8-bit bitmap and an 8-bit
        // raster.
        std::memcpy(bitmap->palette, raster->palette, 1024);
        return;
    }
    // With no palette to copy, a grey ramp makes the indices show as brightness: entry 200 becomes
    // 200, 200, 200, 255.
    for (int32_t i = 0; i < 256; ++i) {
        uint8_t* entry = bitmap->palette + 4 * i;
        entry[0] = entry[1] = entry[2] = uint8_t(i);
        entry[3] = 255;
    }
}

// ---- bitmap -> raster

// The writer a raster's pixels take, by its depth and formats.
D3DFORMAT writerFormat(const RwSurface* raster) {
    const D3DFORMAT device = deviceFormat(raster);
    if (raster->depth <= 8) {
        // These three 8-bit formats have writers of their own; other rasters of 8 bits or less are
        // written as luminance.
        const bool own = device == D3DFMT_R3G3B2 || device == D3DFMT_A4L4 || device == D3DFMT_A8;
        return own ? device : D3DFMT_L8;
    }
    // For 888 and 8888 the raster's own format word decides, not the device format in the
    // extension.
    if (pixelFormat(raster) == RW_FORMAT_888) return D3DFMT_X8R8G8B8;
    if (pixelFormat(raster) == RW_FORMAT_8888) return D3DFMT_A8R8G8B8;
    return device;
}

// Every pixel through the raster's writer; palettised bitmaps through a table
// of their converted entries.
bool writeConverted(RwSurface* raster, const RwBitmap* bitmap) {
    const D3DFORMAT format = writerFormat(raster);
    uint32_t table[256];
    uint32_t probe;
    // A trial write tests the format before the raster is touched. The results of the later writes
    // can then go unchecked, as they use the same format.
    if (!RwDxPixel_Write(format, RwColour32{}, &probe)) {
        reportNoConversion();
        return false;
    }
    const bool indexed = bitmap->depth != 32;
    if (indexed)
        for (int32_t i = 0; i < (1 << bitmap->depth); ++i)
            RwDxPixel_Write(format, entryColour(bitmap->palette + 4 * i), &table[i]);
    // A 4-bit bitmap holds one index per byte and fills just 16 table entries. The mask drops the
    // upper bits, so the lookup cannot reach the entries left unset.
    const uint32_t mask = bitmap->depth == 4 ? 0x0F : 0xFF;
    const uint32_t bytes = uint32_t(raster->depth) / 8;
    const Area area = commonArea(bitmap, raster);
    for (int32_t y = 0; y < area.height; ++y) {
        const uint8_t* in = bitmapRow(bitmap, y);
        uint8_t* out = rasterRow(raster, y);
        // Only true-colour input can take the swap; the bytes of an indexed bitmap are palette
        // positions, not colours.
        if (!indexed && swapsRedBlue(format, bytes)) {
            swapRedBlue(in, out, area.width, format);
            continue;
        }
        for (int32_t x = 0; x < area.width; ++x, out += bytes) {
            uint32_t value;
            if (indexed) {
                value = table[in[x] & mask];
            } else {
                RwDxPixel_Write(format, entryColour(in + 4 * x), &value);
            }
            RwDxPixel_Store(out, bytes, value);
        }
    }
    return true;
}

void writePaletteIndices(RwSurface* raster, const RwBitmap* bitmap) {
    const uint8_t mask = bitmap->depth == 4 ? 0x0F : 0xFF;
    const Area area = commonArea(bitmap, raster);
    for (int32_t y = 0; y < area.height; ++y) {
        const uint8_t* in = bitmapRow(bitmap, y);
        uint8_t* out = rasterRow(raster, y);
        for (int32_t x = 0; x < area.width; ++x) out[x] = in[x] & mask;
    }
    // The palette is written along with level 0 only, so filling a smaller mip level leaves it
    // alone. The copy is 64 bytes for a 4-bit bitmap (4 << 4) and 1024 for an 8-bit one (4 << 8).
    if (RwDxSurface_Ext(raster->parent)->lockedLevel == 0 && raster->palette)
        std::memcpy(raster->palette, bitmap->palette, 4u << bitmap->depth);
}

// A true-colour bitmap into a palettised raster: quantised to the raster's depth.
bool writeQuantised(RwSurface* raster, const RwBitmap* bitmap) {
    const int32_t depth = raster->depth == 4 ? 4 : 8;
    RwBitmap* indices = RwBitmap_Create(bitmap->width, bitmap->height, depth);
    if (!indices) return false;
    RwPaletteBuilder builder;
    // The builder is set up only after the pixel memory was obtained, and it is freed only if its
    // set-up succeeded. The bitmap is destroyed on both paths.
    bool ok = RwBitmap_AllocPixels(indices) && RwPaletteBuilder_Init(&builder);
    if (ok) {
        ok = RwPaletteBuilder_AddImage(&builder, bitmap, 1.0f) != nullptr;
        if (ok) {
            // The palette has to be made before the pixels are mapped, as the mapping yields
            // indices into it.
            RwPaletteBuilder_MakePalette(indices->palette, 1 << depth, &builder);
            RwPaletteBuilder_MapPixels(indices->pixels, indices->stride, &builder, bitmap);
        }
        RwPaletteBuilder_Free(&builder);
    }
    if (ok) {
        RwDxSurfaceExt* ext = RwDxSurface_Ext(raster);
        // Quantising may have left no translucent entry in use. The indexed result is therefore
        // judged again, and if 888 is enough, the raster drops its alpha: the pixel nibble changes
        // while the palette and mip bits of the format byte stay.
        const uint32_t proposal = RwDxSurface_ChooseBitmapFormat(indices) & RW_FORMAT_PIXEL_MASK;
        if (ext->alpha && proposal == RW_FORMAT_888) {
            raster->format = uint8_t((raster->format & ~kPixelNibble) | (RW_FORMAT_888 >> 8));
            ext->alpha = 0;
        }
        writePaletteIndices(raster, indices);
    }
    RwBitmap_Destroy(indices);
    return ok;
}

bool writePixels(RwSurface* raster, const RwBitmap* bitmap) {
    switch (raster->depth) {
        case 4:
        case 8:
            // Depth alone does not tell an index from a colour: an 8-bit raster without palette
            // bits takes converted values, not indices.
            if (!isPalettised(raster)) return writeConverted(raster, bitmap);
            if (bitmap->depth == 32) return writeQuantised(raster, bitmap);
            writePaletteIndices(raster, bitmap);
            return true;
        case 16:
        case 24:
        case 32:
            return writeConverted(raster, bitmap);
        case 64:
        case 128:
            return true;  // no conversion into these; left as they are
        default:
            reportNoConversion();
            return false;
    }
}

// A raster of type normal takes its flag from the bitmap's content. Other types take it from the
// device format, except that P8 says nothing about alpha, so there the pixel format decides
// between 888 and 8888.
void setAlphaFlag(RwSurface* raster, const RwBitmap* bitmap) {
    uint8_t alpha;
    if (raster->type != RW_SURFACE_NORMAL) {
        const D3DFORMAT format = deviceFormat(raster);
        alpha = format == D3DFMT_P8 ? pixelFormat(raster) == RW_FORMAT_8888
                                    : RwDxSurface_FormatInfo(format).alpha;
    } else {
        alpha = RwDxSurface_EngineFormat(RwDxSurface_ChooseBitmapFormat(bitmap)).alpha;
    }
    RwDxSurface_Ext(raster)->alpha = alpha;
    // A sub-raster with alpha raises the parent's flag, but one without alpha does not lower it,
    // because other parts of the parent may still need it.
    if (alpha && raster->parent != raster) RwDxSurface_Ext(raster->parent)->alpha = 1;
}

}  // namespace

// Depths 4 and 8 keep their palette and choose just the format of its entries; other depths are
// read as 32-bit pixels.
uint32_t RwDxSurface_ChooseBitmapFormat(const RwBitmap* bitmap) {
    if (bitmap->depth == 4 || bitmap->depth == 8) {
        const uint32_t palette = bitmap->depth == 4 ? RW_FORMAT_PAL4 : RW_FORMAT_PAL8;
        return palette | (usesTranslucentEntry(bitmap) ? RW_FORMAT_8888 : RW_FORMAT_888);
    }
    return chooseTrueColour(bitmap);
}

// The high nibble of mipGen in the parent's extension marks compression. The low nibble serves
// automatic mipmaps and is masked off.
bool RwSurface_IsCompressed(const RwSurface* raster) {
    return RwDxSurface_Ext(raster->parent)->mipGen & 0xF0;
}

// Fills in the template raster: the bitmap's size, fitted to the device for normal and texture
// types, and a format based on the bitmap's content. An unsupported type is reported and returns 0
// with the size already overwritten.
int RwDxSurface_FindFormat(void* rasterArg, void* bitmapArg, int32_t flagsArg) {
    auto* raster = static_cast<RwSurface*>(rasterArg);
    const auto* bitmap = static_cast<const RwBitmap*>(bitmapArg);
    raster->width = bitmap->width;
    raster->height = bitmap->height;
    raster->stride = 0;
    uint32_t flags = uint32_t(flagsArg);
    const uint32_t type = flags & RW_RASTER_TYPE_MASK;
    switch (type) {
        case RW_SURFACE_NORMAL:
            RwDxSurface_FitSize(&raster->width, &raster->height, flags);
            flags = RwDxSurface_ChooseBitmapFormat(bitmap) | (flags & 0x6FFF);
            break;
        case RW_SURFACE_TEXTURE:
        case RW_SURFACE_CAMERA_TEXTURE:
            RwDxSurface_FitSize(&raster->width, &raster->height, flags);
            // Of the caller's flags, only the two mipmap bits and the type survive; a pixel format
            // in the request gives way to the one proposed from the content.
            flags = RwDxSurface_ChooseBitmapFormat(bitmap) |
                    (flags & (RW_FORMAT_MIPMAP | RW_FORMAT_AUTO_MIPMAP)) | type;
            break;
        // Depth and camera rasters keep the bitmap's size and the caller's flags, since the
        // content has no say in their format.
        case RW_SURFACE_DEPTH:
        case RW_SURFACE_CAMERA:
            break;
        default:
            RwFault_Report(RW_OWNER_CORE, RW_ERR_BAD_RASTER, "Raster type not supported");
            return 0;
    }
    return RwDxSurface_SetTypeAndFormat(raster, flags);
}

// The bitmap's depth selects the conversion: 32 accepts rasters the codec can read, 8 needs an
// 8-bit raster with a pixel format set, and other depths are refused. The lock lasts until the
// function returns.
int RwDxSurface_ToBitmap(void* bitmapArg, void* rasterArg, int32_t) {
    auto* bitmap = static_cast<RwBitmap*>(bitmapArg);
    auto* raster = static_cast<RwSurface*>(rasterArg);
    if (RwSurface_IsCompressed(raster)) {
        reportCore("Conversion from compressed rasters is not supported.");
        return 0;
    }
    const RasterAccess access(raster, RW_SURFACE_LOCK_READ, RW_SURFACE_LOCKED_READ,
                              RW_SURFACE_PALETTE_LOCKED);
    if (!access.ok()) return 0;
    switch (bitmap->depth) {
        case 32:
            return readTrueColour(bitmap, raster);
        case 8:
            if (raster->depth == 8 && pixelFormat(raster) != 0) {
                readPaletteIndices(bitmap, raster);
                return 1;
            }
            reportCore("Conversion from non palettised rasters to 8bit images is not supported");
            return 0;
        default:
            reportCore("Conversion from rasters to 4bit images is not supported");
            return 0;
    }
}

int RwDxSurface_FromBitmap(void* rasterArg, void* bitmapArg, int32_t) {
    auto* raster = static_cast<RwSurface*>(rasterArg);
    auto* bitmap = static_cast<RwBitmap*>(bitmapArg);
    if (RwSurface_IsCompressed(raster)) {
        reportCore("Conversion to compressed rasters is not supported.");
        return 0;
    }
    // This must come before the pixels are written: writeQuantised may find that no alpha is left
    // and clear the flag, which a later call here would set again.
    setAlphaFlag(raster, bitmap);
    RwBitmap* resampled = nullptr;
    if (bitmap->width != raster->width || bitmap->height != raster->height) {
        // After resampling, both sizes agree, so the common area used by the writers covers the
        // whole raster. A failure here returns before the raster is locked.
        resampled = RwBitmap_Resample(bitmap, raster->width, raster->height);
        if (!resampled) return 0;
    }
    bool written = false;
    {
        // The inner block ends the lock as soon as the pixels are in, before the resampled copy is
        // destroyed. If the lock fails, writePixels is not called and the result is 0.
        const RasterAccess access(raster, kWriteLock, RW_SURFACE_LOCKED_WRITE,
                                  RW_SURFACE_PALETTE_LOCKED);
        written = access.ok() && writePixels(raster, resampled ? resampled : bitmap);
    }
    if (resampled) RwBitmap_Destroy(resampled);
    return written;
}
