// Memory streams and raster filling shared by the native-texture and DDS tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/d3d9/surface_bitmap.h"

namespace d3d9_driver_test {

// What a writer put into a memory stream; empty when it failed.
template <typename Write>
std::vector<uint8_t> WrittenBytes(Write write) {
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    const bool ok = write(stream);
    RwStreamMemory memory{};
    RwByteStream_Close(stream, &memory);
    std::vector<uint8_t> bytes;
    if (ok) bytes.assign(memory.buffer, memory.buffer + memory.size);
    RwKernel_Free(memory.buffer);
    return bytes;
}

// Runs read on a memory stream over the bytes; answers its result.
template <typename Read>
auto ReadFromBytes(std::vector<uint8_t>& bytes, Read read) {
    RwStreamMemory memory{bytes.data(), uint32_t(bytes.size())};
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
    auto result = read(stream);
    RwByteStream_Close(stream, nullptr);
    return result;
}

// Rows of the locked level as stored: pixel rows or rows of 4x4 blocks.
inline uint32_t LockedRows(const RwSurface* raster) {
    return RwSurface_IsCompressed(raster) ? uint32_t(raster->height + 3) / 4
                                          : uint32_t(raster->height);
}

// The bytes of a locked level (rows of the locked pitch).
inline std::vector<uint8_t> LevelBytes(RwSurface* raster, int32_t level) {
    std::vector<uint8_t> bytes;
    if (uint8_t* pixels = RwSurface_Lock(raster, level, RW_SURFACE_LOCK_READ)) {
        bytes.assign(pixels, pixels + size_t(raster->stride) * LockedRows(raster));
        RwSurface_Unlock(raster);
    }
    return bytes;
}

// Every byte of the level set from seed, level and position.
inline void FillLevel(RwSurface* raster, int32_t level, uint8_t seed) {
    uint8_t* pixels = RwSurface_Lock(raster, level, RW_SURFACE_LOCK_WRITE);
    if (!pixels) return;
    const size_t bytes = size_t(raster->stride) * LockedRows(raster);
    for (size_t i = 0; i < bytes; ++i) pixels[i] = uint8_t(seed + 31 * level + i);
    RwSurface_Unlock(raster);
}

}  // namespace d3d9_driver_test
