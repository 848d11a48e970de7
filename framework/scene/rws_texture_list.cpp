/*
 * Reads a chunk of named DDS images into a new texture set. The whole body is copied to memory
 * first and parsed from a memory stream, so a bad entry cannot move the scene stream off the
 * chunk's end.
 */
#include "framework/scene/rws_texture_list.h"

#include <string>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "engine/core/stream.h"
#include "engine/d3d9/dds_reader.h"

namespace {

constexpr uint32_t kBodyHint = RW_HINT_TEMPORARY;
// Name length, word and the smallest DDS file (magic and header).
constexpr uint64_t kSmallestEntry = 4 + 4 + 128;

struct StreamCloser {
    RwByteStream* stream;
    ~StreamCloser() { RwByteStream_Close(stream, nullptr); }
};

// One entry into the set; false ends the list.
bool ReadEntry(RwByteStream* body, RwTexSet* set) {
    int32_t nameLength = 0;
    // The length is checked before the string is made, so a wild one allocates nothing.
    if (!RwByteStream_ReadI32(body, &nameLength, 1) || nameLength < 0 ||
        !RwByteStream_CanDeliver(body, uint64_t(nameLength) + 4))
        return false;
    std::string name(size_t(nameLength), '\0');
    uint32_t word = 0;
    if (!RwByteStream_ReadExact(body, name.data(), uint32_t(nameLength)) ||
        !RwByteStream_ReadU32(body, &word, 1))
        return false;
    RwSurface* raster = RwSurface_ReadDds(body);
    if (!raster) return false;
    RwTex* texture = RwTex_Create(raster);
    if (!texture) {
        // No texture took the raster, so it is still this function's to destroy.
        RwSurface_Destroy(raster);
        return false;
    }
    RwTex_SetName(texture, name.c_str());
    texture->filterAddressing = word;
    RwTexSet_AddTex(set, texture);
    return true;
}

}  // namespace

RwTexSet* ReadTextureList(RwByteStream* stream, uint32_t length) {
    uint8_t* bytes = RwByteStream_ReadAlloc(stream, length, kBodyHint);
    // A null block is a failure only for a body with a length; an empty body gives an empty set.
    if (!bytes && length) return nullptr;
    RwTexSet* set = RwTexSet_Create();
    RwStreamMemory memory{bytes, length};
    RwByteStream* body =
        set ? RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory) : nullptr;
    if (body) {
        // Closes the memory stream at the end of this block, before its bytes are freed.
        const StreamCloser closer{body};
        int32_t count = 0;
        // Each entry takes at least 136 bytes, so a count of 3 needs 408 left in the body, or no
        // entry is read.
        if (RwByteStream_ReadI32(body, &count, 1) && count > 0 &&
            RwByteStream_CanDeliver(body, uint64_t(count) * kSmallestEntry))
            for (int32_t i = 0; i < count && ReadEntry(body, set); ++i) {
            }
    }
    RwKernel_Free(bytes);
    return set;
}
