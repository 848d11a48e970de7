// Seeds of the texture and image readers: dictionaries and textures from the
// engine's writers; BMP, DDS and the portable dictionary, which the engine
// only reads, as the smallest files of their layouts; PNG and TIFF from the
// libraries' own writers.

#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/chunk.h"
#include "engine/core/image/bitmap_chunk.h"
#include "engine/core/image/portable_texture_set.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_set_stream.h"
#include "engine/core/image/texture_stream.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/d3d9/native_texture.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"
#include "seeds.h"

namespace seeds {

namespace {

// The data must not lie inside the vector itself, since the insert may move its storage.
void append(Bytes* bytes, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), p, p + n);
}
// Keeps the low 16 bits of the value, stored low byte first.
void appendU16(Bytes* bytes, uint32_t value) {
    uint8_t b[2];
    RwLE_PutU16(b, uint16_t(value));
    append(bytes, b, 2);
}
void appendU32(Bytes* bytes, uint32_t value) {
    uint8_t b[4];
    RwLE_PutU32(b, value);
    append(bytes, b, 4);
}

// Rows of 4x4 blocks for a packed raster.
RwTex* texture(RwSurface* raster, const char* name, bool packed = false) {
    for (int32_t level = 0; level < RwSurface_GetLevelCount(raster); ++level) {
        uint8_t* pixels = RwSurface_Lock(raster, level, RW_SURFACE_LOCK_WRITE);
        // A level that cannot be locked is left unfilled rather than ending the run.
        if (!pixels) continue;
        // Rounded up so that a level smaller than a block still has one row: height 8 gives 2
        // rows, height 2 gives 1.
        const int32_t rows = packed ? (raster->height + 3) / 4 : raster->height;
        for (int32_t i = 0; i < raster->stride * rows; ++i) pixels[i] = uint8_t(i * 7);
        RwSurface_Unlock(raster);
    }
    RwTex* made = RwTex_Create(raster);
    RwTex_SetName(made, name);
    made->filterAddressing = 0x1102;
    return made;
}

// In a native texture body: the raster format, its type, and level 0's byte count.
constexpr size_t kFormatWord = 72;
constexpr size_t kTypeByte = 72 + 14;
// Counted from the start of the chunk, header included, whereas the two offsets above count from
// the start of the body.
constexpr size_t kFirstLevel = RW_CHUNK_HEADER_BYTES + 88;

// A packed 64-wide texture made a camera raster, locked through a copy of
// the 64 x 64 back buffer (a pitch of 256), its level 0 as long as that lock
// takes. 260 rows (65 of blocks) were read past the copy's end; 64 rows read,
// and the camera raster never released the device texture it held.
void writeCameraTexture(int32_t height, const char* name) {
    // Starts from a valid packed texture as the engine writes it, then patches lengths, type and
    // format in the bytes, so everything not patched stays as the writer made it.
    RwTex* tall =
        texture(RwDxSurface_CreateWithFormat(64, height, d3d9::D3DFMT_DXT1, RW_SURFACE_TEXTURE),
                "tall", true);
    uint32_t size = 0;
    RwDxNativeTex_GetSize(&size, tall, 0);
    Bytes body =
        Written([&](RwByteStream* s) { return RwDxNativeTex_Write(s, tall, int32_t(size)) != 0; });
    RwTex_Release(tall);
    // For a height of 260 this is 65 rows of 256 bytes, 16640; for 64 it is 16 rows, 4096. A
    // 64-wide DXT1 row is only 16 blocks of 8 bytes, 128, so the level has to grow.
    const uint32_t lockBytes = 256 * uint32_t(height / 4);
    // The 4 is the level's byte count, which precedes its data. Only the added bytes become 0x5A;
    // the pixels already written stay.
    body.resize(kFirstLevel + 4 + lockBytes, 0x5A);
    // Must follow the resize, as it is taken from the new size: the chunk's length leaves out its
    // own header.
    PutU32(&body, 4, uint32_t(body.size()) - RW_CHUNK_HEADER_BYTES);
    body[RW_CHUNK_HEADER_BYTES + kTypeByte] = RW_SURFACE_CAMERA;
    PutU32(&body, RW_CHUNK_HEADER_BYTES + kFormatWord, RW_FORMAT_8888);  // the back buffer's
    PutU32(&body, kFirstLevel, lockBytes);
    Save("native_texture", name, body);
}

// The set holds the three textures until it is destroyed, so none is released here and the one
// found by name later is only borrowed.
void writeTextures() {
    RwTexSet* set = RwTexSet_Create();
    RwTexSet_AddTex(
        set, texture(RwSurface_Create(
                         8, 8, 0, uint32_t(RW_FORMAT_8888) | RW_SURFACE_TEXTURE | RW_FORMAT_MIPMAP),
                     "mipped"));
    RwTexSet_AddTex(
        set,
        texture(RwSurface_Create(4, 4, 0, uint32_t(RW_FORMAT_565) | RW_SURFACE_TEXTURE), "plain"));
    RwTexSet_AddTex(
        set, texture(RwDxSurface_CreateWithFormat(8, 8, d3d9::D3DFMT_DXT1, RW_SURFACE_TEXTURE),
                     "packed", true));
    const Bytes dictionary =
        Written([&](RwByteStream* s) { return RwTexSet_Write(set, s) != nullptr; });
    Save("texture_set", "three-textures", dictionary);
    Save("render", "dictionary-only", dictionary);
    // The raster type byte of the packed texture made a camera raster: its
    // device texture leaked.
    const size_t packed = BodyOf(dictionary, RW_CHUNK_STRUCT, 3);
    for (uint8_t type : {RW_SURFACE_CAMERA, RW_SURFACE_DEPTH, RW_SURFACE_CAMERA_TEXTURE}) {
        // Each type is patched into a fresh copy, so one variant's changes do not reach the next.
        Bytes camera = dictionary;
        camera[packed + kTypeByte] = type;
        // The camera type also takes the back buffer's format, as in writeCameraTexture; the other
        // two keep the packed texture's own.
        if (type == RW_SURFACE_CAMERA) PutU32(&camera, packed + kFormatWord, RW_FORMAT_8888);
        Save("texture_set", ("regress-raster-type-" + std::to_string(type)).c_str(), camera);
    }

    RwTex* plain = RwTexSet_FindTex(set, "plain");
    // The writer takes the size as an argument, so it is asked for first.
    uint32_t size = 0;
    RwDxNativeTex_GetSize(&size, plain, 0);
    Save("native_texture", "plain", Written([&](RwByteStream* s) {
             return RwDxNativeTex_Write(s, plain, int32_t(size)) != 0;
         }));
    Save("texture", "named", Written([&](RwByteStream* s) { return RwTex_Write(plain, s); }));
    // Only after the last use of the borrowed texture.
    RwTexSet_Destroy(set);
    writeCameraTexture(260, "regress-camera-overflow");
    writeCameraTexture(64, "regress-camera-leak");
}

// One texture of form 0 stored as a single 4 x 4 32-bit bitmap.
void writePortableSet() {
    Bytes image;
    // Width, height, depth and stride: 4 pixels of 32 bits make 16 bytes a row, and four rows make
    // the 64 bytes that follow.
    for (uint32_t v : {4u, 4u, 32u, 16u}) appendU32(&image, v);
    for (int i = 0; i < 64; ++i) image.push_back(uint8_t(i * 3));
    Bytes bitmap = Written([&](RwByteStream* s) {
        // The outer length counts the inner struct's 12-byte header too: 80 + 12 = 92.
        return RwChunkHead_Write(s, RW_CHUNK_BITMAP, uint32_t(image.size()) + 12) &&
               RwChunkHead_Write(s, RW_CHUNK_STRUCT, uint32_t(image.size())) &&
               RwByteStream_Write(s, image.data(), uint32_t(image.size()));
    });
    Bytes body;
    appendU16(&body, 1);
    appendU16(&body, 0);
    // Two 32-byte name fields. The initializer zeroes the whole array, so the bytes after each
    // name are the same on every run.
    char names[64] = "stone";
    std::strcpy(names + 32, "stonem");
    append(&body, names, sizeof names);
    appendU32(&body, 1);
    appendU32(&body, 0x1102);
    body.insert(body.end(), bitmap.begin(), bitmap.end());
    Save("portable_texture_set", "one-texture", Written([&](RwByteStream* s) {
             return RwChunkHead_Write(s, RW_CHUNK_PORTABLE_TEXTURE_SET, uint32_t(body.size())) &&
                    RwByteStream_Write(s, body.data(), uint32_t(body.size()));
         }));
}

// A DDS file: the magic, the 124-byte header, then the data.
Bytes dds(uint32_t flags, uint32_t width, uint32_t height, uint32_t mips, uint32_t pixelFlags,
          uint32_t fourCC, uint32_t bits, uint32_t red, uint32_t caps2, size_t dataBytes) {
    // 4 bytes of magic and 124 of header, then the data. Fields not set below stay zero.
    Bytes bytes(128 + dataBytes, 0);
    PutU32(&bytes, 0, 0x20534444);
    PutU32(&bytes, 4, 124);
    PutU32(&bytes, 8, flags);
    // The file stores height before width, the reverse of the parameters.
    PutU32(&bytes, 12, height);
    PutU32(&bytes, 16, width);
    PutU32(&bytes, 28, mips);
    // The size of the pixel-format block that starts here, a fixed 32.
    PutU32(&bytes, 76, 32);
    PutU32(&bytes, 80, pixelFlags);
    PutU32(&bytes, 84, fourCC);
    PutU32(&bytes, 88, bits);
    PutU32(&bytes, 92, red);
    PutU32(&bytes, 96, red ? 0xFF00 : 0);
    PutU32(&bytes, 100, red ? 0xFF : 0);
    PutU32(&bytes, 104, red == 0xFF0000 ? 0xFF000000u : 0);
    // A cube map adds the complex flag, 8, to the texture flag.
    PutU32(&bytes, 108, caps2 ? 0x1008 : 0x1000);
    PutU32(&bytes, 112, caps2);
    for (size_t i = 128; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 13);
    return bytes;
}

void writeDds() {
    constexpr uint32_t kBasic = 0x1007, kMips = 0x20000, kRgb = 0x40, kAlpha = 0x1, kFourCC = 0x4;
    // Four levels of 64, 16, 4 and 1 pixels, four bytes each: 340 bytes.
    Save("dds", "argb-mips",
         dds(kBasic | kMips, 8, 8, 4, kRgb | kAlpha, 0, 32, 0xFF0000, 0, 4 * (64 + 16 + 4 + 1)));
    Save("dds", "rgb565", dds(kBasic, 4, 4, 0, kRgb, 0, 16, 0xF800, 0, 32));
    Save("dds", "dxt1", dds(kBasic, 8, 8, 0, kFourCC, d3d9::D3DFMT_DXT1, 0, 0, 0, 32));
    // Sides that are no multiple of 4 round up to whole blocks: 5 x 3 takes 2 x 1 blocks of 16
    // bytes, 32 in all.
    Save("dds", "dxt5-odd", dds(kBasic, 5, 3, 0, kFourCC, d3d9::D3DFMT_DXT5, 0, 0, 0, 32));
    // 0xFE00 marks a cube map with all six faces present; each face is 4 x 4 pixels of 4 bytes,
    // 64.
    Save("dds", "cube", dds(kBasic, 4, 4, 0, kRgb | kAlpha, 0, 32, 0xFF0000, 0xFE00, 6 * 64));
    // A palette of 256 four-byte colours, 1024 bytes, comes before the 16 index bytes.
    Save("dds", "p8", dds(kBasic, 4, 4, 0, 0, 0, 8, 0, 0, 1024 + 16));
    // Pixels of eight bytes in formats the device lacks: once a shift by 32 or more.
    for (uint32_t format : {36u, 110u, 113u, 115u, 116u})
        Save("dds", ("regress-wide-pixels-" + std::to_string(format)).c_str(),
             dds(kBasic, 4, 4, 0, kFourCC, format, 0, 0, 0, 256));
}

void writeBmp() {
    // A 3 x 2 24-bit image, rows padded to 12 bytes.
    Bytes bmp = {'B', 'M'};
    // 54 is the 14-byte file header plus the 40-byte info header; the pixels are two rows of 12
    // bytes.
    appendU32(&bmp, 54 + 24);
    appendU32(&bmp, 0);
    appendU32(&bmp, 54);
    for (uint32_t v : {40u, 3u, 2u}) appendU32(&bmp, v);
    appendU16(&bmp, 1);
    appendU16(&bmp, 24);
    for (int i = 0; i < 6; ++i) appendU32(&bmp, 0);
    for (int i = 0; i < 24; ++i) bmp.push_back(uint8_t(i * 11));
    Save("bmp", "rgb24", bmp);
    // A 4 x 4 8-bit palette image of two colours.
    Bytes pal = {'B', 'M'};
    // The palette's two four-byte colours push the pixels from 54 to 62, the offset stored below.
    appendU32(&pal, 54 + 8 + 16);
    appendU32(&pal, 0);
    appendU32(&pal, 54 + 8);
    for (uint32_t v : {40u, 4u, 4u}) appendU32(&pal, v);
    appendU16(&pal, 1);
    appendU16(&pal, 8);
    // Compression none, 16 bytes of pixels, two resolutions left at zero, two colours used, none
    // marked important.
    for (uint32_t v : {0u, 16u, 0u, 0u, 2u, 0u}) appendU32(&pal, v);
    // Stored as blue, green, red, zero, so the first colour is red and the second green.
    appendU32(&pal, 0x00FF0000);
    appendU32(&pal, 0x0000FF00);
    // Alternates 0 and 1, so no index goes past the two colours.
    for (int i = 0; i < 16; ++i) pal.push_back(uint8_t(i & 1));
    Save("bmp", "palette8", pal);
}

// libpng may call this many times for one image; the io pointer is the output vector given to
// png_set_write_fn.
void pngWrite(png_structp png, png_bytep data, png_size_t n) {
    append(static_cast<Bytes*>(png_get_io_ptr(png)), data, n);
}
// Nothing to flush in memory, but it has to be given: with a null one libpng may fall back to its
// own flush, which treats the io pointer as a FILE.
void pngFlush(png_structp) {}

Bytes png(uint32_t width, uint32_t height, int bitDepth, int colourType, int channels) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The added byte covers a width that does not fill its last byte; other rows just get a spare
    // one, as in 3 x 16 bits, 6 bytes held in 7.
    std::vector<uint8_t> row(size_t(width) * size_t(channels) * size_t(bitDepth) / 8 + 1);
    // A libpng error jumps back here with a nonzero value, skips the block and returns whatever
    // was written so far. The vectors are declared above so that the jump passes over no
    // destructor.
    if (!setjmp(png_jmpbuf(png))) {
        png_set_write_fn(png, &out, pngWrite, pngFlush);
        png_set_IHDR(png, info, width, height, bitDepth, colourType, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_color palette[2] = {{255, 0, 0}, {0, 0, 255}};
        if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 2);
        png_text text = {};
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("Comment");
        text.text = const_cast<char*>("seed");
        // Set before png_write_info, which writes the text chunk that writePng later looks for.
        png_set_text(png, info, &text, 1);
        png_write_info(png, info);
        for (uint32_t y = 0; y < height; ++y) {
            for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t((i + y) & 1);
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

void writePng() {
    Save("png", "rgba", png(4, 4, 8, PNG_COLOR_TYPE_RGB_ALPHA, 4));
    Save("png", "palette", png(8, 2, 1, PNG_COLOR_TYPE_PALETTE, 1));
    Save("png", "grey16", png(3, 3, 16, PNG_COLOR_TYPE_GRAY, 1));
    // The text chunk's length made 2^31 - 1: once allocated as given.
    Bytes text = png(4, 4, 8, PNG_COLOR_TYPE_RGB_ALPHA, 4);
    // Starts after the 8-byte signature. The match is the chunk's type, and its big-endian length
    // is the four bytes before it.
    for (size_t i = 8; i + 8 <= text.size(); ++i)
        if (std::memcmp(text.data() + i, "tEXt", 4) == 0) {
            text[i - 4] = 0x7F;
            text[i - 3] = text[i - 2] = text[i - 1] = 0xFF;
            break;
        }
    Save("png", "regress-huge-chunk", text);
    // Sides of 10000 in a file of a hundred bytes (the header's CRC made good).
    Bytes wide = png(4, 4, 8, PNG_COLOR_TYPE_RGB_ALPHA, 4);
    // Width and height follow the signature, the header chunk's length and its type: 8 + 4 + 4 =
    // 16. 0x2710 is 10000.
    for (size_t at : {16u, 20u}) {
        wide[at] = wide[at + 1] = 0;
        wide[at + 2] = 0x27;
        wide[at + 3] = 0x10;
    }
    // A PNG checksum covers the type and the data but not the length: 4 + 13 = 17 bytes from
    // offset 12. It is stored at 29, high byte first; without it a reader could reject the header
    // before looking at the sides.
    const uLong crc = crc32(crc32(0, nullptr, 0), wide.data() + 12, 17);
    for (int i = 0; i < 4; ++i) wide[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    Save("png", "regress-huge-sides", wide);
}

// A tile of 0 asks for strips. The tile size is also part of the temporary file's name.
Bytes tiff(uint32_t width, uint32_t height, uint32_t tile) {
    const std::filesystem::path name =
        std::filesystem::temp_directory_path() / ("velloran-seed-" + std::to_string(tile) + ".tif");
    TIFF* file = TIFFOpen(name.c_str(), "w");
    TIFFSetField(file, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(file, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(file, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(file, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    // Holds one tile or one scanline, and every write reuses it since all its bytes are equal: 16
    // x 16 x 3 = 768 bytes, or 5 x 3 = 15.
    std::vector<uint8_t> pixels(size_t(tile ? tile * tile : width) * 3, 0x5A);
    if (tile) {
        TIFFSetField(file, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(file, TIFFTAG_TILELENGTH, tile);
        for (uint32_t y = 0; y < height; y += tile)
            for (uint32_t x = 0; x < width; x += tile)
                TIFFWriteTile(file, pixels.data(), x, y, 0, 0);
    } else {
        TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, 2);
        for (uint32_t y = 0; y < height; ++y) TIFFWriteScanline(file, pixels.data(), y, 0);
    }
    // Closing writes out the directory, so the file is read back only after this.
    TIFFClose(file);
    std::ifstream in(name, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(name);
    return bytes;
}

// The offset of the value of a tag of the first directory.
size_t tagValue(const Bytes& bytes, uint16_t tag) {
    // Bytes 4 to 7 of the header give the directory's offset; it holds a 16-bit count and then
    // 12-byte entries, with the value 8 bytes into each. Everything is read as little-endian,
    // which libtiff writes by default on a little-endian host.
    const size_t directory = RwLE_GetU32(bytes.data() + 4);
    const uint16_t count = RwLE_GetU16(bytes.data() + directory);
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = directory + 2 + 12 * i;
        if (RwLE_GetU16(bytes.data() + entry) == tag) return entry + 8;
    }
    // Offset 0 lies in the file header and can be no entry's value, so callers take it as tag not
    // found.
    return 0;
}

// The tag made a long (type 4) of the value.
void putLong(Bytes* bytes, size_t value, uint32_t v) {
    (*bytes)[value - 6] = 4;
    (*bytes)[value - 5] = 0;
    // Fills all four value bytes, which is why the type, 6 bytes before, has to say long: a short
    // would use only two of them.
    PutU32(bytes, value, v);
}

void writeTiff() {
    Save("tiff", "strips", tiff(5, 4, 0));
    const Bytes tiled = tiff(16, 16, 16);
    Save("tiff", "tiles", tiled);
    // Tiles of 12288 x 12288 and sides of 12000 in files of a few hundred bytes.
    Bytes bigTiles = tiled;
    // 12288 is a multiple of 16, as TIFF asks of tile sides. One such tile is about 453 MB of RGB,
    // while the file still holds the 16 x 16 one.
    for (uint16_t tag : {uint16_t(TIFFTAG_TILEWIDTH), uint16_t(TIFFTAG_TILELENGTH)})
        if (size_t at = tagValue(bigTiles, tag)) putLong(&bigTiles, at, 12288);
    Save("tiff", "regress-huge-tiles", bigTiles);
    Bytes bigSides = tiled;
    // With 16 x 16 tiles, sides of 12000 call for 750 x 750 tiles, of which the file stores one.
    for (uint16_t tag : {uint16_t(TIFFTAG_IMAGEWIDTH), uint16_t(TIFFTAG_IMAGELENGTH)})
        if (size_t at = tagValue(bigSides, tag)) putLong(&bigSides, at, 12000);
    Save("tiff", "regress-huge-sides", bigSides);
}

}  // namespace

void WriteImages() {
    writeTextures();
    writePortableSet();
    writeDds();
    writeBmp();
    writePng();
    writeTiff();
}

}  // namespace seeds
