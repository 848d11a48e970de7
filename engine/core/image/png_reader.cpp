#include "engine/core/image/png_reader.h"

#include <png.h>

#include <algorithm>

#include "engine/core/fault.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"

// libpng reports errors by longjmp back into decode(): no frame between the
// setjmp and the library holds an object with a destructor, and everything
// the cleanup needs lives in the caller's PngRead, not in decode's locals.

namespace {

constexpr uint32_t kPngHint = 0x3010D;
// What the library may take in one allocation (its rows are far smaller; a
// chunk claiming more is refused), and how many ancillary chunks it keeps.
constexpr png_alloc_size_t kChunkCeiling = 1u << 20;
constexpr png_uint_32 kChunkCacheEntries = 256;

struct PngRead {
    RwByteStream* stream;
    png_structp png;
    png_infop info;
    RwBitmap* bitmap;
    png_bytep* rows;
};

// The ceiling holds here too: not every libpng applies its own to every chunk.
png_voidp allocate(png_structp, png_alloc_size_t size) {
    return size <= kChunkCeiling ? RwKernel_Malloc(size, kPngHint) : nullptr;
}

void release(png_structp, png_voidp block) { RwKernel_Free(block); }

void readData(png_structp png, png_bytep data, size_t length) {
    auto* stream = static_cast<RwByteStream*>(png_get_io_ptr(png));
    if (RwByteStream_Read(stream, data, uint32_t(length)) != length) png_error(png, "Read error");
}

// Library transformations for the colour type; the bitmap depth, or 0.
int32_t setUpTransforms(png_structp png, int colourType, int bitDepth) {
    png_set_strip_16(png);
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            if (bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
            return 8;
        case PNG_COLOR_TYPE_RGB:
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            return 32;
        case PNG_COLOR_TYPE_PALETTE:
            if (bitDepth >= 8) return 8;
            png_set_packing(png);
            return 4;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            png_set_gray_to_rgb(png);
            return 32;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 32;
        default:
            return 0;
    }
}

// Grey ramp first, then the file's palette and transparency over it.
void fillPalette(PngRead* read, int colourType) {
    RwBitmap* bitmap = read->bitmap;
    const int entries = 1 << bitmap->depth;
    for (int j = 0; j < entries; ++j) {
        uint8_t* out = bitmap->palette + 4 * j;
        out[0] = out[1] = out[2] = uint8_t(j);
        out[3] = 255;
    }
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(read->png, read->info, &colours, &count)) {
        for (int j = 0; j < std::min(count, entries); ++j) {
            uint8_t* out = bitmap->palette + 4 * j;
            out[0] = colours[j].red;
            out[1] = colours[j].green;
            out[2] = colours[j].blue;
        }
    }
    png_bytep alphas = nullptr;
    if (colourType == PNG_COLOR_TYPE_PALETTE &&
        png_get_tRNS(read->png, read->info, &alphas, &count, nullptr)) {
        for (int j = 0; j < std::min(count, entries); ++j) bitmap->palette[4 * j + 3] = alphas[j];
    }
}

bool makeRows(PngRead* read, png_uint_32 height) {
    read->rows = static_cast<png_bytep*>(RwKernel_Malloc(sizeof(png_bytep) * height, kPngHint));
    if (!read->rows) return false;
    for (png_uint_32 y = 0; y < height; ++y)
        read->rows[y] = read->bitmap->pixels + size_t(y) * read->bitmap->stride;
    return true;
}

bool decode(PngRead* read) {
    if (setjmp(png_jmpbuf(read->png))) return false;
    png_set_read_fn(read->png, read->stream, readData);
    png_set_user_limits(read->png, png_uint_32(RW_IMAGE_MAX_SIDE), png_uint_32(RW_IMAGE_MAX_SIDE));
    png_set_chunk_malloc_max(read->png, kChunkCeiling);
    png_set_chunk_cache_max(read->png, kChunkCacheEntries);
    png_read_info(read->png, read->info);
    png_uint_32 width, height;
    int bitDepth, colourType;
    png_get_IHDR(read->png, read->info, &width, &height, &bitDepth, &colourType, nullptr, nullptr,
                 nullptr);
    const int32_t depth = setUpTransforms(read->png, colourType, bitDepth);
    png_set_interlace_handling(read->png);
    png_read_update_info(read->png, read->info);
    if (!depth || !RwImage_SizeAccepted(width, height)) return false;

    read->bitmap = RwBitmap_Create(int32_t(width), int32_t(height), depth);
    if (!read->bitmap || !RwBitmap_AllocPixels(read->bitmap)) return false;
    // The rows the library writes must fit the bitmap's.
    if (png_get_rowbytes(read->png, read->info) > size_t(read->bitmap->stride)) return false;
    if (!makeRows(read, height)) return false;
    if (depth != 32) fillPalette(read, colourType);
    png_read_image(read->png, read->rows);
    png_read_end(read->png, nullptr);
    return true;
}

// libpng's own handlers print to the console; a failed read is reported as the
// reader's result instead.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

}  // namespace

RwBitmap* RwBitmap_ReadPng(const char* name) {
    if (!name) {
        RwFault_Report(0, RW_ERR_NULL_ARG, "No PNG file name");
        return nullptr;
    }
    PngRead read{};
    read.stream = RwByteStream_Open(RW_STREAM_FILENAME, RW_STREAM_READ, name);
    if (!read.stream) return nullptr;
    read.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning,
                                        nullptr, allocate, release);
    read.info = read.png ? png_create_info_struct(read.png) : nullptr;
    const bool decoded = read.info && decode(&read);
    RwKernel_Free(read.rows);
    if (!decoded && read.bitmap) {
        RwBitmap_Destroy(read.bitmap);
        read.bitmap = nullptr;
    }
    if (read.png) png_destroy_read_struct(&read.png, read.info ? &read.info : nullptr, nullptr);
    RwByteStream_Close(read.stream, nullptr);
    return read.bitmap;
}
