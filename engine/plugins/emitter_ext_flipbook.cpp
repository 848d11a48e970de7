// Flip-books: texture rectangles drawn per key at emission and switched in
// at the key times, with no ramp between them.

#include <cstring>

#include "engine/core/stream.h"
#include "engine/plugins/emitter_ext.h"
#include "engine/plugins/emitter_ext_offsets.h"
#include "engine/plugins/particle_std.h"
#include "engine/plugins/particle_system_state.h"

namespace {

// Size of FlipHeader: count, slot and five offsets, seven values of 4 bytes. The keys start right
// behind it.
constexpr int32_t kHeaderBytes = 28;
constexpr int32_t kKeyFloats =
    10;  // time, its variation, then per corner u, v and their variations

// The offsets are in bytes from the start of a particle's flip-book state, not from this header.
struct FlipHeader {
    int32_t count;
    uint32_t keysSlot;   // the keys follow the header
    int32_t offsets[5];  // times, first corners, unused, second corners, unused
};

FlipHeader* flipHeaderOf(RpEmitter* emitter) {
    return RpEmitterExt_Prop<FlipHeader>(emitter, rpEMITTEREXTFLIPBOOK);
}

float* flipKeysOf(FlipHeader* header) {
    return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(header) + kHeaderBytes);
}

// Whole keys that fit behind the header; a partial one is dropped. A property of 228 bytes holds
// (228 - 28) / 40 = 5 keys.
int32_t flipCapacity(const RpEmitter* emitter) {
    return (RpEmitterExt_PropSize(emitter, rpEMITTEREXTFLIPBOOK) - kHeaderBytes) / (4 * kKeyFloats);
}

// The state starts with the 4-byte key index. For 3 keys the times lie at 4, the first corners at
// 16 and the second at 40, and the state ends at 64, the size flipStateFits asks for.
void layOutFlip(FlipHeader* header, int32_t count) {
    *header = FlipHeader{count, 0, {4, 4 + 4 * count, 0, 4 + 12 * count, 0}};
}

// The particles' flip-book state (index, times, corners) holds every key.
bool flipStateFits(const RpEmitter* emitter, int32_t count) {
    // Each key takes 4 bytes for its time and 8 for the u and v of each of two corners.
    return RpEmitterExt_ParticleSize(emitter, rpEMITTEREXTFLIPBOOK) >= 4 + 20 * count;
}

struct FlipState {
    int32_t* index;
    float* times;
    float* corners[2];
};

// The pointers lead into the particle record itself, so writes through them change the particle.
// Offsets 2 and 4 are skipped, as there are no slopes here.
FlipState flipStateOf(const FlipHeader* h, uint8_t* block) {
    return FlipState{reinterpret_cast<int32_t*>(block),
                     reinterpret_cast<float*>(block + h->offsets[0]),
                     {reinterpret_cast<float*>(block + h->offsets[1]),
                      reinterpret_cast<float*>(block + h->offsets[3])}};
}

}  // namespace

// Starts with as many keys as the property can hold; a stream read or a clone may later set a
// smaller count.
RpEmitter* RpEmitterExt_FlipCreate(RpDrawable*, RpEmitter* emitter, void*) {
    if (FlipHeader* h = flipHeaderOf(emitter)) layOutFlip(h, flipCapacity(emitter));
    return emitter;
}

RpEmitter* RpEmitterExt_FlipEmit(RpDrawable*, RpEmitter* emitter, void*) {
    RpEmitterBatch* batch = emitter->liveBatches;
    RpStdEmitterProps* standard = RpEmitter_GetStandard(emitter);
    FlipHeader* h = flipHeaderOf(emitter);
    if (!batch || batch->firstNew < 0 || !standard || !h || !flipStateFits(emitter, h->count))
        return emitter;
    const int32_t stateAt = RpEmitterExt_ParticleOffset(emitter, rpEMITTEREXTFLIPBOOK);
    const int32_t uvAt = RpParticleSys_CacheOffsets(emitter)->particle[rpPARTICLEUVRECT];
    const int32_t recordSize = batch->particleClass->recordSize;
    const float* keys = flipKeysOf(h);
    // Draws continue from the emitter's seed, which is stored back after the loop so later draws
    // do not repeat these. The order of the draws is part of the result: another order gives other
    // particles for the same seed.
    RpParticleRand rand{uint32_t(standard->seed)};
    for (int32_t i = batch->firstNew; i < batch->count; ++i) {
        uint8_t* p = RpEmitterBatch_Particle(batch, i, recordSize);
        const float lifetime = reinterpret_cast<RpStdParticleHeader*>(p)->lifetime;
        const FlipState s = flipStateOf(h, p + stateAt);
        for (int32_t k = 0; k < h->count; ++k) {
            const float* key = keys + k * kKeyFloats;
            // Key times are stored as fractions of the life. A drawn 0.25 with a lifetime of 4
            // becomes 1.0, which the update can compare with the age.
            s.times[k] = rand.Vary(key[0], key[1]) * lifetime;
            for (int32_t c = 0; c < 2; ++c) {
                // The first corner has its values at floats 2 and 3 and their variations at 4 and
                // 5; the second has them at 6 and 7, and 8 and 9.
                s.corners[c][2 * k] = rand.Vary(key[2 + 4 * c], key[4 + 4 * c]);
                s.corners[c][2 * k + 1] = rand.Vary(key[3 + 4 * c], key[5 + 4 * c]);
            }
        }
        *s.index = 0;
        // With no change over time the rectangle holds still between keys. Its start is left
        // alone, so the emitted rectangle shows until the first key is due.
        if (auto* uv = RpStdParticle_Prop<RpStdParticleRamp4>(p, uvAt))
            std::memset(uv->delta, 0, sizeof uv->delta);
    }
    standard->seed = int32_t(rand.state);
    return emitter;
}

RpEmitterBatch* RpEmitterExt_FlipUpdate(RpEmitter* emitter, RpEmitterBatch* batch, void* dtArg) {
    const float dt = *static_cast<const float*>(dtArg);
    const FlipHeader* h = flipHeaderOf(emitter);
    if (!h || !flipStateFits(emitter, h->count)) return batch;
    const int32_t stateAt = RpEmitterExt_ParticleOffset(emitter, rpEMITTEREXTFLIPBOOK);
    const int32_t uvAt = RpParticleSys_CacheOffsets(emitter)->particle[rpPARTICLEUVRECT];
    const int32_t recordSize = batch->particleClass->recordSize;
    for (int32_t i = 0; i < batch->count; ++i) {
        uint8_t* p = RpEmitterBatch_Particle(batch, i, recordSize);
        const FlipState s = flipStateOf(h, p + stateAt);
        const int32_t key = *s.index;
        const float age = reinterpret_cast<RpStdParticleHeader*>(p)->age;
        // An index equal to the count means that all keys are used up. A key is due in the step
        // whose end reaches its time: age 0.9 with dt 0.2 takes a key at 1.0. One call advances a
        // particle by at most one key.
        if (key < 0 || key >= h->count || age + dt < s.times[key]) continue;
        if (auto* uv = RpStdParticle_Prop<RpStdParticleRamp4>(p, uvAt)) {
            // Each copy moves one u and v pair, the first corner to start[0] and start[1], the
            // second to start[2] and start[3].
            std::memcpy(uv->start, s.corners[0] + 2 * key, 8);
            std::memcpy(uv->start + 2, s.corners[1] + 2 * key, 8);
        }
        *s.index = key + 1;
    }
    return batch;
}

RpEmitter* RpEmitterExt_FlipStreamWrite(RpDrawable*, RpEmitter* emitter, void* arg) {
    FlipHeader* h = flipHeaderOf(emitter);
    auto* s = static_cast<RwByteStream*>(arg);
    // Slot and offsets are not written, because reading rebuilds them from the count.
    if (h && (!RwByteStream_WriteI32(s, &h->count, 1) ||
              !RwByteStream_WriteF32(s, flipKeysOf(h), uint32_t(h->count * kKeyFloats))))
        return nullptr;
    return emitter;
}

RpEmitter* RpEmitterExt_FlipStreamRead(RpDrawable*, RpEmitter* emitter, void* arg) {
    FlipHeader* h = flipHeaderOf(emitter);
    if (!h) return emitter;
    auto* s = static_cast<RwByteStream*>(arg);
    int32_t count = 0;
    // The count must fit both the emitter's key room and the particles' state before the header is
    // changed or keys are read.
    if (!RwByteStream_ReadI32(s, &count, 1) || count < 0 || count > flipCapacity(emitter) ||
        !flipStateFits(emitter, count))
        return nullptr;
    layOutFlip(h, count);
    return RwByteStream_ReadF32(s, flipKeysOf(h), uint32_t(count * kKeyFloats)) ? emitter : nullptr;
}

RpEmitter* RpEmitterExt_FlipStreamSize(RpDrawable*, RpEmitter* emitter, void* arg) {
    // Adds to the caller's running total and must match what the writer emits: 3 keys take 4 + 40
    // * 3 = 124 bytes.
    if (const FlipHeader* h = flipHeaderOf(emitter))
        *static_cast<int32_t*>(arg) += 4 + 4 * kKeyFloats * h->count;
    return emitter;
}

RpEmitter* RpEmitterExt_FlipClone(RpDrawable*, RpEmitter* source, RpEmitter* copy) {
    FlipHeader* from = flipHeaderOf(source);
    FlipHeader* to = flipHeaderOf(copy);
    // A copy with too little key room keeps its own list, and the clone still counts as
    // successful.
    if (!from || !to || from->count > flipCapacity(copy)) return copy;
    layOutFlip(to, from->count);
    std::memcpy(flipKeysOf(to), flipKeysOf(from), size_t(from->count) * kKeyFloats * 4);
    return copy;
}
