// The world record: an owned clump and the glow settings, stored in 12 bytes
// (24 plus the clump's body with a clump).

#include "engine/core/chunk.h"
#include "engine/core/stream.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/fw_chunk_reader.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/fw_registration.h"

namespace {

// Gives each world an owned clump and a set of glow values, and carries them through copying,
// destruction and streaming. Construction also turns off the engine's own sector drawing by
// installing SkipSector. The stream holds a version, a flag byte, the clump if there is one, then
// the glow values. Since each block destroys its clump, a copied world receives a clone and not
// the same pointer.
constexpr int32_t kWorldStoredVersion = 2;
// Version 4, flag 1, two 16-bit values 4 and three single bytes 3 make 12.
constexpr int32_t kSizeWithoutClump = 12;
// The further 12 bytes are the header of the nested clump chunk.
constexpr int32_t kSizeWithClump = 24;

FwWorldData* WorldRecordOf(const void* world, int32_t offset) {
    return FwRecordAt<FwWorldData>(world, offset);
}

// The framework draws a world's sectors through its layers, never the engine.
RpWorldSector* SkipSector(RpWorldSector* sector) { return sector; }

// The starting values in field order are no clump, glow 2, burnin 4, enable 0, hotspots 0 and
// alpha 200.
void* ConstructWorld(void* world, int32_t offset, int32_t) {
    RpWorld_SetSectorRenderCallback(static_cast<RpWorld*>(world), SkipSector);
    *WorldRecordOf(world, offset) = FwWorldData{nullptr, 2, 4, 0, 0, 200};
    return world;
}

void* DestructWorld(void* world, int32_t offset, int32_t) {
    FwWorldData* data = WorldRecordOf(world, offset);
    if (data->clump) {
        // The clump is asked which world it is in, as that may be none; destroying it while still
        // a member would leave that world with a dead entry.
        if (RpWorld* in = RpClump_GetWorld(data->clump)) RpWorld_RemoveClump(in, data->clump);
        RpClump_Destroy(data->clump);
        // Cleared because ReadWorld also calls this on a world that lives on.
        data->clump = nullptr;
    }
    return world;
}

void* CopyWorld(void* dst, const void* src, int32_t offset, int32_t) {
    const FwWorldData* source = WorldRecordOf(src, offset);
    FwWorldData* data = WorldRecordOf(dst, offset);
    *data = *source;
    // Replaces the source's pointer brought over by the assignment above, which would otherwise
    // have two worlds destroying one clump. The clone is not added to the new world here.
    data->clump = source->clump ? RpClump_Clone(source->clump) : nullptr;
    return dst;
}

// Null covers a missing chunk, a failed read and a chunk that cannot be closed; in the last case
// the clump has no owner yet and is destroyed here.
RpClump* ReadClump(FwChunkReader& in) {
    if (!in.BeginChunk(RW_CHUNK_CLUMP)) return nullptr;
    RpClump* clump = RpClump_StreamRead(in.Stream());
    if (clump && !in.EndChunk()) {
        RpClump_Destroy(clump);
        return nullptr;
    }
    return clump;
}

RwByteStream* ReadWorld(RwByteStream* stream, int32_t length, void* object, int32_t offset,
                        int32_t) {
    FwChunkReader in(stream, length);
    RpWorld* world = static_cast<RpWorld*>(object);
    FwWorldData* data = WorldRecordOf(world, offset);
    int32_t version = 0;
    uint8_t hasClump = 0;
    if (!in.I32(&version) || !in.U8(&hasClump)) return nullptr;
    if (hasClump) {
        RpClump* clump = ReadClump(in);
        if (!clump) return nullptr;
        // Drops an earlier clump once the new one is complete, so a failed clump read leaves the
        // old one in place.
        DestructWorld(world, offset, 0);
        data->clump = clump;
        RpWorld_AddClump(world, clump);
    }
    // Lower versions end here and the glow values keep what the block already held.
    if (version < 2) return stream;
    // Reading into a copy keeps a failure halfway from changing some of the settings. It is taken
    // after the clump is stored, so writing it back preserves the new pointer.
    FwWorldData glow = *data;
    if (!in.I16(&glow.glow) || !in.I16(&glow.burnin) || !in.U8(&glow.enable) ||
        !in.U8(&glow.hotspots) || !in.U8(&glow.alpha)) {
        return nullptr;
    }
    *data = glow;
    return stream;
}

RwByteStream* WriteWorld(RwByteStream* stream, int32_t, void* world, int32_t offset, int32_t) {
    const FwWorldData* data = WorldRecordOf(world, offset);
    if (!FwWriteI32(stream, kWorldStoredVersion) || !FwWriteU8(stream, data->clump ? 1 : 0))
        return nullptr;
    if (data->clump && !RpClump_StreamWrite(data->clump, stream)) return nullptr;
    // The order must match the reads in ReadWorld; the casts to unsigned keep the bit pattern of
    // negative values.
    return FwWriteU16(stream, static_cast<uint16_t>(data->glow)) &&
                   FwWriteU16(stream, static_cast<uint16_t>(data->burnin)) &&
                   FwWriteU8(stream, data->enable) && FwWriteU8(stream, data->hotspots) &&
                   FwWriteU8(stream, data->alpha)
               ? stream
               : nullptr;
}

// A clump whose own stream size is 500 gives 524.
int32_t WorldStreamSize(const void* world, int32_t offset, int32_t) {
    RpClump* clump = WorldRecordOf(world, offset)->clump;
    return clump ? kSizeWithClump + static_cast<int32_t>(RpClump_GetStreamSize(clump))
                 : kSizeWithoutClump;
}

}  // namespace

int32_t FwWorldData_Register() {
    const int32_t offset = RpWorld_RegisterExtension(sizeof(FwWorldData), FW_ID_WORLD,
                                                     ConstructWorld, DestructWorld, CopyWorld);
    // Returns before the offset is stored, so a failure leaves it unchanged and sets no stream
    // callbacks.
    if (offset < 0) return offset;
    gFwOffsets.world = offset;
    return RpWorld_SetStreamCallbacks(FW_ID_WORLD, ReadWorld, WriteWorld, WorldStreamSize);
}
