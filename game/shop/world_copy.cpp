/*
 * Copies a world in two stages: a round trip through a memory stream, then a deep clone of each
 * further clump. The clump kept in the world's own data belongs to the first stage, so the cloning
 * loop skips it. Destroying skips it too and leaves it to the world's own destruction.
 */
#include "game/shop/world_copy.h"

#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "engine/world/world_stream.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/scene_clumps.h"

namespace {

// Gathering the clumps first lets the caller remove them from the world while going through the
// list.
std::vector<RpClump*> ClumpsOf(RpWorld* world) {
    std::vector<RpClump*> clumps;
    RpWorld_ForAllClumps(
        world,
        [](RpClump* clump, void* list) {
            static_cast<std::vector<RpClump*>*>(list)->push_back(clump);
            // Returning the clump keeps the enumeration going; null would end it.
            return clump;
        },
        &clumps);
    return clumps;
}

RpWorld* StreamCopy(RpWorld* source) {
    RwByteStream* out = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    if (!out) return nullptr;
    const bool written = RpWorld_StreamWrite(source, out) != nullptr;
    RwStreamMemory memory{nullptr, 0};
    // Closing hands over the written buffer, which is freed below whether or not the write or the
    // read succeeded.
    RwByteStream_Close(out, &memory);
    RpWorld* copy = nullptr;
    if (written) {
        if (RwByteStream* in = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory)) {
            if (RwByteStream_FindChunk(in, RW_CHUNK_WORLD, nullptr, nullptr))
                copy = RpWorld_StreamRead(in);
            RwByteStream_Close(in, nullptr);
        }
    }
    if (memory.buffer) RwKernel_Free(memory.buffer);
    return copy;
}

}  // namespace

RpWorld* CopySceneWorld(RpWorld* source) {
    if (!source) return nullptr;
    RpWorld* copy = StreamCopy(source);
    if (!copy) return nullptr;
    const RpClump* held = FwWorldData_Of(source)->clump;
    for (RpClump* clump : ClumpsOf(source)) {
        if (clump == held) continue;
        RpClump* clone = CloneClumpDeep(clump);
        if (!clone) {
            // The copy may already hold some clones, and these are destroyed along with it.
            DestroySceneWorld(copy);
            return nullptr;
        }
        RpWorld_AddClump(copy, clone);
    }
    return copy;
}

void DestroySceneWorld(RpWorld* world) {
    if (!world) return;
    const RpClump* held = FwWorldData_Of(world)->clump;
    for (RpClump* clump : ClumpsOf(world)) {
        if (clump == held) continue;
        RpWorld_RemoveClump(world, clump);
        RpClump_Destroy(clump);
    }
    RpWorld_Destroy(world);
}
