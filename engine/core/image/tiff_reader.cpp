/*
 * Decodes 8-bit TIFF images through libtiff into engine bitmaps: one-sample images become 8-bit
 * with a palette, three- and four-sample ones become 32-bit RGBA. The callbacks at the top connect
 * libtiff to the engine's file layer and must be in place when the file is opened. Header fields
 * are checked before a bitmap is created, and then one of three readers copies tiles or strips
 * into its rows. Once the open succeeds, the TIFF handle owns the file, and closing the handle
 * closes it. Any failure during decoding destroys the bitmap and yields null.
 */
#include "engine/core/image/tiff_reader.h"

#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/file_system.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/kernel.h"

namespace {

constexpr uint32_t kBufferHint = 0x10000;
// The largest signed 32-bit value, used as the limit for a single read and for a single buffer.
constexpr uint64_t kMaxBuffer = 0x7FFFFFFF;
constexpr uint32_t kTileStep = 16;
// What libtiff may take in one allocation of its own: pixel buffers are ours,
// and its own tables for the largest image accepted (2^26 pixels, one row a
// strip) stay well below this, while a damaged count no longer costs a
// megabytes-sized clear per directory read.
constexpr tmsize_t kLibraryCeiling = tmsize_t(1) << 20;

// libtiff reaches the file through the engine's file layer, so names resolve
// as every other engine file does.
RwFile* fileOf(thandle_t handle) { return static_cast<RwFile*>(handle); }

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size) {
    // Refusing large sizes here keeps the cast to uint32_t below from dropping high bits.
    if (size < 0 || uint64_t(size) > kMaxBuffer) return -1;
    return tmsize_t(RwFileSys_Read(buffer, 1, uint32_t(size), fileOf(handle)));
}

// Images are only read, so every write is answered with an error.
tmsize_t writeProc(thandle_t, void*, tmsize_t) { return -1; }

toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    // libtiff passes offsets as unsigned 64-bit values, so a backward seek of 8 arrives as 2^64 -
    // 8 and becomes -8 again here. Offsets that do not fit the file layer's 32-bit argument fail
    // before the file is moved.
    const auto signedOffset = static_cast<int64_t>(offset);
    const int32_t origin = whence == SEEK_SET   ? RW_SEEK_FROM_START
                           : whence == SEEK_CUR ? RW_SEEK_FROM_CURRENT
                                                : RW_SEEK_FROM_END;
    if (signedOffset < INT32_MIN || signedOffset > INT32_MAX ||
        RwFileSys_Seek(fileOf(handle), int32_t(signedOffset), origin) != 0)
        return toff_t(-1);
    return fileOf(handle)->position;
}

int closeProc(thandle_t handle) { return RwFileSys_CloseFile(fileOf(handle)); }

toff_t sizeProc(thandle_t handle) { return fileOf(handle)->size; }

uint8_t* allocateBuffer(uint64_t bytes) {
    // Zero bytes also gives null, so callers treat an empty request as a failed one.
    if (bytes == 0 || bytes > kMaxBuffer) return nullptr;
    return static_cast<uint8_t*>(RwKernel_Malloc(size_t(bytes), kBufferHint));
}

// The whole file in memory stands in for a mapping: libtiff's RGBA tile
// reader fails on three-sample tiles of files it cannot map.
int mapProc(thandle_t handle, void** base, toff_t* size) {
    RwFile* file = fileOf(handle);
    // An empty file gets no buffer, and one above kMaxBuffer is refused too; returning 0 then
    // tells libtiff that the file is not mapped.
    uint8_t* bytes = allocateBuffer(file->size);
    if (!bytes) return 0;
    // readProc works on the same file, so its position is put back after the whole file has been
    // read. A position too large for the final seek is rejected before anything moves.
    const uint64_t position = file->position;
    const bool read = position <= INT32_MAX && RwFileSys_Seek(file, 0, RW_SEEK_FROM_START) == 0 &&
                      RwFileSys_Read(bytes, 1, uint32_t(file->size), file) == file->size &&
                      RwFileSys_Seek(file, int32_t(position), RW_SEEK_FROM_START) == 0;
    if (!read) {
        RwKernel_Free(bytes);
        return 0;
    }
    *base = bytes;
    *size = file->size;
    return 1;
}

// Frees the buffer that mapProc allocated; libtiff holds it until the handle is closed.
void unmapProc(thandle_t, void* base, toff_t) { RwKernel_Free(base); }

struct TiffImage {
    uint32_t width;
    uint32_t height;
    uint16_t bits;
    uint16_t samples;
    uint16_t planar;
    uint16_t photometric;
};

bool readFields(TIFF* tiff, TiffImage& image) {
    // Width, height and photometric have to be in the file; the other three fall back to libtiff's
    // defaults. A file with no bit depth gets 1, which isAccepted then refuses.
    return TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &image.width) &&
           TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &image.height) &&
           TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &image.bits) &&
           TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &image.samples) &&
           TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &image.planar) &&
           TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &image.photometric);
}

bool isAccepted(const TiffImage& image) {
    // Samples must be interleaved, since the readers copy whole pixels from a single plane. The
    // photometric test lets a one-sample RGB image through, but fillGreyPalette turns that down
    // later.
    return image.bits == 8 && (image.samples == 1 || image.samples == 3 || image.samples == 4) &&
           image.planar == PLANARCONFIG_CONTIG && image.photometric <= PHOTOMETRIC_PALETTE &&
           RwImage_SizeAccepted(image.width, image.height);
}

// Tiles are multiples of 16 on a side and reach at most one tile past the image.
bool tileSize(TIFF* tiff, const RwBitmap* bitmap, uint32_t* width, uint32_t* length) {
    *width = *length = 0;
    // The results are not tested: a missing tag leaves the zero set above, which fits rejects.
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, width);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, length);
    const auto fits = [](uint32_t tile, int32_t side) {
        // For a side of 100 the limit is 116, so a tile of 112 passes and one of 128 does not.
        // This bounds the tile buffers by the size of the image.
        return tile > 0 && tile % kTileStep == 0 && tile < uint32_t(side) + kTileStep;
    };
    return fits(*width, bitmap->width) && fits(*length, bitmap->height);
}

uint8_t* rowOf(RwBitmap* bitmap, uint32_t y) { return bitmap->pixels + size_t(y) * bitmap->stride; }

bool fillGreyPalette(TIFF* tiff, uint16_t photometric, RwBitmap* bitmap) {
    uint8_t* palette = bitmap->palette;
    if (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) {
        const bool inverted = photometric == PHOTOMETRIC_MINISWHITE;
        for (int i = 0; i < 256; ++i, palette += 4) {
            // With white as zero the ramp runs backwards: index 0 becomes 255 and index 255
            // becomes 0.
            palette[0] = palette[1] = palette[2] = uint8_t(inverted ? 255 - i : i);
            palette[3] = 255;
        }
        return true;
    }
    if (photometric != PHOTOMETRIC_PALETTE) return false;
    // libtiff owns these three arrays, so they are not freed here. They hold 256 entries each
    // because isAccepted allowed only 8 bits per sample.
    uint16_t *red, *green, *blue;
    // Without its colour map a palette image has no colours to show.
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) {
        TIFFErrorExtR(tiff, TIFFFileName(tiff), "Missing required \"Colormap\" tag");
        return false;
    }
    for (int i = 0; i < 256; ++i, palette += 4) {
        // Colour map entries are 16-bit and the high byte is kept, so 0xABCD becomes 0xAB.
        palette[0] = uint8_t(red[i] >> 8);
        palette[1] = uint8_t(green[i] >> 8);
        palette[2] = uint8_t(blue[i] >> 8);
        palette[3] = 255;
    }
    return true;
}

// One-sample tiles, copied into place left to right, row of tiles by row.
bool readGreyTiles(TIFF* tiff, RwBitmap* bitmap) {
    uint32_t tileWidth, tileLength;
    if (!tileSize(tiff, bitmap, &tileWidth, &tileLength)) return false;
    const tmsize_t bytes = TIFFTileSize(tiff);
    // The copy below steps through the buffer by tileWidth for up to tileLength rows, so a smaller
    // reported size would make it read past the end.
    if (bytes < 0 || uint64_t(bytes) < uint64_t(tileWidth) * tileLength) return false;
    uint8_t* tile = allocateBuffer(uint64_t(bytes));
    if (!tile) return false;
    const auto width = uint32_t(bitmap->width), height = uint32_t(bitmap->height);
    bool ok = true;
    for (uint32_t y = 0; ok && y < height; y += tileLength) {
        for (uint32_t x = 0; ok && x < width; x += tileWidth) {
            ok = TIFFReadTile(tiff, tile, x, y, 0, 0) >= 0;
            // Tiles at the right and bottom edges are clipped to the bitmap. With a width of 40
            // and tiles of 32, the second tile copies 8 columns.
            const uint32_t rows = std::min(tileLength, height - y);
            const uint32_t columns = std::min(tileWidth, width - x);
            for (uint32_t r = 0; ok && r < rows; ++r)
                std::memcpy(rowOf(bitmap, y + r) + x, tile + size_t(r) * tileWidth, columns);
        }
    }
    RwKernel_Free(tile);
    return ok;
}

// RGBA tiles come bottom-up from the library; each covers its whole tile length.
bool readColourTiles(TIFF* tiff, RwBitmap* bitmap) {
    uint32_t tileWidth, tileLength;
    if (!tileSize(tiff, bitmap, &tileWidth, &tileLength)) return false;
    auto* raster =
        reinterpret_cast<uint32_t*>(allocateBuffer(uint64_t(tileWidth) * tileLength * 4));
    if (!raster) {
        TIFFErrorExtR(tiff, TIFFFileName(tiff), "No space for raster buffer");
        return false;
    }
    const auto width = uint32_t(bitmap->width), height = uint32_t(bitmap->height);
    bool ok = true;
    for (uint32_t x = 0; ok && x < width; x += tileWidth) {
        for (uint32_t y = 0; ok && y < height; y += tileLength) {
            ok = TIFFReadRGBATile(tiff, x, y, raster) != 0;
            const uint32_t rows = std::min(tileLength, height - y);
            const uint32_t columns = std::min(tileWidth, width - x);
            for (uint32_t r = 0; ok && r < rows; ++r) {
                // Flips the rows: in a tile 32 rows long, output row 0 comes from raster row 31. A
                // bottom tile with only 8 rows inside the image uses raster rows 31 down to 24.
                const uint32_t* in = raster + size_t(tileLength - 1 - r) * tileWidth;
                uint8_t* out = rowOf(bitmap, y + r) + 4 * size_t(x);
                for (uint32_t c = 0; c < columns; ++c, out += 4) {
                    // libtiff's macros take the channels out of the packed word by shifting, so
                    // the bytes land in R, G, B, A order whatever the host's byte order.
                    out[0] = uint8_t(TIFFGetR(in[c]));
                    out[1] = uint8_t(TIFFGetG(in[c]));
                    out[2] = uint8_t(TIFFGetB(in[c]));
                    out[3] = uint8_t(TIFFGetA(in[c]));
                }
            }
        }
    }
    RwKernel_Free(raster);
    return ok;
}

void copyStripRow(const uint8_t* in, uint16_t samples, uint32_t width, uint8_t* out) {
    // Three-sample pixels are widened to four bytes with full alpha. One- and four-sample rows
    // already match the bitmap's layout and are copied as they are.
    if (samples == 3) {
        for (uint32_t x = 0; x < width; ++x, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
        }
    } else {
        std::memcpy(out, in, size_t(width) * samples);
    }
}

bool readStrips(TIFF* tiff, RwBitmap* bitmap, uint16_t samples) {
    uint32_t rowsPerStrip = 0;
    if (!TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip) || rowsPerStrip == 0) {
        TIFFErrorExtR(tiff, TIFFFileName(tiff), "Source image not in strips");
        return false;
    }
    const tmsize_t stripSize = TIFFStripSize(tiff);
    uint8_t* strip = stripSize > 0 ? allocateBuffer(uint64_t(stripSize)) : nullptr;
    if (!strip) return false;
    const auto width = uint32_t(bitmap->width), height = uint32_t(bitmap->height);
    const uint64_t rowBytes = uint64_t(width) * samples;
    bool ok = true;
    for (uint32_t y = 0, index = 0; ok && y < height; y += rowsPerStrip, ++index) {
        // The last strip may be shorter: a height of 10 with 4 rows per strip gives 4, 4 and 2. A
        // rowsPerStrip larger than the image gives a single strip cut to the height.
        const uint32_t rows = std::min(rowsPerStrip, height - y);
        const tmsize_t got = TIFFReadEncodedStrip(tiff, index, strip, stripSize);
        // A strip that decodes to fewer bytes than its rows need fails the image, so stale buffer
        // contents are never copied. Two rows of 100 three-sample pixels need 600 bytes.
        ok = got >= 0 && uint64_t(got) >= rows * rowBytes;
        for (uint32_t r = 0; ok && r < rows; ++r)
            copyStripRow(strip + r * rowBytes, samples, width, rowOf(bitmap, y + r));
    }
    RwKernel_Free(strip);
    return ok;
}

bool readTiffPixels(TIFF* tiff, const TiffImage& image, RwBitmap* bitmap) {
    if (image.samples == 1) {
        // The palette comes first, so an unsupported photometric or a missing colour map fails
        // before any pixels are decoded.
        if (!fillGreyPalette(tiff, image.photometric, bitmap)) return false;
        return TIFFIsTiled(tiff) ? readGreyTiles(tiff, bitmap) : readStrips(tiff, bitmap, 1);
    }
    return TIFFIsTiled(tiff) ? readColourTiles(tiff, bitmap)
                             : readStrips(tiff, bitmap, image.samples);
}

RwBitmap* decode(TIFF* tiff) {
    TiffImage image{};
    // The size check has to precede the casts to int32_t and the allocation below, as the
    // dimensions come straight from the file.
    if (!readFields(tiff, image) || !isAccepted(image)) return nullptr;
    RwBitmap* bitmap =
        RwBitmap_Create(int32_t(image.width), int32_t(image.height), image.samples == 1 ? 8 : 32);
    if (!bitmap) return nullptr;
    if (!RwBitmap_AllocPixels(bitmap) || !readTiffPixels(tiff, image, bitmap)) {
        RwBitmap_Destroy(bitmap);
        return nullptr;
    }
    return bitmap;
}

}  // namespace

RwBitmap* RwBitmap_ReadTiff(const char* name) {
    if (!name) {
        RwFault_Report(0, RW_ERR_NULL_ARG, "No TIFF file name");
        return nullptr;
    }
    RwFile* file = RwFileSys_OpenFile(name, "rb");
    if (!file) return nullptr;
    // libtiff's default handlers print to the console; a failed read is the result.
    TIFFSetErrorHandler(nullptr);
    // Both handlers are global to libtiff, so this silences it for every other use in the process
    // as well.
    TIFFSetWarningHandler(nullptr);
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options) TIFFOpenOptionsSetMaxSingleMemAlloc(options, kLibraryCeiling);
    TIFF* tiff = options ? TIFFClientOpenExt(name, "rb", file, readProc, writeProc, seekProc,
                                             closeProc, sizeProc, mapProc, unmapProc, options)
                         : nullptr;
    // The options matter only during the open, so they are released here whether it worked or not.
    TIFFOpenOptionsFree(options);
    if (!tiff) {
        // A failed open leaves the file to its opener.
        RwFileSys_CloseFile(file);
        return nullptr;
    }
    RwBitmap* bitmap = decode(tiff);
    // This ends in closeProc, which closes the file, and in unmapProc if the file was mapped.
    // Closing the file here as well would close it twice.
    TIFFClose(tiff);
    return bitmap;
}
