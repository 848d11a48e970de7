#pragma once
// Chunk headers: 12 bytes (type, body length, library stamp), little-endian.
// Writers stamp version 0x37002 build 32; readers accept 0x35000..0x37002.

#include <cstdint>

struct RwByteStream;

enum : uint32_t {
    RW_STREAM_VERSION = 0x37002,
    RW_STREAM_BUILD = 32,
    RW_STREAM_OLDEST_VERSION = 0x35000,
    RW_CHUNK_HEADER_BYTES = 12,
};

enum : uint32_t {
    RW_CHUNK_STRUCT = 1,
    RW_CHUNK_STRING = 2,
    RW_CHUNK_EXTENSION = 3,
    RW_CHUNK_CAMERA = 5,
    RW_CHUNK_TEXTURE = 6,
    RW_CHUNK_MATERIAL = 7,
    RW_CHUNK_MATERIAL_LIST = 8,
    RW_CHUNK_ATOMIC_SECTOR = 9,
    RW_CHUNK_PLANE_SECTOR = 10,
    RW_CHUNK_WORLD = 11,
    RW_CHUNK_MATRIX = 13,
    RW_CHUNK_FRAME_LIST = 14,
    RW_CHUNK_GEOMETRY = 15,
    RW_CHUNK_CLUMP = 16,
    RW_CHUNK_LIGHT = 18,
    RW_CHUNK_STRING16 = 19,
    RW_CHUNK_ATOMIC = 20,
    RW_CHUNK_NATIVE_TEXTURE = 0x15,
    RW_CHUNK_TEXTURE_SET = 0x16,
    RW_CHUNK_GEOMETRY_LIST = 26,
};

// A header as read: the stamp unpacked; complex is 1 for chunks holding chunks.
struct RwChunkHeader {
    uint32_t type;
    uint32_t length;
    uint32_t version;
    uint32_t build;
    uint32_t isComplex;
};

uint32_t RwChunkHead_PackStamp(uint32_t version, uint32_t build);
// A stamp up to 0xFFFF is an old bare version (shifted left 8, build 0).
void RwChunkHead_UnpackStamp(uint32_t stamp, uint32_t* version, uint32_t* build);
bool RwChunkHead_IsVersionReadable(uint32_t version);

RwByteStream* RwChunkHead_Write(RwByteStream* stream, uint32_t type, uint32_t length,
                                uint32_t version = RW_STREAM_VERSION,
                                uint32_t build = RW_STREAM_BUILD);
// 1, or 0 with 0x8000001A when the stream holds fewer than 12 bytes; outs may be null.
int RwChunkHead_ReadRaw(RwByteStream* stream, uint32_t* type, uint32_t* length, uint32_t* version,
                        uint32_t* build);
RwByteStream* RwChunkHead_Read(RwByteStream* stream, RwChunkHeader* header);
int RwChunkHead_IsComplex(const RwChunkHeader* header);

// Skips chunks of other types up to the body of the next chunk of this type;
// 0 on a failed read or skip, and with 0x80000004 for a version outside the window.
int RwByteStream_FindChunk(RwByteStream* stream, uint32_t type, uint32_t* length,
                           uint32_t* version);
