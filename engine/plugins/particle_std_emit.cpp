/*
 * Emits the new particles of a standard emitter once its time has reached the next emission. Each
 * particle's starting values are drawn from the emitter's generator, stored in its record in an
 * emitter batch and, when a render batch is locked, copied through cursors into that batch's
 * attributes. The generator starts from the stored seed and its final state is written back, so
 * the order and number of draws decide what every later particle looks like. The cursor functions
 * carry the write positions between the emitter and the loop.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/float_convert.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_std.h"
#include "engine/plugins/particle_system_state.h"

namespace {

// Indexed by the RP_STD_ attribute numbers, so the order must match that enum.
constexpr uint32_t kAttributeFlags[RP_STD_ATTRIBUTES] = {
    rpBATCHPOSITION, rpBATCHMATRIX, rpBATCHSIZE, rpBATCHCOLOUR, rpBATCHROTATE, rpBATCHUVRECT};

template <typename T>
T* at(RpEmitter* emitter, int32_t offset) {
    return offset < 0 ? nullptr : reinterpret_cast<T*>(RpEmitter_GetRecord(emitter) + offset);
}

RwVec3 varied(RpParticleRand& rand, const RwVec3& value, const RwVec3& variation) {
    RwVec3 v;
    // Treats x, y and z as three consecutive floats and uses up three draws.
    rand.VaryEach<3>(&value.x, &variation.x, &v.x);
    return v;
}

// The draws and values of one new particle.
struct Emission {
    // These values outlive the particle record's own choice of properties: the batch may need a
    // size or colour that the record does not keep.
    RwVec3 point;
    float size[2];
    float colour[4];
    float rotation;
    float uv[4];
};

// A pointer is null when the emitter class lacks the property; only standard is checked before
// use.
struct EmitterProps {
    RpStdEmitterProps* standard;
    RpStdEmitterColour* colour;
    RpStdEmitterUv* uv;
    RpStdEmitterRotation* rotation;
    RpStdEmitterSize* size;
    RpStdEmitterMatrix* matrix;
};

// Fills one record and the values for the batch. Properties missing from the record are skipped
// together with the draws only they need, so a class with other properties gets another sequence
// from the same seed.
void bornParticle(RpParticleRand& rand, const EmitterProps& e, const RpParticleSysOffsets& o,
                  const RwXformMatrix* world, uint8_t* p, Emission* out) {
    const RpStdEmitterProps* s = e.standard;
    auto* header = RpStdParticle_Prop<RpStdParticleHeader>(p, o.particle[rpPARTICLEHEADER]);
    header->age = 0.0f;
    header->lifetime = rand.Vary(s->life, s->lifeVar);
    header->invLifetime = 1.0f / header->lifetime;
    if (auto* velocity = RpStdParticle_Prop<RwVec3>(p, o.particle[rpPARTICLEVELOCITY])) {
        RwVec3 direction = varied(rand, s->direction, s->directionVar);
        // Made unit length first, so that the drawn speed alone sets how long the velocity is,
        // apart from any scale in the world matrix.
        RwVec3_Normalise(&direction, &direction);
        RwVec3_TransformVector(&direction, &direction, world);
        const float speed = rand.Vary(s->speed, s->speedVar);
        *velocity = RwVec3{direction.x * speed, direction.y * speed, direction.z * speed};
        // The extent works to both sides: centre 0 and extent 2 put the particle between -2 and 2
        // in the emitter's space. Without a velocity property the exact centre is used.
        const RwVec3 local = varied(rand, s->emitCentre, s->emitExtent);
        RwVec3_TransformPoint(&out->point, &local, world);
    } else {
        RwVec3_TransformPoint(&out->point, &s->emitCentre, world);
    }
    if (auto* position = RpStdParticle_Prop<RwVec3>(p, o.particle[rpPARTICLEPOSITION]))
        *position = out->point;
    if (auto* matrix = RpStdParticle_Prop<RwXformMatrix>(p, o.particle[rpPARTICLEMATRIX]))
        *matrix = RwXformMatrix_Identity();

    auto* size = RpStdParticle_Prop<RpStdParticleSize>(p, o.particle[rpPARTICLESIZE]);
    // The record keeps the start and the difference to the end: a start of 1 and an end of 3 store
    // a delta of 2. The end is drawn only when the record has room for it.
    if (e.size) {
        for (int i = 0; i < 2; ++i) out->size[i] = rand.Vary(e.size->start[i], e.size->startVar[i]);
        if (size)
            for (int i = 0; i < 2; ++i)
                size->delta[i] = rand.Vary(e.size->end[i], e.size->endVar[i]) - out->size[i];
    } else {
        // Without a size property the fixed size of the standard property applies, with no draws
        // and no growth.
        std::memcpy(out->size, s->size, sizeof out->size);
        if (size) size->delta[0] = size->delta[1] = 0.0f;
    }
    if (size) {
        std::memcpy(size->start, out->size, sizeof out->size);
        std::memcpy(size->current, out->size, sizeof out->size);
    }

    auto* colour = RpStdParticle_Prop<RpStdParticleRamp4>(p, o.particle[rpPARTICLECOLOUR]);
    if (e.colour) {
        rand.VaryEach<4>(e.colour->start, e.colour->startVar, out->colour);
        if (colour) {
            float end[4];
            rand.VaryEach<4>(e.colour->end, e.colour->endVar, end);
            for (int i = 0; i < 4; ++i) {
                colour->start[i] = out->colour[i];
                colour->delta[i] = end[i] - out->colour[i];
            }
        }
    } else {
        std::memset(out->colour, 0, sizeof out->colour);
        if (colour) std::memset(colour, 0, sizeof *colour);
    }

    auto* rotation = RpStdParticle_Prop<RpStdParticleRotation>(p, o.particle[rpPARTICLEROTATION]);
    out->rotation = 0.0f;
    if (e.rotation) {
        // Only the start is wrapped. The end is used as drawn, so a particle can turn through more
        // than one revolution in its life.
        out->rotation = RpStdEmitter_WrapAngle(rand.Vary(e.rotation->start, e.rotation->startVar));
        if (rotation) {
            rotation->start = out->rotation;
            rotation->delta = rand.Vary(e.rotation->end, e.rotation->endVar) - out->rotation;
        }
    } else if (rotation) {
        *rotation = RpStdParticleRotation{};
    }

    auto* uv = RpStdParticle_Prop<RpStdParticleRamp4>(p, o.particle[rpPARTICLEUVRECT]);
    std::memset(out->uv, 0, sizeof out->uv);
    if (e.uv) {
        // (first u, first v, second u, second v): start, then end.
        for (int i = 0; i < 4; ++i) {
            // The index i / 2 picks the corner and i % 2 picks u or v; i = 3 reads the second
            // corner's v. The second index of corner selects start, variation, end or end
            // variation.
            const float* c = e.uv->corner[i / 2][0];
            out->uv[i] = rand.Vary(c[i % 2], e.uv->corner[i / 2][1][i % 2]);
        }
        if (uv)
            for (int i = 0; i < 4; ++i) {
                uv->start[i] = out->uv[i];
                uv->delta[i] =
                    rand.Vary(e.uv->corner[i / 2][2][i % 2], e.uv->corner[i / 2][3][i % 2]) -
                    out->uv[i];
            }
    } else if (uv) {
        std::memset(uv, 0, sizeof *uv);
    }
}

void writeBatch(RpParticleRand& rand, const EmitterProps& e, const Emission& v,
                RpStdCursor* cursors) {
    // Copies one attribute and moves its cursor on to the next particle; an attribute with slot -1
    // is passed over.
    auto put = [&](int32_t attribute, const void* bytes, size_t size) {
        RpStdCursor& c = cursors[attribute];
        if (c.slot < 0) return;
        std::memcpy(c.write, bytes, size);
        c.write += c.stride;
    };
    put(RP_STD_POSITION, &v.point, sizeof v.point);
    // Checked ahead of the work because the directions cost six draws, which are spent only when
    // the batch takes a matrix.
    if (cursors[RP_STD_MATRIX].slot >= 0) {
        RwXformMatrix m = RwXformMatrix_Identity();
        if (e.matrix) {
            RwVec3 atDir = varied(rand, e.matrix->atDir, e.matrix->atDirVar);
            RwVec3 upDir = varied(rand, e.matrix->upDir, e.matrix->upDirVar);
            RwVec3_Normalise(&atDir, &atDir);
            RwVec3_Normalise(&upDir, &upDir);
            // Two cross products make up perpendicular to atDir, whatever was drawn. With atDir
            // (0, 0, 1) and upDir (0, 1, 0), right is (-1, 0, 0) and up stays (0, 1, 0).
            RwVec3 right = RwVec3_Cross(atDir, upDir);
            RwVec3 up = RwVec3_Cross(right, atDir);
            m.right = RwVec3{right.x * v.size[0], right.y * v.size[0], right.z * v.size[0]};
            m.up = RwVec3{up.x * v.size[1], up.y * v.size[1], up.z * v.size[1]};
            m.at = atDir;
        }
        // The position is set with or without a matrix property, as the identity alone would leave
        // the particle at the origin.
        m.pos = v.point;
        put(RP_STD_MATRIX, &m, sizeof m);
    }
    put(RP_STD_SIZE, v.size, sizeof v.size);
    const RwColour32 colour{
        RpStdParticle_ColourByte(v.colour[0]), RpStdParticle_ColourByte(v.colour[1]),
        RpStdParticle_ColourByte(v.colour[2]), RpStdParticle_ColourByte(v.colour[3])};
    put(RP_STD_COLOUR, &colour, sizeof colour);
    put(RP_STD_ROTATION, &v.rotation, sizeof v.rotation);
    put(RP_STD_UVRECT, v.uv, sizeof v.uv);
}

// The last live batch when it holds n more, else a fresh one.
RpEmitterBatch* batchFor(RpEmitter* emitter, int32_t* n) {
    RpEmitterBatch* last = emitter->liveBatches;
    // An emission is not split over two batches: with 40 of 50 places taken, a request for 20 goes
    // to a fresh batch.
    if (last && last->capacity - last->count >= *n) return last;
    RpEmitterBatch* batch = RpEmitter_AcquireBatch(emitter);
    if (!batch) return nullptr;
    batch->count = 0;
    batch->firstNew = 0;
    // The caller's count is cut to what one batch holds, so 80 particles become 50 when the
    // capacity is 50.
    if (*n > batch->capacity) *n = batch->capacity;
    return batch;
}

}  // namespace

bool RpStdEmitter_TakeCursors(RpEmitter* emitter, uint32_t mask, RpStdCursor* cursors) {
    const RpEmitterBatchLink* link = RpEmitter_GetBatchLink(emitter);
    // Every cursor starts as unused, so the array can be handed to the writers even when the
    // result is false.
    for (int32_t a = 0; a < RP_STD_ATTRIBUTES; ++a)
        cursors[a] = RpStdCursor{nullptr, nullptr, 0, -1};
    if (!link || !emitter->batch || !emitter->readPtrs) return false;
    int32_t slot = 0;
    for (uint32_t bit = 1; bit <= rpBATCHCORNERUVS; bit <<= 1) {
        // Pointers and strides are packed by locked attribute in rising bit order. With bits 1 and
        // 4 locked, bit 4 has slot 1.
        if (!(link->lockedBits & bit)) continue;
        for (int32_t a = 0; a < RP_STD_ATTRIBUTES; ++a)
            if (kAttributeFlags[a] == bit && (mask & bit))
                cursors[a] = RpStdCursor{emitter->readPtrs[slot], emitter->writePtrs[slot],
                                         emitter->strides[slot], slot};
        // Counts every locked attribute, including those outside the mask, or the following slots
        // would be off.
        ++slot;
    }
    return true;
}

// Puts the moved positions back so that the next user of the locked batch continues behind them.
void RpStdEmitter_StoreCursors(RpEmitter* emitter, const RpStdCursor* cursors) {
    for (int32_t a = 0; a < RP_STD_ATTRIBUTES; ++a) {
        if (cursors[a].slot < 0) continue;
        emitter->readPtrs[cursors[a].slot] = cursors[a].read;
        emitter->writePtrs[cursors[a].slot] = cursors[a].write;
    }
}

RpEmitter* RpStdEmitter_Emit(RpDrawable*, RpEmitter* emitter, void*) {
    RpStdEmitterProps* standard = RpEmitter_GetStandard(emitter);
    if (!standard || !emitter->particleClass || standard->time < standard->nextEmit) return emitter;
    RpParticleRand rand{uint32_t(standard->seed)};
    // Added in 64 bits so that count and variation cannot overflow. With a count of 10, a
    // variation of 4 and a draw of -0.6, the product -2.4 is cut to -2 and 8 particles are wanted.
    const int64_t wanted = int64_t(standard->emitCount) +
                           RwFloat_ToInt<int32_t>(rand.Next() * float(standard->emitCountVar));
    int32_t n = int32_t(std::clamp<int64_t>(wanted, 0, INT32_MAX));
    RpEmitterBatchLink* link = RpEmitter_GetBatchLink(emitter);
    // Keeps the emitter within its link's capacity: at 95 of 100 particles, a wish for 8 becomes
    // 5.
    if (link && n > link->capacity - emitter->particleCount)
        n = link->capacity - emitter->particleCount;
    // Nothing to emit is no failure, so the emitter is returned; null is kept for a missing batch.
    // The seed is not stored on this path, so the next call repeats the same draw.
    if (n < 1) return emitter;
    RpEmitterBatch* batch = batchFor(emitter, &n);
    if (!batch) return nullptr;

    const RpParticleSysOffsets& o = *RpParticleSys_CacheOffsets(emitter);
    const EmitterProps props{standard,
                             at<RpStdEmitterColour>(emitter, o.emitter[rpEMITTERCOLOUR]),
                             at<RpStdEmitterUv>(emitter, o.emitter[rpEMITTERUVRECT]),
                             at<RpStdEmitterRotation>(emitter, o.emitter[rpEMITTERROTATION]),
                             at<RpStdEmitterSize>(emitter, o.emitter[rpEMITTERSIZE]),
                             at<RpStdEmitterMatrix>(emitter, o.emitter[rpEMITTERMATRIX])};
    RpStdCursor cursors[RP_STD_ATTRIBUTES];
    const bool linked = RpStdEmitter_TakeCursors(emitter, link ? link->emitMask : 0, cursors);
    const RwXformMatrix* world = RpStdEmitter_WorldMatrix(emitter);
    const int32_t recordSize = batch->particleClass->recordSize;
    for (int32_t i = 0; i < n; ++i) {
        Emission values;
        // The batch's count stays put during the loop, so new records go behind the existing ones
        // at count + i.
        bornParticle(rand, props, o, world,
                     RpEmitterBatch_Particle(batch, batch->count + i, recordSize), &values);
        writeBatch(rand, props, values, cursors);
    }
    if (linked) {
        // Counted only when cursors were taken, though each attribute is still subject to the emit
        // mask.
        link->written += n;
        RpStdEmitter_StoreCursors(emitter, cursors);
    }
    // Set before count moves: 30 old and 5 new particles give firstNew 30 and count 35.
    batch->firstNew = batch->count;
    batch->count += n;
    emitter->particleCount += n;
    // Storing the state lets the next emission continue the sequence instead of repeating it.
    standard->seed = int32_t(rand.state);
    return emitter;
}
