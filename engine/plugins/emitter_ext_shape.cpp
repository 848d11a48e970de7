/*
 * Moves newly emitted particles onto a shape, taken from a point list, a disc or a sphere, and
 * streams, sizes and clones those shape properties. Each emit callback finds its property and
 * hands emitShape a function that computes one particle in emitter space; emitShape turns the
 * result into world space and overwrites what the standard emit wrote. The emit callbacks must
 * therefore run after the standard emit, and they continue its random sequence through the seed in
 * the standard properties. An emitter whose class lacks the property passes through unchanged,
 * while a null result from a stream callback means the stream failed.
 */
#include <cmath>
#include <cstring>

#include "engine/core/stream.h"
#include "engine/plugins/emitter_ext.h"
#include "engine/plugins/emitter_ext_offsets.h"
#include "engine/plugins/particle_std.h"
#include "engine/plugins/particle_system_state.h"

namespace {

// Slightly below pi. Multiplied by a signed draw between -1 and 1 it spans one full circle of
// angles.
constexpr float kHalfTurn = 3.1415925f;

RwVec3 normalised(RwVec3 v) {
    RwVec3_Normalise(&v, &v);
    return v;
}

// One new particle's shape: its point and, when the option gives one, its
// velocity, both in emitter space.
struct Shape {
    RwVec3 point;
    RwVec3 velocity;
    // Stays false unless the compute function sets it, and then the velocity already in the
    // particle record is kept.
    bool hasVelocity;
};

// Runs the shape over the particles the standard emit has just made, then
// stores the generator.
template <typename Compute>
RpEmitter* emitShape(RpEmitter* emitter, Compute compute) {
    RpEmitterBatch* batch = emitter->liveBatches;
    RpStdEmitterProps* standard = RpEmitter_GetStandard(emitter);
    // A negative firstNew means that the batch gained no particles in this emit, so there is
    // nothing to place.
    if (!batch || batch->firstNew < 0 || !standard) return emitter;
    const RpParticleSysOffsets& o = *RpParticleSys_CacheOffsets(emitter);
    const RwXformMatrix* world = RpStdEmitter_WorldMatrix(emitter);
    RpEmitterBatchLink* link = RpEmitter_GetBatchLink(emitter);
    RpStdCursor cursors[RP_STD_ATTRIBUTES];
    // The cursors are taken after the standard emit has advanced them, so each write pointer
    // stands just past the entries of the new particles.
    RpStdEmitter_TakeCursors(emitter, link ? link->updateMask : 0, cursors);
    const RpStdCursor& positions = cursors[RP_STD_POSITION];
    // The new particles are the tail of the batch: with count 10 and firstNew 7, three are fresh,
    // at indices 7, 8 and 9.
    const int32_t fresh = batch->count - batch->firstNew;
    const int32_t recordSize = batch->particleClass->recordSize;
    RpParticleRand rand{uint32_t(standard->seed)};
    for (int32_t i = 0; i < fresh; ++i) {
        // Zeroed for each particle, so no velocity or flag carries over from the one before.
        Shape shape{};
        compute(rand, *standard, &shape);
        RwVec3 point;
        RwVec3_TransformPoint(&point, &shape.point, world);
        uint8_t* p = RpEmitterBatch_Particle(batch, batch->firstNew + i, recordSize);
        if (o.particle[rpPARTICLEPOSITION] >= 0)
            std::memcpy(p + o.particle[rpPARTICLEPOSITION], &point, sizeof point);
        // Steps back from the end of the new entries. With three fresh particles, i = 0 writes
        // three strides back and i = 2 one stride back. The signed cast keeps the negative step
        // from wrapping.
        if (positions.slot >= 0)
            std::memcpy(positions.write - ptrdiff_t(fresh - i) * positions.stride, &point,
                        sizeof point);
        // Velocity goes to the particle record alone; unlike the position, it has no cursor to
        // write through here.
        if (shape.hasVelocity && o.particle[rpPARTICLEVELOCITY] >= 0) {
            RwVec3 velocity;
            RwVec3_TransformVector(&velocity, &shape.velocity, world);
            std::memcpy(p + o.particle[rpPARTICLEVELOCITY], &velocity, sizeof velocity);
        }
    }
    // Stored back so that the next emit, or another callback using the same seed, continues the
    // sequence instead of repeating these draws.
    standard->seed = int32_t(rand.state);
    return emitter;
}

}  // namespace

RpEmitter* RpEmitterExt_PointListCreate(RpDrawable*, RpEmitter* emitter, void*) {
    auto* list = RpEmitterExt_Prop<RpEmitterExtPointList>(emitter, rpEMITTEREXTPOINTLIST);
    if (!list) return emitter;
    // Clears the header only; the points and normals behind it are left for the caller or the
    // stream to fill.
    std::memset(list, 0, sizeof *list);
    const int32_t bytes = RpEmitterExt_PropSize(emitter, rpEMITTEREXTPOINTLIST);
    // The capacity follows from the property's size: each entry needs a point and a normal of 12
    // bytes each. With a 24-byte header, 264 bytes give (264 - 24) / 24 = 10 entries, and a
    // remainder is dropped.
    list->count = (bytes - int32_t(sizeof *list)) / 24;
    return emitter;
}

RpEmitter* RpEmitterExt_PointListEmit(RpDrawable*, RpEmitter* emitter, void*) {
    auto* list = RpEmitterExt_Prop<RpEmitterExtPointList>(emitter, rpEMITTEREXTPOINTLIST);
    if (!list || list->count < 1) return emitter;
    // The list is captured by pointer, so the advance of next is kept in the property and the
    // sequence carries on in the following emit.
    return emitShape(emitter, [list](RpParticleRand& rand, const RpStdEmitterProps& s, Shape* out) {
        int32_t index;
        if (list->random) {
            index = int32_t(rand.Unit() * double(list->count));
            // Guards the upper end: with 4 points a draw of 0.6 picks index 2, while a draw of 1
            // would give 4 and is pulled back to 3.
            if (index >= list->count) index = list->count - 1;
        } else {
            // The value is discarded, but the draw still advances the generator. Removing it would
            // change every later value for the same seed.
            rand.Next();
            // A next outside the list restarts at 0, and the step after the last point wraps to 0
            // as well.
            index = list->next < list->count && list->next >= 0 ? list->next : 0;
            list->next = index + 1 == list->count ? 0 : index + 1;
        }
        const RwVec3& point = RpEmitterExt_Points(list)[index];
        out->point.x = point.x + rand.Next() * s.emitExtent.x;
        out->point.y = point.y + rand.Next() * s.emitExtent.y;
        out->point.z = point.z + rand.Next() * s.emitExtent.z;
        if (list->useNormals != 1) return;
        const RwVec3& normal = RpEmitterExt_Normals(list)[index];
        RwVec3 direction;
        direction.x = normal.x + rand.Next() * s.directionVar.x;
        direction.y = normal.y + rand.Next() * s.directionVar.y;
        direction.z = normal.z + rand.Next() * s.directionVar.z;
        // Normalising after the variation is added leaves the length to the speed draw alone.
        out->velocity = RwVec3_Scale(normalised(direction), rand.Vary(s.speed, s.speedVar));
        out->hasVelocity = true;
    });
}

RpEmitter* RpEmitterExt_DiscEmit(RpDrawable*, RpEmitter* emitter, void*) {
    const auto* disc = RpEmitterExt_Prop<RpEmitterExtDisc>(emitter, rpEMITTEREXTDISC);
    if (!disc) return emitter;
    return emitShape(emitter, [disc](RpParticleRand& rand, const RpStdEmitterProps& s, Shape* out) {
        // One angle serves both the point and the cone direction, so a particle leaves from its
        // own side of the disc.
        const float theta = rand.Next() * kHalfTurn;
        const float rho = disc->radius + float(rand.Unit()) * disc->radiusVar;
        out->point =
            RwVec3{rho * std::sin(theta), rho * std::cos(theta), rand.Next() * disc->height};
        if (disc->cone != 1) return;
        // The cone angle, in radians, is measured from the z axis: 0 sends particles straight
        // along z, a quarter turn sends them outward in the disc's plane, before directionVar is
        // added.
        const float spread = std::sin(disc->coneAngle);
        RwVec3 direction;
        direction.x = rand.Next() * s.directionVar.x + spread * std::sin(theta);
        direction.y = rand.Next() * s.directionVar.y + spread * std::cos(theta);
        direction.z = std::cos(disc->coneAngle) + rand.Next() * s.directionVar.z;
        out->velocity = RwVec3_Scale(normalised(direction), rand.Vary(s.speed, s.speedVar));
        out->hasVelocity = true;
    });
}

RpEmitter* RpEmitterExt_SphereEmit(RpDrawable*, RpEmitter* emitter, void*) {
    const auto* sphere = RpEmitterExt_Prop<RpEmitterExtSphere>(emitter, rpEMITTEREXTSPHERE);
    if (!sphere) return emitter;
    return emitShape(emitter, [sphere](RpParticleRand& rand, const RpStdEmitterProps& s,
                                       Shape* out) {
        const float theta = rand.Next() * kHalfTurn;
        const float z = rand.Next();
        // Radius of the unit sphere's circle at height z, which needs z within -1 to 1. An even
        // draw of z with an even angle covers the surface evenly. For z = 0.6 the ring is 0.8, so
        // rho = 5 puts the point at height 3, 4 away from the axis.
        const float ring = std::sqrt(1.0f - z * z);
        const float rho = sphere->radius + float(rand.Unit()) * sphere->radiusVar;
        out->point = RwVec3{ring * std::cos(theta) * rho, ring * std::sin(theta) * rho, z * rho};
        if (sphere->radial != 1) return;
        // The point seen from the centre is already the outward direction, so directionVar plays
        // no part here.
        out->velocity = RwVec3_Scale(normalised(out->point), rand.Vary(s.speed, s.speedVar));
        out->hasVelocity = true;
    });
}

RpEmitter* RpEmitterExt_PointListStreamWrite(RpDrawable*, RpEmitter* emitter, void* arg) {
    auto* list = RpEmitterExt_Prop<RpEmitterExtPointList>(emitter, rpEMITTEREXTPOINTLIST);
    if (!list) return emitter;
    auto* s = static_cast<RwByteStream*>(arg);
    const int32_t hasPoints = list->count > 0 ? 1 : 0;
    // Normals are stored only when there are points and useNormals is exactly 1. The flag itself
    // is written even for an empty list, because the reader expects it.
    const int32_t hasNormals = hasPoints && list->useNormals == 1 ? 1 : 0;
    const int32_t head[4] = {list->count, list->useNormals, list->random, hasPoints};
    const auto count = uint32_t(list->count) * 3;
    if (!RwByteStream_WriteI32(s, head, 4) ||
        (hasPoints && !RwByteStream_WriteF32(s, &RpEmitterExt_Points(list)->x, count)) ||
        !RwByteStream_WriteI32(s, &hasNormals, 1) ||
        (hasNormals && !RwByteStream_WriteF32(s, &RpEmitterExt_Normals(list)->x, count)))
        return nullptr;
    return emitter;
}

RpEmitter* RpEmitterExt_PointListStreamRead(RpDrawable*, RpEmitter* emitter, void* arg) {
    auto* list = RpEmitterExt_Prop<RpEmitterExtPointList>(emitter, rpEMITTEREXTPOINTLIST);
    if (!list) return emitter;
    auto* s = static_cast<RwByteStream*>(arg);
    int32_t head[4];
    int32_t hasNormals = 0;
    // The table's size fixed the room for points and normals.
    if (!RwByteStream_ReadI32(s, head, 4) || head[0] < 0 || head[0] > list->count) return nullptr;
    // Until here count was the room the property offers; from here on it is the number of points
    // in use.
    list->count = head[0];
    list->next = 0;
    list->useNormals = head[1];
    list->random = head[2];
    const auto count = uint32_t(list->count) * 3;
    if ((head[3] && !RwByteStream_ReadF32(s, &RpEmitterExt_Points(list)->x, count)) ||
        !RwByteStream_ReadI32(s, &hasNormals, 1) ||
        (hasNormals && !RwByteStream_ReadF32(s, &RpEmitterExt_Normals(list)->x, count)))
        return nullptr;
    return emitter;
}

RpEmitter* RpEmitterExt_PointListStreamSize(RpDrawable*, RpEmitter* emitter, void* arg) {
    auto* list = RpEmitterExt_Prop<RpEmitterExtPointList>(emitter, rpEMITTEREXTPOINTLIST);
    if (!list) return emitter;
    // The fixed 20 bytes are the four head words and the normals flag. Ten points with normals
    // take 20 + 12 * 10 * 2 = 260 bytes, without normals 140, and an empty list 20. This must stay
    // in step with the write callback.
    const int32_t arrays = (list->count > 0 ? 1 : 0) + (list->count > 0 && list->useNormals == 1);
    *static_cast<int32_t*>(arg) += 20 + 12 * list->count * arrays;
    return emitter;
}

RpEmitter* RpEmitterExt_PointListClone(RpDrawable*, RpEmitter* source, RpEmitter* copy) {
    RpEmitter_CopyProp(source, copy, rpEMITTEREXTPOINTLIST);
    // The copy starts its sequence at the first point, wherever the source had got to.
    if (auto* list = RpEmitterExt_Prop<RpEmitterExtPointList>(copy, rpEMITTEREXTPOINTLIST))
        list->next = 0;
    return copy;
}

RpEmitter* RpEmitterExt_ShapeStreamWrite(RpDrawable*, RpEmitter* emitter, void* arg) {
    auto* s = static_cast<RwByteStream*>(arg);
    if (const auto* disc = RpEmitterExt_Prop<RpEmitterExtDisc>(emitter, rpEMITTEREXTDISC)) {
        // Three consecutive floats are written from radius on, so the order of the struct's fields
        // is part of the stored form. No tag separates disc from sphere: the reader relies on an
        // emitter class with the same properties.
        if (!RwByteStream_WriteF32(s, &disc->radius, 3) ||
            !RwByteStream_WriteI32(s, &disc->cone, 1) ||
            !RwByteStream_WriteF32(s, &disc->coneAngle, 1))
            return nullptr;
    }
    if (const auto* sphere = RpEmitterExt_Prop<RpEmitterExtSphere>(emitter, rpEMITTEREXTSPHERE)) {
        if (!RwByteStream_WriteF32(s, &sphere->radius, 2) ||
            !RwByteStream_WriteI32(s, &sphere->radial, 1))
            return nullptr;
    }
    return emitter;
}

RpEmitter* RpEmitterExt_ShapeStreamRead(RpDrawable*, RpEmitter* emitter, void* arg) {
    auto* s = static_cast<RwByteStream*>(arg);
    if (auto* disc = RpEmitterExt_Prop<RpEmitterExtDisc>(emitter, rpEMITTEREXTDISC)) {
        if (!RwByteStream_ReadF32(s, &disc->radius, 3) ||
            !RwByteStream_ReadI32(s, &disc->cone, 1) ||
            !RwByteStream_ReadF32(s, &disc->coneAngle, 1))
            return nullptr;
    }
    if (auto* sphere = RpEmitterExt_Prop<RpEmitterExtSphere>(emitter, rpEMITTEREXTSPHERE)) {
        if (!RwByteStream_ReadF32(s, &sphere->radius, 2) ||
            !RwByteStream_ReadI32(s, &sphere->radial, 1))
            return nullptr;
    }
    return emitter;
}

RpEmitter* RpEmitterExt_ShapeStreamSize(RpDrawable*, RpEmitter* emitter, void* arg) {
    // The struct sizes stand for the bytes written, 20 for a disc and 12 for a sphere, so a field
    // added to either struct must also be streamed.
    int32_t bytes = 0;
    if (RpEmitterExt_Prop<RpEmitterExtDisc>(emitter, rpEMITTEREXTDISC))
        bytes += int32_t(sizeof(RpEmitterExtDisc));
    if (RpEmitterExt_Prop<RpEmitterExtSphere>(emitter, rpEMITTEREXTSPHERE))
        bytes += int32_t(sizeof(RpEmitterExtSphere));
    *static_cast<int32_t*>(arg) += bytes;
    return emitter;
}

RpEmitter* RpEmitterExt_ShapeClone(RpDrawable*, RpEmitter* source, RpEmitter* copy) {
    RpEmitter_CopyProp(source, copy, rpEMITTEREXTDISC);
    RpEmitter_CopyProp(source, copy, rpEMITTEREXTSPHERE);
    return copy;
}
