/*
 * Advances the particles of one batch by a time step and drops the expired ones, closing the gaps
 * as it goes. Each survivor is aged, moved and resized in its own record, the record is packed
 * towards the front, and its attributes are then written to the render batch through one cursor
 * per attribute. Read cursors pass over every particle while write cursors move only for
 * survivors, so both stores stay in the same order. Without a usable link the simulation still
 * runs and only the batch output is left out.
 */
#include <cstring>

#include "engine/plugins/particle_std.h"
#include "engine/plugins/particle_system_state.h"

namespace {

float distanceSquared(const RwVec3& a, const RwVec3& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// What one surviving particle needs to write its batch attributes.
struct Survivor {
    uint8_t* record;
    const RwVec3* velocity;
    const RpStdParticleSize* size;
    // The size before this update. The matrix in the batch already contains it, so only the ratio
    // of new to old may be applied.
    float previous[2];
    float t;
};

// Carries one matrix from the read to the write position, rescaled, turned and moved. The caller
// steps the cursors afterwards.
void writeSurvivorMatrix(RpStdCursor& c, const Survivor& s, const RwXformMatrix* turn, float dt,
                         float* maxDistance, const RwVec3& centre) {
    RwXformMatrix m;
    std::memcpy(&m, c.read, sizeof m);
    float sx = 1.0f, sy = 1.0f;
    if (s.size) {
        // Growth from 2 to 3 scales the axis by 1.5. A previous size of zero leaves the factor at
        // 1, which avoids dividing by zero.
        if (s.previous[0] != 0.0f) sx = s.size->current[0] / s.previous[0];
        if (s.previous[1] != 0.0f) sy = s.size->current[1] / s.previous[1];
    }
    const RwVec3 step = s.velocity
                            ? RwVec3{s.velocity->x * dt, s.velocity->y * dt, s.velocity->z * dt}
                            : RwVec3{0.0f, 0.0f, 0.0f};
    const RwVec3 old = m.pos;
    m.right = RwVec3{m.right.x * sx, m.right.y * sx, m.right.z * sx};
    m.up = RwVec3{m.up.x * sy, m.up.y * sy, m.up.z * sy};
    if (turn) {
        // With the position cleared, the product turns the particle in place instead of swinging
        // it around the origin. What remains in product.pos is the turn's own translation, which
        // is added to the old position and the step.
        m.pos = RwVec3{0.0f, 0.0f, 0.0f};
        RwXformMatrix product;
        RwXformMatrix_Multiply(&product, &m, turn);
        m = product;
        m.pos = RwVec3{old.x + step.x + product.pos.x, old.y + step.y + product.pos.y,
                       old.z + step.z + product.pos.z};
    } else {
        m.pos = RwVec3{old.x + step.x, old.y + step.y, old.z + step.z};
    }
    std::memcpy(c.write, &m, sizeof m);
    const float d = distanceSquared(m.pos, centre);
    if (d > *maxDistance) *maxDistance = d;
}

}  // namespace

RpEmitterBatch* RpStdParticle_Update(RpEmitter* emitter, RpEmitterBatch* batch, void* dtArg) {
    const float dt = *static_cast<const float*>(dtArg);
    const RpParticleSysOffsets& o = *RpParticleSys_CacheOffsets(emitter);
    const RpStdEmitterProps* standard = RpEmitter_GetStandard(emitter);
    const RwVec3 force = standard ? standard->force : RwVec3{0.0f, 0.0f, 0.0f};
    const RwVec3 centre = RpStdEmitter_WorldMatrix(emitter)->pos;
    RpEmitterBatchLink* link = RpEmitter_GetBatchLink(emitter);
    RpStdCursor cursors[RP_STD_ATTRIBUTES];
    const bool linked = RpStdEmitter_TakeCursors(emitter, link ? link->updateMask : 0, cursors);
    const int32_t matrixOffset = o.emitter[rpEMITTERMATRIX];
    const auto* emitterMatrix = matrixOffset < 0 ? nullptr
                                                 : reinterpret_cast<const RpStdEmitterMatrix*>(
                                                       RpEmitter_GetRecord(emitter) + matrixOffset);
    const int32_t recordSize = batch->particleClass->recordSize;
    float maxDistance = 0.0f;
    int32_t kept = 0;
    for (int32_t i = 0; i < batch->count; ++i) {
        uint8_t* p = RpEmitterBatch_Particle(batch, i, recordSize);
        auto* header = RpStdParticle_Prop<RpStdParticleHeader>(p, o.particle[rpPARTICLEHEADER]);
        // Tested before ageing, so a particle that expires in this step is still shown once at its
        // end values. With lifetime 1.0, age 0.95 and a step of 0.1 the age becomes 1.05, t is
        // held at 1, and the next update drops it.
        const bool alive = header->age < header->lifetime;
        if (!alive) {
            // Only the read side moves past a dead particle. If the second of three has died, the
            // third is read from entry three and written to entry two.
            for (RpStdCursor& c : cursors)
                if (c.slot >= 0) c.read += c.stride;
            continue;
        }
        header->age += dt;
        float t = header->age * header->invLifetime;
        if (t > 1.0f) t = 1.0f;
        auto* velocity = RpStdParticle_Prop<RwVec3>(p, o.particle[rpPARTICLEVELOCITY]);
        if (velocity) {
            // Velocity changes first and the new value moves the particle: from rest, force 10 and
            // a step of 0.1 give velocity 1 and a move of 0.1.
            velocity->x += dt * force.x;
            velocity->y += dt * force.y;
            velocity->z += dt * force.z;
            if (auto* position = RpStdParticle_Prop<RwVec3>(p, o.particle[rpPARTICLEPOSITION])) {
                position->x += dt * velocity->x;
                position->y += dt * velocity->y;
                position->z += dt * velocity->z;
            }
        }
        auto* size = RpStdParticle_Prop<RpStdParticleSize>(p, o.particle[rpPARTICLESIZE]);
        Survivor s{p, velocity, size, {0.0f, 0.0f}, t};
        if (size)
            for (int k = 0; k < 2; ++k) {
                // Must be saved before the next line overwrites it, as writeSurvivorMatrix divides
                // by it.
                s.previous[k] = size->current[k];
                size->current[k] = size->start[k] + t * size->delta[k];
            }
        // kept never exceeds i, so packing writes only to this record's slot or an earlier one and
        // cannot destroy a particle still to be visited.
        uint8_t* packed = RpEmitterBatch_Particle(batch, kept, recordSize);
        if (packed != p) std::memmove(packed, p, size_t(recordSize));
        s.record = packed;
        // The record may have moved, so both pointers are taken again from its new place.
        s.velocity = RpStdParticle_Prop<RwVec3>(packed, o.particle[rpPARTICLEVELOCITY]);
        s.size = RpStdParticle_Prop<RpStdParticleSize>(packed, o.particle[rpPARTICLESIZE]);
        ++kept;
        if (!linked) continue;

        if (RpStdCursor& c = cursors[RP_STD_POSITION]; c.slot >= 0) {
            RwVec3 position;
            std::memcpy(&position, c.read, sizeof position);
            // The batch holds its own position, moved here by the velocity already updated above.
            // A particle without velocity is still copied so that its entry closes up, but it does
            // not affect the radius.
            if (s.velocity) {
                position.x += dt * s.velocity->x;
                position.y += dt * s.velocity->y;
                position.z += dt * s.velocity->z;
                const float d = distanceSquared(position, centre);
                if (d > maxDistance) maxDistance = d;
            }
            std::memcpy(c.write, &position, sizeof position);
            c.read += c.stride;
            c.write += c.stride;
        }
        if (RpStdCursor& c = cursors[RP_STD_MATRIX]; c.slot >= 0) {
            const auto* own =
                RpStdParticle_Prop<RwXformMatrix>(packed, o.particle[rpPARTICLEMATRIX]);
            // A particle's own matrix takes precedence; the emitter's is used only when its apply
            // field is nonzero.
            const RwXformMatrix* turn =
                own ? own
                    : (emitterMatrix && emitterMatrix->apply ? &emitterMatrix->matrix : nullptr);
            writeSurvivorMatrix(c, s, turn, dt, &maxDistance, centre);
            c.read += c.stride;
            c.write += c.stride;
        }
        if (RpStdCursor& c = cursors[RP_STD_SIZE]; c.slot >= 0) {
            if (s.size)
                std::memcpy(c.write, s.size->current, 8);
            else if (c.write != c.read)
                std::memmove(c.write, c.read, 8);
            c.read += c.stride;
            c.write += c.stride;
        }
        if (RpStdCursor& c = cursors[RP_STD_COLOUR]; c.slot >= 0) {
            const auto* ramp =
                RpStdParticle_Prop<RpStdParticleRamp4>(packed, o.particle[rpPARTICLECOLOUR]);
            if (ramp) {
                // Each channel is start plus t times delta: a start of 255 with a delta of -255
                // gives 127.5 halfway through life, before conversion to a byte.
                const RwColour32 colour{
                    RpStdParticle_ColourByte(ramp->start[0] + t * ramp->delta[0]),
                    RpStdParticle_ColourByte(ramp->start[1] + t * ramp->delta[1]),
                    RpStdParticle_ColourByte(ramp->start[2] + t * ramp->delta[2]),
                    RpStdParticle_ColourByte(ramp->start[3] + t * ramp->delta[3])};
                std::memcpy(c.write, &colour, sizeof colour);
            } else if (c.write != c.read) {
                std::memmove(c.write, c.read, 4);
            }
            c.read += c.stride;
            c.write += c.stride;
        }
        if (RpStdCursor& c = cursors[RP_STD_ROTATION]; c.slot >= 0) {
            const auto* rotation =
                RpStdParticle_Prop<RpStdParticleRotation>(packed, o.particle[rpPARTICLEROTATION]);
            if (rotation) {
                const float angle = rotation->start + t * rotation->delta;
                std::memcpy(c.write, &angle, sizeof angle);
            } else if (c.write != c.read) {
                std::memmove(c.write, c.read, 4);
            }
            c.read += c.stride;
            c.write += c.stride;
        }
        if (RpStdCursor& c = cursors[RP_STD_UVRECT]; c.slot >= 0) {
            const auto* ramp =
                RpStdParticle_Prop<RpStdParticleRamp4>(packed, o.particle[rpPARTICLEUVRECT]);
            if (ramp) {
                float uv[4];
                for (int k = 0; k < 4; ++k) uv[k] = ramp->start[k] + t * ramp->delta[k];
                std::memcpy(c.write, uv, sizeof uv);
            } else if (c.write != c.read) {
                std::memmove(c.write, c.read, 16);
            }
            c.read += c.stride;
            c.write += c.stride;
        }
    }
    batch->count = kept;
    if (linked) {
        // Added rather than assigned, so that several batches of one emitter sum up.
        // RpStdEmitter_Render draws nothing while the count is zero.
        link->written += kept;
        RpStdEmitter_StoreCursors(emitter, cursors);
    }
    // maxDistance is a squared distance, so a particle 3 units from the centre contributes 9. The
    // stored value only grows here.
    if (maxDistance > emitter->radius) emitter->radius = maxDistance;
    return batch;
}
