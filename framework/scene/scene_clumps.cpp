/*
 * Works on whole clumps: switching their atomics on or off, cloning them with cameras, lights and
 * particle blending, and taking them out of a frame hierarchy or world. The deep clone reads the
 * blend pairs from the source, lets the engine clone the clump, then pairs the two frame
 * hierarchies so that copied cameras and lights can be hung on matching frames, and finally writes
 * the blend pairs back. Both pairings go by position, so they depend on the order in which the
 * engine's clone lists frames and atomics.
 */
#include "framework/scene/scene_clumps.h"

#include <algorithm>
#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/plugins/particle_batch.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/light.h"
#include "engine/world/light_stream.h"
#include "engine/world/world_membership.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/scene_particles.h"

namespace {

constexpr uint8_t kCollideAndRender = RP_DRAWABLE_COLLIDE | RP_DRAWABLE_RENDER;

// Frames of a hierarchy in depth-first order: the root, then each child's
// subtree. The engine's frame clone lists every frame's children in reverse,
// so a clone is walked mirrored to meet its frames in the source's order.
std::vector<RwXform*> FramesInOrder(RwXform* root, bool mirrored) {
    std::vector<RwXform*> order, pending, children;
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        RwXform* frame = pending.back();
        pending.pop_back();
        order.push_back(frame);
        children.clear();
        for (RwXform* child = frame->firstChild; child; child = child->nextSibling)
            children.push_back(child);
        // If the source root has children A and B, the clone lists B, A; reversing that gives A, B
        // again.
        if (mirrored) std::reverse(children.begin(), children.end());
        // Pushed last to first so that the first child is popped next and its whole subtree comes
        // before its siblings.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return order;
}

// Pairs the frames of a source clump with those of its clone by index in two parallel lists. It
// borrows the frames and records them once, so build it after cloning and use it while both
// hierarchies stay as they were.
class FrameMap {
public:
    FrameMap(RpClump* source, RpClump* clone)
        : from_(FramesInOrder(source->xform, false)), to_(FramesInOrder(clone->xform, true)) {}

    RwXform* Match(const RwXform* frame) const {
        for (size_t i = 0; i < from_.size() && i < to_.size(); ++i) {
            if (from_[i] == frame) return to_[i];
        }
        // Reached for a null frame or one outside the source hierarchy; the copied camera or light
        // is then given no frame.
        return nullptr;
    }

private:
    std::vector<RwXform*> from_;
    std::vector<RwXform*> to_;
};

struct CloneJob {
    RpClump* clone;
    const FrameMap* frames;
};

// The blending of a particle atomic's batch; none for other atomics.
struct BlendPair {
    // False marks a placeholder, which keeps the list as long as the clump's atomic list.
    bool kept;
    int32_t srcBlend;
    int32_t destBlend;
};

// One entry per atomic, in the clump's order; particle atomics get their
// batch made so the pair can be read.
std::vector<BlendPair> CollectBlendPairs(RpClump* clump) {
    std::vector<BlendPair> pairs;
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* atomic, void* data) -> RpDrawable* {
            BlendPair pair{};
            if (const RpParticleBatch* batch = MakeParticleBatch(atomic))
                pair = {true, batch->data.srcBlend, batch->data.destBlend};
            static_cast<std::vector<BlendPair>*>(data)->push_back(pair);
            return atomic;
        },
        &pairs);
    return pairs;
}

// The engine's clone lists the atomics in reverse, so the clone's first
// atomic takes the source's last pair. Matching by position keeps every
// later pair in place when an emitter failed to clone.
void RestoreBlendPairs(RpClump* clone, const std::vector<BlendPair>& pairs) {
    struct Walk {
        const std::vector<BlendPair>* pairs;
        size_t left;
    } walk{&pairs, pairs.size()};
    RpClump_ForAllDrawables(
        clone,
        [](RpDrawable* atomic, void* data) -> RpDrawable* {
            auto* pending = static_cast<Walk*>(data);
            // Returning null ends the walk once the pairs run out.
            if (pending->left == 0) return nullptr;
            // Counts down before looking at the pair, so atomics without blending use up their
            // place too. With three pairs the clone's first atomic reads index 2.
            const BlendPair& pair = (*pending->pairs)[--pending->left];
            if (!pair.kept) return atomic;
            if (RpParticleBatch* batch = MakeParticleBatch(atomic))
                SetParticleBatchBlend(batch, pair.srcBlend, pair.destBlend);
            return atomic;
        },
        &walk);
}

// Copies a light by writing it to a memory stream and reading it back; null when a stream can't be
// opened or the write or read fails.
RpLight* CopyLight(RpLight* light) {
    RwByteStream* out = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    if (!out) return nullptr;
    const bool written = RpLight_StreamWrite(light, out) != nullptr;
    RwStreamMemory memory{};
    // Closing the write stream hands over its buffer, which this function must free. It is closed
    // after a failed write as well, so that the buffer is still collected.
    RwByteStream_Close(out, &memory);
    RpLight* copy = nullptr;
    if (written) {
        RwByteStream* in = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        // The light's chunk header has to be found and passed before its contents can be read.
        if (in && RwByteStream_FindChunk(in, RW_CHUNK_LIGHT, nullptr, nullptr))
            copy = RpLight_StreamRead(in);
        if (in) RwByteStream_Close(in, nullptr);
    }
    // Freed only after the reader is closed, since the reader works directly on this memory.
    RwKernel_Free(memory.buffer);
    return copy;
}

}  // namespace

RpClump* SetClumpRenderFlags(RpClump* clump, bool on) {
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* atomic, void* data) -> RpDrawable* {
            if (!(FwAtomicData_Of(atomic)->flags & FW_ATOMIC_EXCLUDED)) {
                // The whole byte is assigned, so any other bit set in it is lost.
                atomic->object.flags = *static_cast<const bool*>(data) ? kCollideAndRender : 0;
            }
            return atomic;
        },
        &on);
    return clump;
}

RpClump* CloneClumpDeep(RpClump* clump) {
    const std::vector<BlendPair> pairs = CollectBlendPairs(clump);
    RpClump* clone = RpClump_Clone(clump);
    if (!clone) return nullptr;
    const FrameMap frames(clump, clone);
    CloneJob job{clone, &frames};
    RpClump_ForAllCameras(
        clump,
        [](RwCamera* camera, void* data) -> RwCamera* {
            const auto* cloneJob = static_cast<const CloneJob*>(data);
            // A camera that can't be copied is left out and the clone goes on without it; lights
            // are treated the same way.
            if (RwCamera* copy = RwCamera_Clone(camera)) {
                RwAttachable_SetXform(&copy->object, cloneJob->frames->Match(camera->object.xform));
                RpClump_AddCamera(cloneJob->clone, copy);
            }
            return camera;
        },
        &job);
    RpClump_ForAllLights(
        clump,
        [](RpLight* light, void* data) -> RpLight* {
            const auto* cloneJob = static_cast<const CloneJob*>(data);
            if (RpLight* copy = CopyLight(light)) {
                RpClump_AddLight(cloneJob->clone, copy);
                RwAttachable_SetXform(&copy->object, cloneJob->frames->Match(light->object.xform));
            }
            return light;
        },
        &job);
    // Needs the finished clone, because the blending is set on batches belonging to its own
    // atomics.
    RestoreBlendPairs(clone, pairs);
    return clone;
}

std::vector<RpDrawable*> CollectClumpAtomics(RpClump* clump) {
    std::vector<RpDrawable*> atomics;
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* atomic, void* list) -> RpDrawable* {
            // The list borrows its pointers: an entry dangles once its atomic is destroyed.
            static_cast<std::vector<RpDrawable*>*>(list)->push_back(atomic);
            return atomic;
        },
        &atomics);
    return atomics;
}

void DetachClumpFromParent(RpClump* clump) {
    if (clump && clump->xform && clump->xform->parent) RwXform_Detach(clump->xform);
}

void RemoveClumpFromWorld(RpClump* clump) {
    if (RpWorld* in = clump ? RpClump_GetWorld(clump) : nullptr) RpWorld_RemoveClump(in, clump);
}

// Leaves the world before being destroyed, so the world doesn't keep a dead clump. The reference
// clears the caller's own pointer, which makes a second call harmless, but other copies of the
// pointer are not cleared.
void DestroyClumpInWorld(RpClump*& clump) {
    if (!clump) return;
    RemoveClumpFromWorld(clump);
    RpClump_Destroy(clump);
    clump = nullptr;
}
