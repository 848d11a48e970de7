/*
 * Stores an imposter atlas as a small stream file and reads it back. Reading takes a texture out
 * of the dictionary it came in, then accepts the data chunk behind it only if every value passes
 * the checks. Writing lends the caller's texture to a temporary dictionary and emits the same two
 * chunks in the same order. The byte form runs that write into a memory stream and hands back a
 * copy of the buffer. The texture reference is what needs care: a successful read passes one to
 * the caller, while a write leaves the caller's in place.
 */
#include "framework/scene/imposter_file.h"

#include <cmath>

#include "engine/core/chunk.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_set_stream.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"

namespace {

constexpr uint32_t kDictionaryChunk = 22;
constexpr uint32_t kDurationsBytes = 12;
// Room beyond the pixels for every chunk header, name and count of the file.
constexpr uint32_t kHeadersBytes = 1024;

// The callback stores the texture and returns null to end the walk there; an empty set leaves the
// result null.
RwTex* FirstTexture(RwTexSet* set) {
    RwTex* first = nullptr;
    RwTexSet_ForEachTex(
        set,
        [](RwTex* texture, void* data) {
            *static_cast<RwTex**>(data) = texture;
            return static_cast<RwTex*>(nullptr);
        },
        &first);
    return first;
}

// The finite test is needed for infinity, which would pass the comparison alone.
bool Positive(float value) { return std::isfinite(value) && value > 0.0f; }

}  // namespace

bool ImposterFile_Read(RwByteStream* stream, ImposterAtlas* out) {
    uint32_t length = 0, version = 0;
    if (!RwByteStream_FindChunk(stream, kDictionaryChunk, &length, &version)) return false;
    RwTexSet* set = RwTexSet_ReadChunk(stream);
    if (!set) return false;
    RwTex* texture = FirstTexture(set);
    // Detached before the set is destroyed, so that the texture outlives it.
    if (texture) RwTexSet_RemoveTex(texture);
    RwTexSet_Destroy(set);
    if (!texture) return false;
    uint32_t type = 0, size = 0;
    ImposterAtlas read{texture};
    // The && chain keeps the reads in file order and stops at the first failure: two floats and
    // one integer make up the 12 bytes.
    const bool valid =
        RwChunkHead_ReadRaw(stream, &type, &size, nullptr, nullptr) && type == IMPOSTER_CHUNK &&
        size == kDurationsBytes && RwByteStream_ReadF32(stream, &read.idleDuration, 1) &&
        RwByteStream_ReadF32(stream, &read.walkDuration, 1) &&
        RwByteStream_ReadI32(stream, &read.directionCount, 1) && Positive(read.idleDuration) &&
        Positive(read.walkDuration) && read.directionCount == IMPOSTER_DIRECTIONS;
    if (!valid) {
        RwTex_Release(texture);
        return false;
    }
    *out = read;
    return true;
}

bool ImposterFile_Write(RwByteStream* stream, const ImposterAtlas& atlas) {
    RwTexSet* dictionary = RwTexSet_Create();
    if (!dictionary) return false;
    RwTex* texture = atlas.texture;
    // Remembered because the texture's set changes as soon as it joins the temporary dictionary.
    RwTexSet* home = texture->set;
    if (home) RwTexSet_RemoveTex(texture);
    RwTexSet_AddTex(dictionary, texture);
    const bool written = RwTexSet_Write(dictionary, stream) != nullptr;
    // Taken out again whether or not the write succeeded, so destroying the dictionary cannot take
    // the caller's texture along.
    RwTexSet_RemoveTex(texture);
    if (home) RwTexSet_AddTex(home, texture);
    RwTexSet_Destroy(dictionary);
    return written && RwChunkHead_Write(stream, IMPOSTER_CHUNK, kDurationsBytes) &&
           RwByteStream_WriteF32(stream, &atlas.idleDuration, 1) &&
           RwByteStream_WriteF32(stream, &atlas.walkDuration, 1) &&
           RwByteStream_WriteI32(stream, &atlas.directionCount, 1);
}

std::vector<uint8_t> ImposterFile_Bytes(const ImposterAtlas& atlas) {
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    if (!stream) return {};
    // The atlas is one 32-bit level: the buffer is had once, not through a
    // series of doubling copies of a megabyte.
    const RwSurface* surface = atlas.texture->surface;
    // A 512 x 512 surface gives 1048576 bytes, so 1049600 are asked for with the headers; without
    // a surface only the header room is.
    const uint32_t pixels = surface ? uint32_t(surface->width) * uint32_t(surface->height) * 4 : 0;
    const bool written =
        RwByteStream_Presize(stream, pixels + kHeadersBytes) && ImposterFile_Write(stream, atlas);
    RwStreamMemory memory{};
    RwByteStream_Close(stream, &memory);
    std::vector<uint8_t> bytes;
    if (written && memory.buffer) bytes.assign(memory.buffer, memory.buffer + memory.size);
    // The closed stream leaves its buffer to this function, which frees it even after a failed
    // write.
    RwKernel_Free(memory.buffer);
    return bytes;
}

std::string ImposterFile_Name(const std::string& modelFile) {
    // A name without a "." is kept whole, since substr then runs to the end: "chr" becomes
    // "chr_imp&.rws".
    return modelFile.substr(0, modelFile.rfind('.')) + "_imp&.rws";
}
