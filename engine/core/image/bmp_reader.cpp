/*
 * Decodes a Windows bitmap file into a new bitmap that the caller owns. The stream is only read or
 * skipped forwards, so decode takes header, palette, gap and pixel rows strictly in file order. A
 * BmpHeader carries the checked values from readHeader to the later steps. Pixels pass through one
 * scratch row, which convertRow turns into one index byte per pixel for palette images, or red,
 * green, blue and alpha bytes for the others. A failure at any step yields null.
 */
#include "engine/core/image/bmp_reader.h"

#include <algorithm>
#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/kernel.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"

namespace {

constexpr uint32_t kRowHint = 0x10000;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kMaxHeaderSize = 1024;
// Larger images are taken for damaged headers.

constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kRunLength8 = 1;
constexpr uint32_t kRunLength4 = 2;

// Once readHeader succeeds, the size has been accepted, compression is kUncompressed or, with 8
// bits only, kRunLength8, and paletteEntries is 0 above 8 bits. Later steps rely on this without
// checking again.
struct BmpHeader {
    uint32_t headerSize;
    uint32_t dataOffset;
    int32_t width;
    int32_t height;
    uint32_t bits;
    uint32_t compression;
    uint32_t paletteEntries;
};

bool refuse(uint32_t code, const char* message) {
    RwFault_Report(0, code, message);
    return false;
}

bool readExact(RwByteStream* stream, uint8_t* bytes, uint32_t n) {
    return RwByteStream_ReadExact(stream, bytes, n) != nullptr;
}

int32_t bitmapDepth(uint32_t bits) { return bits <= 4 ? 4 : bits == 8 ? 8 : 32; }

bool isSupportedBitCount(uint32_t bits) {
    switch (bits) {
        case 1:
        case 4:
        case 8:
        case 15:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

// File header, information header and the checks that need nothing else.
bool readHeader(RwByteStream* stream, BmpHeader& header) {
    uint8_t bytes[kInfoHeaderSize];
    if (!readExact(stream, bytes, 18) || RwLE_GetU16(bytes) != 0x4D42) return false;
    header.dataOffset = RwLE_GetU32(bytes + 10);
    header.headerSize = RwLE_GetU32(bytes + 14);
    const uint32_t size = header.headerSize;
    if (size != kCoreHeaderSize && (size < kInfoHeaderSize || size > kMaxHeaderSize))
        return refuse(RW_ERR_BAD_FORMAT, "Unsupported BMP header");
    // The size field is already consumed, hence the 4. A 124-byte header keeps 36 bytes and skips
    // 84; a 12-byte one keeps 8 and skips none. The buffer is reused, so the offsets below count
    // from the field after the size.
    const uint32_t kept = std::min(size, kInfoHeaderSize) - 4;
    if (!readExact(stream, bytes, kept) || !RwByteStream_Skip(stream, size - 4 - kept))
        return false;

    if (size == kCoreHeaderSize) {
        header.width = RwLE_GetI16(bytes);
        header.height = RwLE_GetI16(bytes + 2);
        header.bits = RwLE_GetU16(bytes + 6);
        header.compression = kUncompressed;
    } else {
        header.width = RwLE_GetI32(bytes);
        header.height = RwLE_GetI32(bytes + 4);
        header.bits = RwLE_GetU16(bytes + 10);
        header.compression = RwLE_GetU32(bytes + 12);
    }
    if (!isSupportedBitCount(header.bits))
        return refuse(RW_ERR_BAD_DEPTH, "Unsupported BMP bit count");
    const uint32_t entries = header.bits <= 8 ? 1u << header.bits : 0;
    const uint32_t used = size == kCoreHeaderSize ? 0 : RwLE_GetU32(bytes + 28);
    // An unset or oversized count means the full palette: at 8 bits, 16 stays 16, while 0 or 300
    // becomes 256.
    header.paletteEntries = used && used <= entries ? used : entries;

    // Top-down (negative height) images are not provided for.
    if (!RwImage_SizeAccepted(header.width, header.height))
        return refuse(RW_ERR_BAD_FORMAT, "Unsupported BMP size");
    // Run-length data only as 8-bit runs; 24- and 32-bit files ignore the value.
    const bool trueColour = header.bits == 24 || header.bits == 32;
    // Codes 1 and 2 are refused even at 24 and 32 bits; only codes from 3 up pass there, and are
    // then reset to kUncompressed.
    if (header.compression == kRunLength4 ||
        (header.compression == kRunLength8 && header.bits != 8) ||
        (header.compression > kRunLength8 && !trueColour))
        return refuse(RW_ERR_BAD_FORMAT, "Unsupported BMP compression");
    if (trueColour) header.compression = kUncompressed;
    if (header.paletteEntries && size != kCoreHeaderSize && size != kInfoHeaderSize)
        return refuse(RW_ERR_BAD_FORMAT, "Unsupported BMP palette");
    return true;
}

bool readPalette(RwByteStream* stream, const BmpHeader& header, RwBitmap* bitmap) {
    // Core-header palettes hold 3 bytes per entry, the others 4, whose last byte is dropped. File
    // order is blue, green, red.
    const uint32_t entryBytes = header.headerSize == kCoreHeaderSize ? 3 : 4;
    uint8_t entry[4];
    for (uint32_t i = 0; i < header.paletteEntries; ++i) {
        if (!readExact(stream, entry, entryBytes)) return false;
        uint8_t* out = bitmap->palette + 4 * i;
        out[0] = entry[2];
        out[1] = entry[1];
        out[2] = entry[0];
        out[3] = 255;
    }
    return true;
}

void convertRow(const uint8_t* in, uint32_t bits, int32_t width, uint8_t* out) {
    switch (bits) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
            for (int32_t x = 0; x < width; ++x) out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1;
            break;
        case 4:
            for (int32_t x = 0; x < width; ++x)
                out[x] = (x & 1) ? in[x >> 1] & 0x0F : in[x >> 1] >> 4;
            break;
        case 8:
            std::memcpy(out, in, size_t(width));
            break;
        case 15:
        case 16:
            for (int32_t x = 0; x < width; ++x, out += 4) {
                const uint16_t w = RwLE_GetU16(in + 2 * x);
                const bool wide = bits == 16;  // 5-6-5 rather than 5-5-5
                // Each channel is moved to the top of its byte and the low bits stay zero, so full
                // 5-bit red becomes 248, not 255.
                out[0] = uint8_t((w >> (wide ? 8 : 7)) & 0xF8);
                out[1] = uint8_t(wide ? (w >> 3) & 0xFC : (w >> 2) & 0xF8);
                out[2] = uint8_t((w << 3) & 0xF8);
                out[3] = 255;
            }
            break;
        default:  // 24 and 32: blue, green, red (unused)
            for (int32_t x = 0; x < width; ++x, out += 4, in += bits / 8) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = 255;
            }
            break;
    }
}

uint8_t* bitmapRow(RwBitmap* bitmap, int32_t fileRow) {
    // File row 0 is the bottom line: with height 4 it goes to bitmap row 3.
    return bitmap->pixels + size_t(bitmap->height - 1 - fileRow) * bitmap->stride;
}

bool readPlainRows(RwByteStream* stream, const BmpHeader& header, RwBitmap* bitmap, uint8_t* row) {
    // Rows are padded to 4 bytes: 5 pixels at 24 bits take 15 bytes, read as 16.
    const uint32_t rowBytes = ((header.bits * uint32_t(header.width) + 7) / 8 + 3) & ~3u;
    for (int32_t y = 0; y < header.height; ++y) {
        if (!readExact(stream, row, rowBytes)) return false;
        convertRow(row, header.bits, header.width, bitmapRow(bitmap, y));
    }
    return true;
}

// 8-bit runs; every row, however it ends, lands inside the bitmap.
bool readRunLengthRows(RwByteStream* stream, const BmpHeader& header, RwBitmap* bitmap,
                       uint8_t* row, uint32_t rowCapacity) {
    uint32_t position = 0;
    for (int32_t y = 0; y < header.height;) {
        uint8_t pair[2];
        if (!readExact(stream, pair, 2)) return false;
        const uint32_t count = pair[0];
        const uint32_t value = pair[1];
        // A count above zero repeats the value, so 3, 7 gives 7 7 7. A zero count with a value of
        // 3 or more announces that many literal bytes, padded to an even number. The pairs 0, 0
        // and 0, 1 end a row and the image.
        if (count > 0 || value >= 3) {
            const uint32_t run = count > 0 ? count : value;
            // The limit is the row buffer, not the width: 5 pixels allow 8 bytes, of which
            // convertRow copies 5.
            if (position + run > rowCapacity) return false;
            if (count > 0) {
                std::memset(row + position, int(value), run);
            } else if (!readExact(stream, row + position, run) ||
                       ((run & 1) && !RwByteStream_Skip(stream, 1))) {
                return false;
            }
            position += run;
            continue;
        }
        if (value == 2) return false;  // deltas are not provided for
        // A row reaches the bitmap only at its end marker. An end-of-image marker also stores the
        // current row, and the file rows after it keep what RwBitmap_AllocPixels left there.
        convertRow(row, header.bits, header.width, bitmapRow(bitmap, y));
        if (value == 1) break;  // end of image
        std::memset(row, 0, rowCapacity);
        position = 0;
        ++y;
    }
    return true;
}

bool readBmpPixels(RwByteStream* stream, const BmpHeader& header, RwBitmap* bitmap) {
    // Width rounded up to 8 pixels, times whole bytes per pixel, covers the padded file row: 5
    // pixels at 24 bits give 24 bytes against 16. The row must start zeroed because
    // readRunLengthRows clears it only after a row end.
    const uint32_t capacity = ((uint32_t(header.width) + 7) & ~7u) * ((header.bits + 7) / 8);
    auto* row = static_cast<uint8_t*>(RwKernel_Calloc(capacity, 1, kRowHint));
    if (!row) return refuse(RW_ERR_NO_MEMORY, "Cannot allocate a BMP row");
    const bool read = header.compression == kRunLength8
                          ? readRunLengthRows(stream, header, bitmap, row, capacity)
                          : readPlainRows(stream, header, bitmap, row);
    RwKernel_Free(row);
    return read;
}

RwBitmap* decode(RwByteStream* stream) {
    BmpHeader header{};
    if (!readHeader(stream, header)) return nullptr;
    RwBitmap* bitmap = RwBitmap_Create(header.width, header.height, bitmapDepth(header.bits));
    if (!bitmap) return nullptr;
    const uint32_t entryBytes = header.headerSize == kCoreHeaderSize ? 3 : 4;
    // Bytes consumed once the palette is read: 14 + 40 + 256 * 4 = 1078 for a full 8-bit image. A
    // smaller dataOffset has to fail before the subtraction below, which would wrap.
    const uint32_t position = 14 + header.headerSize + header.paletteEntries * entryBytes;
    const bool read = RwBitmap_AllocPixels(bitmap) && readPalette(stream, header, bitmap) &&
                      header.dataOffset >= position &&
                      RwByteStream_Skip(stream, header.dataOffset - position) &&
                      readBmpPixels(stream, header, bitmap);
    if (!read) {
        RwBitmap_Destroy(bitmap);
        return nullptr;
    }
    return bitmap;
}

}  // namespace

RwBitmap* RwBitmap_ReadBmp(const char* name) {
    if (!name) return nullptr;
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_FILENAME, RW_STREAM_READ, name);
    if (!stream) return nullptr;
    RwBitmap* bitmap = decode(stream);
    RwByteStream_Close(stream, nullptr);
    return bitmap;
}
