// Key ramps: colour, texture-rectangle and size values drawn per key at
// emission and switched segment by segment over each particle's life.

#include <cstring>

#include "engine/core/stream.h"
#include "engine/plugins/emitter_ext.h"
#include "engine/plugins/emitter_ext_offsets.h"
#include "engine/plugins/particle_std.h"
#include "engine/plugins/particle_system_state.h"

namespace {

// One kind of key list: its ids, key layout and the standard particle
// property whose start and change it drives.
struct KeyKind {
    int32_t emitterId;
    int32_t particleId;
    int32_t standardId;
    int32_t groups;  // value groups, each with its own intercepts and slopes
    int32_t width;   // values per group
    int32_t keyFloats;
    // Float index in a key of value j and of its variation.
    int32_t (*value)(int32_t j);
    int32_t (*variation)(int32_t j);
};

constexpr KeyKind kKinds[] = {
    {rpEMITTEREXTCOLOURKEYS, rpEMITTEREXTCOLOURKEYS, rpPARTICLECOLOUR, 1, 4, 10,
     [](int32_t j) { return 2 + j; }, [](int32_t j) { return 6 + j; }},
    {rpEMITTEREXTUVKEYS, rpEMITTEREXTUVKEYS, rpPARTICLEUVRECT, 2, 2, 10,
     [](int32_t j) { return 2 + 4 * (j / 2) + j % 2; },
     [](int32_t j) { return 4 + 4 * (j / 2) + j % 2; }},
    {rpEMITTEREXTSIZEKEYS, rpEMITTEREXTSIZEKEYS, rpPARTICLESIZE, 1, 2, 6,
     [](int32_t j) { return 2 + j; }, [](int32_t j) { return 4 + j; }},
};

// Stored header: count, the keys' slot, then the offsets into the particle's
// key state (times, then intercepts and slopes of each group).
struct KeyHeader {
    int32_t count;
    uint32_t keysSlot;  // the keys follow the header
    int32_t offsets[5];
};

int32_t headerBytes(const KeyKind& k) { return 8 + 4 * (1 + 2 * k.groups); }
int32_t stateBytes(const KeyKind& k, int32_t count) {
    return 4 + 4 * count * (1 + 2 * k.groups * k.width);
}

float* keysOf(const KeyKind& k, KeyHeader* header) {
    return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(header) + headerBytes(k));
}

int32_t capacity(const KeyKind& k, const RpEmitter* emitter) {
    return (RpEmitterExt_PropSize(emitter, k.emitterId) - headerBytes(k)) / (4 * k.keyFloats);
}

void layOut(const KeyKind& k, KeyHeader* header, int32_t count) {
    header->count = count;
    header->keysSlot = 0;
    header->offsets[0] = 4;
    for (int32_t g = 0; g < 2 * k.groups; ++g)
        header->offsets[1 + g] = 4 + 4 * count + 4 * g * k.width * count;
}

KeyHeader* headerOf(const KeyKind& k, RpEmitter* emitter) {
    return RpEmitterExt_Prop<KeyHeader>(emitter, k.emitterId);
}

// The particle's key state holds every key of the list.
bool stateFits(const KeyKind& k, const RpEmitter* emitter, int32_t count) {
    return RpEmitterExt_ParticleSize(emitter, k.particleId) >= stateBytes(k, count);
}

// One key list of the emitter with its places in the particle records;
// null header when the emitter or its particles lack it.
struct List {
    const KeyHeader* header;
    int32_t stateAt;
    int32_t rampAt;
};

List listOf(const KeyKind& k, RpEmitter* emitter) {
    const List list{headerOf(k, emitter), RpEmitterExt_ParticleOffset(emitter, k.particleId),
                    RpParticleSys_CacheOffsets(emitter)->particle[k.standardId]};
    if (!list.header || list.stateAt < 0 || list.rampAt < 0 ||
        !stateFits(k, emitter, list.header->count))
        return List{};
    return list;
}

struct State {
    int32_t* index;
    float* times;
    float* intercepts[2];
    float* slopes[2];
};

State stateOf(const KeyKind& k, const KeyHeader* h, uint8_t* block) {
    State s{};
    s.index = reinterpret_cast<int32_t*>(block);
    s.times = reinterpret_cast<float*>(block + h->offsets[0]);
    for (int32_t g = 0; g < k.groups; ++g) {
        s.intercepts[g] = reinterpret_cast<float*>(block + h->offsets[1 + 2 * g]);
        s.slopes[g] = reinterpret_cast<float*>(block + h->offsets[2 + 2 * g]);
    }
    return s;
}

// One drawn key: its time as a fraction of the life, and its values.
struct Drawn {
    float time;
    float values[4];
};

Drawn draw(const KeyKind& k, const float* stored, RpParticleRand& rand) {
    Drawn d{};
    d.time = rand.Vary(stored[0], stored[1]);
    for (int32_t j = 0; j < k.groups * k.width; ++j)
        d.values[j] = rand.Vary(stored[k.value(j)], stored[k.variation(j)]);
    return d;
}

// Segment from key `from` to the values reached at time `toTime`.
void segment(const KeyKind& k, const State& s, int32_t key, const Drawn& from, float toTime,
             const float* to) {
    for (int32_t j = 0; j < k.groups * k.width; ++j) {
        const float span = toTime - from.time;
        const float slope = span > 0.0f ? (to[j] - from.values[j]) / span : 0.0f;
        const int32_t at = key * k.width + j % k.width;
        s.slopes[j / k.width][at] = slope;
        s.intercepts[j / k.width][at] = from.values[j] - from.time * slope;
    }
}

// Draws the keys of one particle (time first, then each value, key by key)
// and builds its segments; the particle's start and change lead to key 0.
void setUp(const KeyKind& k, const KeyHeader* h, RpParticleRand& rand, float lifetime, float* start,
           float* delta, const State& s) {
    const int32_t n = h->count;
    if (n < 1) return;
    const float* keys =
        reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(h) + headerBytes(k));
    const Drawn first = draw(k, keys, rand);
    Drawn previous = first;
    s.times[0] = first.time * lifetime;
    for (int32_t key = 1; key < n; ++key) {
        const Drawn next = draw(k, keys + key * k.keyFloats, rand);
        s.times[key] = next.time * lifetime;
        segment(k, s, key - 1, previous, next.time, next.values);
        previous = next;
    }
    float end[4];
    for (int32_t j = 0; j < k.groups * k.width; ++j) end[j] = start[j] + delta[j];
    segment(k, s, n - 1, previous, 1.0f, end);
    for (int32_t j = 0; j < k.groups * k.width; ++j) {
        // A first key at time 0 starts there with no change.
        if (first.time > 0.0f) {
            delta[j] = (first.values[j] - start[j]) / first.time;
        } else {
            start[j] = first.values[j];
            delta[j] = 0.0f;
        }
    }
    *s.index = 0;
}

// The standard start and change the list drives: start[j] and start[j + half].
struct Ramp {
    float* start;
    float* delta;
};

Ramp rampOf(const KeyKind& k, uint8_t* property) {
    auto* floats = reinterpret_cast<float*>(property);
    return Ramp{floats, floats + k.groups * k.width};
}

}  // namespace

RpEmitter* RpEmitterExt_KeysCreate(RpDrawable*, RpEmitter* emitter, void*) {
    for (const KeyKind& k : kKinds)
        if (KeyHeader* h = headerOf(k, emitter)) layOut(k, h, capacity(k, emitter));
    return emitter;
}

RpEmitter* RpEmitterExt_KeysEmit(RpDrawable*, RpEmitter* emitter, void*) {
    RpEmitterBatch* batch = emitter->liveBatches;
    RpStdEmitterProps* standard = RpEmitter_GetStandard(emitter);
    if (!batch || batch->firstNew < 0 || !standard) return emitter;
    const int32_t recordSize = batch->particleClass->recordSize;
    const int32_t headerAt = RpParticleSys_CacheOffsets(emitter)->particle[rpPARTICLEHEADER];
    List lists[3];
    for (int32_t kind = 0; kind < 3; ++kind) lists[kind] = listOf(kKinds[kind], emitter);
    RpParticleRand rand{uint32_t(standard->seed)};
    for (int32_t i = batch->firstNew; i < batch->count; ++i) {
        uint8_t* p = RpEmitterBatch_Particle(batch, i, recordSize);
        const float lifetime = reinterpret_cast<RpStdParticleHeader*>(p + headerAt)->lifetime;
        for (int32_t kind = 0; kind < 3; ++kind) {
            const KeyKind& k = kKinds[kind];
            const List& list = lists[kind];
            if (!list.header) continue;
            const Ramp ramp = rampOf(k, p + list.rampAt);
            setUp(k, list.header, rand, lifetime, ramp.start, ramp.delta,
                  stateOf(k, list.header, p + list.stateAt));
        }
    }
    standard->seed = int32_t(rand.state);
    return emitter;
}

RpEmitterBatch* RpEmitterExt_KeysUpdate(RpEmitter* emitter, RpEmitterBatch* batch, void* dtArg) {
    const float dt = *static_cast<const float*>(dtArg);
    const int32_t recordSize = batch->particleClass->recordSize;
    const int32_t headerAt = RpParticleSys_CacheOffsets(emitter)->particle[rpPARTICLEHEADER];
    for (const KeyKind& k : kKinds) {
        const List list = listOf(k, emitter);
        const KeyHeader* h = list.header;
        if (!h) continue;
        for (int32_t i = 0; i < batch->count; ++i) {
            uint8_t* p = RpEmitterBatch_Particle(batch, i, recordSize);
            const float age = reinterpret_cast<RpStdParticleHeader*>(p + headerAt)->age;
            const State s = stateOf(k, h, p + list.stateAt);
            const int32_t key = *s.index;
            if (key < 0 || key >= h->count || age + dt < s.times[key]) continue;
            const Ramp ramp = rampOf(k, p + list.rampAt);
            for (int32_t j = 0; j < k.groups * k.width; ++j) {
                const int32_t at = key * k.width + j % k.width;
                ramp.start[j] = s.intercepts[j / k.width][at];
                ramp.delta[j] = s.slopes[j / k.width][at];
            }
            *s.index = key + 1;
        }
    }
    return batch;
}

RpEmitter* RpEmitterExt_KeysStreamWrite(RpDrawable*, RpEmitter* emitter, void* arg) {
    auto* s = static_cast<RwByteStream*>(arg);
    for (const KeyKind& k : kKinds) {
        KeyHeader* h = headerOf(k, emitter);
        if (!h) continue;
        if (!RwByteStream_WriteI32(s, &h->count, 1) ||
            !RwByteStream_WriteF32(s, keysOf(k, h), uint32_t(h->count * k.keyFloats)))
            return nullptr;
    }
    return emitter;
}

RpEmitter* RpEmitterExt_KeysStreamRead(RpDrawable*, RpEmitter* emitter, void* arg) {
    auto* s = static_cast<RwByteStream*>(arg);
    for (const KeyKind& k : kKinds) {
        KeyHeader* h = headerOf(k, emitter);
        if (!h) continue;
        int32_t count = 0;
        // The table fixed the room for keys; the particles must hold their state.
        if (!RwByteStream_ReadI32(s, &count, 1) || count < 0 || count > capacity(k, emitter) ||
            !stateFits(k, emitter, count))
            return nullptr;
        layOut(k, h, count);
        if (!RwByteStream_ReadF32(s, keysOf(k, h), uint32_t(count * k.keyFloats))) return nullptr;
    }
    return emitter;
}

RpEmitter* RpEmitterExt_KeysStreamSize(RpDrawable*, RpEmitter* emitter, void* arg) {
    for (const KeyKind& k : kKinds)
        if (const KeyHeader* h = headerOf(k, emitter))
            *static_cast<int32_t*>(arg) += 4 + 4 * k.keyFloats * h->count;
    return emitter;
}

RpEmitter* RpEmitterExt_KeysClone(RpDrawable*, RpEmitter* source, RpEmitter* copy) {
    for (const KeyKind& k : kKinds) {
        const KeyHeader* from = headerOf(k, source);
        KeyHeader* to = headerOf(k, copy);
        if (!from || !to || from->count > capacity(k, copy)) continue;
        layOut(k, to, from->count);
        std::memcpy(keysOf(k, to), keysOf(k, const_cast<KeyHeader*>(from)),
                    size_t(from->count) * size_t(k.keyFloats) * 4);
    }
    return copy;
}
