/*
 * Stores a pipeline's tag and reserved word as extension data of four object types and reads them
 * back into one pending slot. Reading leaves the object itself alone, and a newer claim overwrites
 * one not yet taken, so a claim has to be taken before the next object's extensions are read.
 */
#include "engine/world/render_claim.h"

#include "engine/core/render_pipe.h"
#include "engine/core/stream.h"
#include "engine/world/drawable.h"
#include "engine/world/material.h"
#include "engine/world/world.h"

namespace {

constexpr uint32_t kRenderClaimExtension = 0x1F;
constexpr int32_t kClaimBytes = 8;

RpRenderClaim gPending{};
bool gHavePending = false;

template <typename Object>
const RwRenderPipe* pipelineOf(const void* object) {
    return static_cast<const Object*>(object)->pipeline;
}

using PipelineOfFn = const RwRenderPipe* (*)(const void* object);

template <PipelineOfFn PipelineOf>
int32_t claimSize(const void* object, int32_t, int32_t) {
    const RwRenderPipe* pipe = PipelineOf(object);
    return pipe && pipe->tag != 0 ? kClaimBytes : 0;
}

// Needs an object with a pipeline, since the pipe is used without a null test; claimSize gives 0
// for objects that have none.
template <PipelineOfFn PipelineOf>
RwByteStream* writeClaim(RwByteStream* stream, int32_t, void* object, int32_t, int32_t) {
    const RwRenderPipe* pipe = PipelineOf(object);
    const uint32_t words[2] = {pipe->tag, pipe->reserved};
    return RwByteStream_WriteU32(stream, words, 2);
}

// A claim of 4 bytes holds the owner alone and leaves the extra word 0. The pending slot changes
// only after the reads succeed, so a failed read keeps the earlier claim.
RwByteStream* readClaim(RwByteStream* stream, int32_t length, void*, int32_t, int32_t) {
    if (length < 4) return nullptr;
    RpRenderClaim claim{};
    if (!RwByteStream_ReadU32(stream, &claim.ownerId, 1)) return nullptr;
    if (length == kClaimBytes && !RwByteStream_ReadU32(stream, &claim.extra, 1)) return nullptr;
    gPending = claim;
    gHavePending = true;
    return stream;
}

// Registered with zero bytes and null callbacks, because the claim is kept in gPending and needs
// no room in the object.
template <PipelineOfFn PipelineOf, typename Register, typename SetStream>
bool attachTo(Register registerExtension, SetStream setStream) {
    return registerExtension(0, kRenderClaimExtension, nullptr, nullptr, nullptr) >= 0 &&
           setStream(kRenderClaimExtension, readClaim, writeClaim<PipelineOf>,
                     claimSize<PipelineOf>) >= 0;
}

}  // namespace

bool RpRenderClaim_Attach() {
    gHavePending = false;
    return attachTo<pipelineOf<RpDrawable>>(RpDrawable_RegisterExtension,
                                            RpDrawable_SetStreamCallbacks) &&
           attachTo<pipelineOf<RpWorld>>(RpWorld_RegisterExtension, RpWorld_SetStreamCallbacks) &&
           attachTo<pipelineOf<RpWorldSector>>(RpWorldSector_RegisterExtension,
                                               RpWorldSector_SetStreamCallbacks) &&
           attachTo<pipelineOf<RpSurfaceMat>>(RpSurfaceMat_RegisterExtension,
                                              RpSurfaceMat_SetStreamCallbacks);
}

// When nothing is pending, the caller's claim is left unchanged.
bool RpRenderClaim_Take(RpRenderClaim* claim) {
    if (!gHavePending) return false;
    *claim = gPending;
    gHavePending = false;
    return true;
}
