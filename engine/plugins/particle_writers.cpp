// Vertex writers of the instance stage: each walks the batch's source arrays
// with their strides and the reserved vertices with the vertex stride.
#include "engine/plugins/particle_writers.h"

#include <cmath>
#include <cstring>

#include "engine/plugins/particle_render.h"

namespace {

// The index is widened before the multiplication, so large batches do not overflow 32 bits. Index
// 3 with a stride of 28 lies 84 bytes in.
const uint8_t* source(const RpParticleBatchData* data, int32_t attribute, int32_t index) {
    const RpParticleArray& array = data->arrays[attribute];
    return static_cast<const uint8_t*>(array.data) + ptrdiff_t(index) * array.stride;
}

// Copied bytewise, as the source strides do not promise float alignment; the other loads do the
// same.
RwVec3 loadVec3(const uint8_t* p) {
    RwVec3 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

float loadFloat(const uint8_t* p) {
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

// The point p + a * s + b * t. A zero p makes it a plain combination of two axes.
RwVec3 along(const RwVec3& p, const RwVec3& a, float s, const RwVec3& b, float t) {
    return {p.x + a.x * s + b.x * t, p.y + a.y * s + b.y * t, p.z + a.z * s + b.z * t};
}

// Calls write(first vertex, particle) for each particle; vertices are
// `step` vertices apart (4 for quads, 1 for sprites).
template <int32_t kStep, typename Write>
void eachParticle(RpParticleArray* out, int32_t count, Write write) {
    // Only the pointer moves here, so bytes of other attributes between the strides stay
    // untouched. With a vertex stride of 24, quads start 96 bytes apart.
    auto* vertex = static_cast<uint8_t*>(out->data);
    const ptrdiff_t step = ptrdiff_t(kStep) * out->stride;
    for (int32_t i = 0; i < count; ++i, vertex += step) write(vertex, i);
}

// c0..c3 of one quad, one vertex stride apart.
void storeQuad(uint8_t* out, int32_t stride, const RwVec3 (&corners)[4]) {
    for (int c = 0; c < 4; ++c) std::memcpy(out + c * stride, &corners[c], sizeof(RwVec3));
}

// Camera-facing quads, optionally rotated per particle, sized per particle
// and moved by the batch offset.
template <bool kPerSize, bool kRotate, bool kOffset>
void writeFacing(RpParticleArray* out, const RwVec3* right, const RwVec3* up, int32_t count,
                 const RpParticleBatchData* data) {
    eachParticle<4>(out, count, [&](uint8_t* vertex, int32_t i) {
        RwVec3 r = *right, u = *up;
        if constexpr (kRotate) {
            const float a = loadFloat(source(data, RP_PARTICLE_ROTATIONS, i));
            const float c = std::cos(a), s = std::sin(a);
            // Turns both axes within their plane and keeps them perpendicular. At a quarter turn c
            // is 0 and s is 1, so r becomes -up and u becomes right.
            r = along({0, 0, 0}, *right, c, *up, -s);
            u = along({0, 0, 0}, *right, s, *up, c);
        }
        // Half extents, because the corners lie on both sides of the centre: width 2 and height 1
        // reach 1 along r and 0.5 along u.
        float hw = 0.5f * data->width, hh = 0.5f * data->height;
        if constexpr (kPerSize) {
            // Each size element is two floats, width and then height.
            const uint8_t* size = source(data, RP_PARTICLE_SIZES, i);
            hw = 0.5f * loadFloat(size);
            hh = 0.5f * loadFloat(size + 4);
        }
        RwVec3 p = loadVec3(source(data, RP_PARTICLE_POSITIONS, i));
        // Uses the unrotated axes, so a particle's rotation spins the quad about its moved centre
        // without swinging the offset round.
        if constexpr (kOffset) p = along(p, *right, data->offset[0], *up, data->offset[1]);
        // The corner order is shared with storeRect, storeCornerUvs and storeCornerColours, which
        // write by corner number. Changing it here would shift texture and colours on the quad.
        const RwVec3 corners[4] = {along(p, r, -hw, u, -hh), along(p, r, hw, u, -hh),
                                   along(p, r, hw, u, hh), along(p, r, -hw, u, hh)};
        storeQuad(vertex, out->stride, corners);
    });
}

// Quads spanned by each particle's matrix.
template <bool kOffset>
void writeMatrix(RpParticleArray* out, const RwVec3*, const RwVec3*, int32_t count,
                 const RpParticleBatchData* data) {
    // The camera axes are unnamed parameters, kept only so that the signature fits the position
    // callback.
    eachParticle<4>(out, count, [&](uint8_t* vertex, int32_t i) {
        RwXformMatrix m;
        std::memcpy(&m, source(data, RP_PARTICLE_MATRICES, i), sizeof m);
        RwVec3 p = m.pos;
        // The offset is scaled by the matrix axes: with a right axis of length 2, an offset of 0.5
        // moves the quad by 1.
        if constexpr (kOffset) p = along(p, m.right, data->offset[0], m.up, data->offset[1]);
        // The axis lengths give the quad its size, so the factors are a constant half. Corner 0
        // lies on the positive right side here, while writeFacing starts on the negative side.
        const RwVec3 corners[4] = {
            along(p, m.right, 0.5f, m.up, -0.5f), along(p, m.right, -0.5f, m.up, -0.5f),
            along(p, m.right, -0.5f, m.up, 0.5f), along(p, m.right, 0.5f, m.up, 0.5f)};
        storeQuad(vertex, out->stride, corners);
    });
}

RwColour32 loadColour(const uint8_t* p) {
    RwColour32 c;
    std::memcpy(&c, p, sizeof c);
    return c;
}

// All colour writers end up here, so the conversion to the device's colour form happens in this
// one place.
void storeColour(uint8_t* out, RwColour32 colour) {
    const uint32_t device = RpParticle_DeviceColour(colour);
    std::memcpy(out, &device, 4);
}

// Four (u, v) pairs of one quad from a rectangle uStart, vStart, uEnd, vEnd.
void storeRect(uint8_t* out, int32_t stride, const uint8_t* rect) {
    float r[4];
    std::memcpy(r, rect, sizeof r);
    // Corners 0 and 1 take vEnd, corners 2 and 3 vStart. The rectangle 0, 0, 0.5, 0.25 gives (0,
    // 0.25), (0.5, 0.25), (0.5, 0), (0, 0).
    const float uv[4][2] = {{r[0], r[3]}, {r[2], r[3]}, {r[2], r[1]}, {r[0], r[1]}};
    for (int c = 0; c < 4; ++c) std::memcpy(out + c * stride, uv[c], 8);
}

// Takes 32 bytes, one pair for each corner in storage order.
void storeCornerUvs(uint8_t* out, int32_t stride, const uint8_t* pairs) {
    for (int c = 0; c < 4; ++c) std::memcpy(out + c * stride, pairs + 8 * c, 8);
}

// Takes 16 bytes, one colour for each corner; each is converted separately.
void storeCornerColours(uint8_t* out, int32_t stride, const uint8_t* colours) {
    for (int c = 0; c < 4; ++c) storeColour(out + c * stride, loadColour(colours + 4 * c));
}

void storeColour4(uint8_t* out, int32_t stride, RwColour32 colour) {
    for (int c = 0; c < 4; ++c) storeColour(out + c * stride, colour);
}

// A per-quad attribute: store(first vertex, stride, bytes) from the
// particle's element, or from the batch's own bytes when shared.
template <auto kStore, int32_t kAttribute>
void writePerQuad(RpParticleArray* out, int32_t count, const RpParticleBatchData* data) {
    eachParticle<4>(out, count, [&](uint8_t* vertex, int32_t i) {
        kStore(vertex, out->stride, source(data, kAttribute, i));
    });
}

template <auto kStore, const uint8_t* (*kShared)(const RpParticleBatchData*)>
void writeShared(RpParticleArray* out, int32_t count, const RpParticleBatchData* data) {
    // Fetched once, since every quad gets the same bytes.
    const uint8_t* bytes = kShared(data);
    eachParticle<4>(out, count,
                    [&](uint8_t* vertex, int32_t) { kStore(vertex, out->stride, bytes); });
}

// The same field holds either one rectangle or four corner pairs; the flags tested in uvWriter
// decide which store reads it.
const uint8_t* batchUv(const RpParticleBatchData* data) {
    return reinterpret_cast<const uint8_t*>(data->uv);
}
const uint8_t* batchCornerColours(const RpParticleBatchData* data) {
    return reinterpret_cast<const uint8_t*>(data->cornerColours);
}

// Gives storeColour4 the parameter list that writePerQuad expects of its store.
void storeOneColour(uint8_t* out, int32_t stride, const uint8_t* colour) {
    storeColour4(out, stride, loadColour(colour));
}

void storeNormal4(uint8_t* out, int32_t stride, const uint8_t* normal) {
    for (int c = 0; c < 4; ++c) std::memcpy(out + c * stride, normal, 12);
}

void writeBatchColour(RpParticleArray* out, int32_t count, const RpParticleBatchData* data) {
    eachParticle<4>(out, count, [&](uint8_t* vertex, int32_t) {
        storeColour4(vertex, out->stride, data->colour);
    });
}

// Sprites: one vertex per particle.

// The point size follows the position and, when present, the normal.
int32_t pointSizeOffset(const RpParticleBatchData* data) {
    return (data->layout.dataFlags & rpBATCHNORMAL) ? 24 : 12;
}

void copySpritePositions(RpParticleArray* out, const RwVec3*, const RwVec3*, int32_t count,
                         const RpParticleBatchData* data) {
    const RpParticleArray& positions = data->arrays[RP_PARTICLE_POSITIONS];
    // One block copy is right only when both sides are packed positions of 12 bytes. With a wider
    // vertex it would overwrite the attributes in between.
    if (out->stride == 12 && positions.stride == 12) {
        std::memcpy(out->data, positions.data, size_t(count) * 12);
        return;
    }
    eachParticle<1>(out, count, [&](uint8_t* vertex, int32_t i) {
        std::memcpy(vertex, source(data, RP_PARTICLE_POSITIONS, i), 12);
    });
}

template <bool kPerSize, bool kOffset>
void writeSprites(RpParticleArray* out, const RwVec3*, const RwVec3*, int32_t count,
                  const RpParticleBatchData* data) {
    // Counted from the position, so the output array must start at the vertex's position for the
    // size to land in its place.
    const int32_t sizeAt = pointSizeOffset(data);
    eachParticle<1>(out, count, [&](uint8_t* vertex, int32_t i) {
        RwVec3 p = loadVec3(source(data, RP_PARTICLE_POSITIONS, i));
        // Sprites have no axes to follow, so the offset goes straight onto x and y.
        if constexpr (kOffset) {
            p.x += data->offset[0];
            p.y += data->offset[1];
        }
        std::memcpy(vertex, &p, 12);
        // A point has a single size, so only the first float of the element, the width, is copied.
        if constexpr (kPerSize) std::memcpy(vertex + sizeAt, source(data, RP_PARTICLE_SIZES, i), 4);
    });
}

void writeSpriteNormals(RpParticleArray* out, int32_t count, const RpParticleBatchData* data) {
    eachParticle<1>(out, count, [&](uint8_t* vertex, int32_t i) {
        std::memcpy(vertex, source(data, RP_PARTICLE_NORMALS, i), 12);
    });
}

void writeSpriteColours(RpParticleArray* out, int32_t count, const RpParticleBatchData* data) {
    eachParticle<1>(out, count, [&](uint8_t* vertex, int32_t i) {
        storeColour(vertex, loadColour(source(data, RP_PARTICLE_COLOURS, i)));
    });
}

// The order of the tests sets the priority: a matrix per particle wins over the shared matrix, and
// both win over rotation and size. A shared matrix draws with the axes passed in and the batch's
// own width and height.
RpParticlePositionFn positionWriter(uint32_t flags) {
    const bool offset = (flags & rpBATCHSHAREDOFFSET) != 0;
    if (flags & rpBATCHMATRIX) return offset ? writeMatrix<true> : writeMatrix<false>;
    if (flags & rpBATCHSHAREDMATRIX)
        return offset ? writeFacing<false, false, true> : writeFacing<false, false, false>;
    // Must come before the single tests, or a batch with both flags would lose its sizes.
    if ((flags & rpBATCHROTATE) && (flags & rpBATCHSIZE))
        return offset ? writeFacing<true, true, true> : writeFacing<true, true, false>;
    if (flags & rpBATCHROTATE)
        return offset ? writeFacing<false, true, true> : writeFacing<false, true, false>;
    if (flags & rpBATCHSIZE)
        return offset ? writeFacing<true, false, true> : writeFacing<true, false, false>;
    return offset ? writeFacing<false, false, true> : writeFacing<false, false, false>;
}

// Data per particle wins over shared data. Null means that the batch has no texture coordinates to
// write.
RpParticleAttributeFn uvWriter(uint32_t flags) {
    if (flags & rpBATCHUVRECT) return writePerQuad<storeRect, RP_PARTICLE_UV_RECTS>;
    if (flags & rpBATCHCORNERUVS) return writePerQuad<storeCornerUvs, RP_PARTICLE_CORNER_UVS>;
    if (flags & rpBATCHSHAREDUVRECT) return writeShared<storeRect, batchUv>;
    if (flags & rpBATCHSHAREDCORNERUVS) return writeShared<storeCornerUvs, batchUv>;
    return nullptr;
}

// Never null: without any colour flag the quads take the batch's single colour.
RpParticleAttributeFn colourWriter(uint32_t flags) {
    if (flags & rpBATCHCOLOUR) return writePerQuad<storeOneColour, RP_PARTICLE_COLOURS>;
    if (flags & rpBATCHCORNERCOLOURS)
        return writePerQuad<storeCornerColours, RP_PARTICLE_CORNER_COLOURS>;
    if (flags & rpBATCHSHAREDCORNERCOLOURS)
        return writeShared<storeCornerColours, batchCornerColours>;
    return writeBatchColour;
}

}  // namespace

// The callbacks are chosen from the flags as they stand now, so a change of dataFlags needs
// another call. A drawable without a batch is left alone.
void RpParticleBatch_SelectWriters(RpDrawable* drawable) {
    RpParticleBatch* batch = RpParticleBatch_Get(drawable);
    if (!batch) return;
    const uint32_t flags = batch->data.layout.dataFlags;
    batch->positionCb = positionWriter(flags);
    batch->uvCb = uvWriter(flags);
    batch->colourCb = colourWriter(flags);
    batch->normalCb =
        (flags & rpBATCHNORMAL) ? writePerQuad<storeNormal4, RP_PARTICLE_NORMALS> : nullptr;
}

// The batch must not be null. Unlike the quads, sprites get no colour writer when there are no
// colours per particle, and they never get texture coordinates.
void RpParticleBatch_SelectSpriteWriters(RpParticleBatch* batch) {
    const uint32_t flags = batch->data.layout.dataFlags;
    const bool offset = (flags & rpBATCHSHAREDOFFSET) != 0;
    if (flags & rpBATCHSIZE)
        batch->positionCb = offset ? writeSprites<true, true> : writeSprites<true, false>;
    else
        batch->positionCb = offset ? writeSprites<false, true> : copySpritePositions;
    batch->uvCb = nullptr;
    batch->colourCb = (flags & rpBATCHCOLOUR) ? writeSpriteColours : nullptr;
    batch->normalCb = (flags & rpBATCHNORMAL) ? writeSpriteNormals : nullptr;
}
