// Vertex writers of the instance stage: each walks the batch's source arrays
// with their strides and the reserved vertices with the vertex stride.
#include "engine/plugins/particle_writers.h"

#include <cmath>
#include <cstring>

#include "engine/plugins/particle_render.h"

namespace {

const uint8_t* source(const RpParticleBatchData* data, int32_t attribute, int32_t index) {
    const RpParticleArray& array = data->arrays[attribute];
    return static_cast<const uint8_t*>(array.data) + ptrdiff_t(index) * array.stride;
}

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

RwVec3 along(const RwVec3& p, const RwVec3& a, float s, const RwVec3& b, float t) {
    return {p.x + a.x * s + b.x * t, p.y + a.y * s + b.y * t, p.z + a.z * s + b.z * t};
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
    auto* vertex = static_cast<uint8_t*>(out->data);
    for (int32_t i = 0; i < count; ++i, vertex += 4 * out->stride) {
        RwVec3 r = *right, u = *up;
        if constexpr (kRotate) {
            const float a = loadFloat(source(data, RP_PARTICLE_ROTATIONS, i));
            const float c = std::cos(a), s = std::sin(a);
            r = along({0, 0, 0}, *right, c, *up, -s);
            u = along({0, 0, 0}, *right, s, *up, c);
        }
        float hw = 0.5f * data->width, hh = 0.5f * data->height;
        if constexpr (kPerSize) {
            const uint8_t* size = source(data, RP_PARTICLE_SIZES, i);
            hw = 0.5f * loadFloat(size);
            hh = 0.5f * loadFloat(size + 4);
        }
        RwVec3 p = loadVec3(source(data, RP_PARTICLE_POSITIONS, i));
        if constexpr (kOffset) p = along(p, *right, data->offset[0], *up, data->offset[1]);
        const RwVec3 corners[4] = {along(p, r, -hw, u, -hh), along(p, r, hw, u, -hh),
                                   along(p, r, hw, u, hh), along(p, r, -hw, u, hh)};
        storeQuad(vertex, out->stride, corners);
    }
}

// Quads spanned by each particle's matrix.
template <bool kOffset>
void writeMatrix(RpParticleArray* out, const RwVec3*, const RwVec3*, int32_t count,
                 const RpParticleBatchData* data) {
    auto* vertex = static_cast<uint8_t*>(out->data);
    for (int32_t i = 0; i < count; ++i, vertex += 4 * out->stride) {
        RwXformMatrix m;
        std::memcpy(&m, source(data, RP_PARTICLE_MATRICES, i), sizeof m);
        RwVec3 p = m.pos;
        if constexpr (kOffset) p = along(p, m.right, data->offset[0], m.up, data->offset[1]);
        const RwVec3 corners[4] = {along(p, m.right, 0.5f, m.up, -0.5f),
                                   along(p, m.right, -0.5f, m.up, -0.5f),
                                   along(p, m.right, -0.5f, m.up, 0.5f),
                                   along(p, m.right, 0.5f, m.up, 0.5f)};
        storeQuad(vertex, out->stride, corners);
    }
}

// Four (u, v) pairs of one quad from a rectangle uStart, vStart, uEnd, vEnd.
void storeRect(uint8_t* out, int32_t stride, const uint8_t* rect) {
    float r[4];
    std::memcpy(r, rect, sizeof r);
    const float uv[4][2] = {{r[0], r[3]}, {r[2], r[3]}, {r[2], r[1]}, {r[0], r[1]}};
    for (int c = 0; c < 4; ++c) std::memcpy(out + c * stride, uv[c], 8);
}

// Four items of itemSize bytes, one per corner.
void storeCorners(uint8_t* out, int32_t stride, const uint8_t* items, size_t itemSize) {
    for (int c = 0; c < 4; ++c) std::memcpy(out + c * stride, items + c * itemSize, itemSize);
}

template <bool kShared>
void writeRects(RpParticleArray* out, int32_t count, const RpParticleBatchData* data) {
    auto* vertex = static_cast<uint8_t*>(out->data);
    for (int32_t i = 0; i < count; ++i, vertex += 4 * out->stride) {
        const uint8_t* rect = kShared ? reinterpret_cast<const uint8_t*>(data->uv)
                                      : source(data, RP_PARTICLE_UV_RECTS, i);
        storeRect(vertex, out->stride, rect);
    }
}

template <bool kShared>
void writeCornerUvs(RpParticleArray* out, int32_t count, const RpParticleBatchData* data) {
    auto* vertex = static_cast<uint8_t*>(out->data);
    for (int32_t i = 0; i < count; ++i, vertex += 4 * out->stride) {
        const uint8_t* pairs = kShared ? reinterpret_cast<const uint8_t*>(data->uv)
                                       : source(data, RP_PARTICLE_CORNER_UVS, i);
        storeCorners(vertex, out->stride, pairs, 8);
    }
}

// The same 32-bit device colour at every corner.
void storeColour4(uint8_t* out, int32_t stride, RwColour32 colour) {
    const uint32_t device = RpParticle_DeviceColour(colour);
    for (int c = 0; c < 4; ++c) std::memcpy(out + c * stride, &device, 4);
}

RwColour32 loadColour(const uint8_t* p) {
    RwColour32 c;
    std::memcpy(&c, p, sizeof c);
    return c;
}

void writeOneColour(RpParticleArray* out, int32_t count, const RpParticleBatchData* data) {
    auto* vertex = static_cast<uint8_t*>(out->data);
    for (int32_t i = 0; i < count; ++i, vertex += 4 * out->stride)
        storeColour4(vertex, out->stride, loadColour(source(data, RP_PARTICLE_COLOURS, i)));
}

void writeBatchColour(RpParticleArray* out, int32_t count, const RpParticleBatchData* data) {
    auto* vertex = static_cast<uint8_t*>(out->data);
    for (int32_t i = 0; i < count; ++i, vertex += 4 * out->stride)
        storeColour4(vertex, out->stride, data->colour);
}

template <bool kShared>
void writeCornerColours(RpParticleArray* out, int32_t count, const RpParticleBatchData* data) {
    auto* vertex = static_cast<uint8_t*>(out->data);
    for (int32_t i = 0; i < count; ++i, vertex += 4 * out->stride) {
        const uint8_t* colours = kShared ? reinterpret_cast<const uint8_t*>(data->cornerColours)
                                         : source(data, RP_PARTICLE_CORNER_COLOURS, i);
        for (int c = 0; c < 4; ++c) {
            const uint32_t device = RpParticle_DeviceColour(loadColour(colours + 4 * c));
            std::memcpy(vertex + c * out->stride, &device, 4);
        }
    }
}

void writeNormal4(RpParticleArray* out, int32_t count, const RpParticleBatchData* data) {
    auto* vertex = static_cast<uint8_t*>(out->data);
    for (int32_t i = 0; i < count; ++i, vertex += 4 * out->stride) {
        const uint8_t* normal = source(data, RP_PARTICLE_NORMALS, i);
        for (int c = 0; c < 4; ++c) std::memcpy(vertex + c * out->stride, normal, 12);
    }
}

// Sprites: one vertex per particle.

// The point size follows the position and, when present, the normal.
int32_t pointSizeOffset(const RpParticleBatchData* data) {
    return (data->layout.dataFlags & rpBATCHNORMAL) ? 24 : 12;
}

void copySpritePositions(RpParticleArray* out, const RwVec3*, const RwVec3*, int32_t count,
                         const RpParticleBatchData* data) {
    const RpParticleArray& positions = data->arrays[RP_PARTICLE_POSITIONS];
    if (out->stride == 12 && positions.stride == 12) {
        std::memcpy(out->data, positions.data, size_t(count) * 12);
        return;
    }
    auto* vertex = static_cast<uint8_t*>(out->data);
    for (int32_t i = 0; i < count; ++i, vertex += out->stride)
        std::memcpy(vertex, source(data, RP_PARTICLE_POSITIONS, i), 12);
}

template <bool kPerSize, bool kOffset>
void writeSprites(RpParticleArray* out, const RwVec3*, const RwVec3*, int32_t count,
                  const RpParticleBatchData* data) {
    auto* vertex = static_cast<uint8_t*>(out->data);
    const int32_t sizeAt = pointSizeOffset(data);
    for (int32_t i = 0; i < count; ++i, vertex += out->stride) {
        RwVec3 p = loadVec3(source(data, RP_PARTICLE_POSITIONS, i));
        if constexpr (kOffset) {
            p.x += data->offset[0];
            p.y += data->offset[1];
        }
        std::memcpy(vertex, &p, 12);
        if constexpr (kPerSize) std::memcpy(vertex + sizeAt, source(data, RP_PARTICLE_SIZES, i), 4);
    }
}

void writeSpriteNormals(RpParticleArray* out, int32_t count, const RpParticleBatchData* data) {
    auto* vertex = static_cast<uint8_t*>(out->data);
    for (int32_t i = 0; i < count; ++i, vertex += out->stride)
        std::memcpy(vertex, source(data, RP_PARTICLE_NORMALS, i), 12);
}

void writeSpriteColours(RpParticleArray* out, int32_t count, const RpParticleBatchData* data) {
    auto* vertex = static_cast<uint8_t*>(out->data);
    for (int32_t i = 0; i < count; ++i, vertex += out->stride) {
        const uint32_t device = RpParticle_DeviceColour(loadColour(source(data, RP_PARTICLE_COLOURS, i)));
        std::memcpy(vertex, &device, 4);
    }
}

RpParticlePositionFn positionWriter(uint32_t flags) {
    const bool offset = (flags & rpBATCHSHAREDOFFSET) != 0;
    if (flags & rpBATCHMATRIX) return offset ? writeMatrix<true> : writeMatrix<false>;
    if (flags & rpBATCHSHAREDMATRIX)
        return offset ? writeFacing<false, false, true> : writeFacing<false, false, false>;
    if ((flags & rpBATCHROTATE) && (flags & rpBATCHSIZE))
        return offset ? writeFacing<true, true, true> : writeFacing<true, true, false>;
    if (flags & rpBATCHROTATE)
        return offset ? writeFacing<false, true, true> : writeFacing<false, true, false>;
    if (flags & rpBATCHSIZE)
        return offset ? writeFacing<true, false, true> : writeFacing<true, false, false>;
    return offset ? writeFacing<false, false, true> : writeFacing<false, false, false>;
}

RpParticleAttributeFn uvWriter(uint32_t flags) {
    if (flags & rpBATCHUVRECT) return writeRects<false>;
    if (flags & rpBATCHCORNERUVS) return writeCornerUvs<false>;
    if (flags & rpBATCHSHAREDUVRECT) return writeRects<true>;
    if (flags & rpBATCHSHAREDCORNERUVS) return writeCornerUvs<true>;
    return nullptr;
}

RpParticleAttributeFn colourWriter(uint32_t flags) {
    if (flags & rpBATCHCOLOUR) return writeOneColour;
    if (flags & rpBATCHCORNERCOLOURS) return writeCornerColours<false>;
    if (flags & rpBATCHSHAREDCORNERCOLOURS) return writeCornerColours<true>;
    return writeBatchColour;
}

}  // namespace

void RpParticleBatch_SelectWriters(RpDrawable* drawable) {
    RpParticleBatch* batch = RpParticleBatch_Get(drawable);
    if (!batch) return;
    const uint32_t flags = batch->data.layout.dataFlags;
    batch->positionCb = positionWriter(flags);
    batch->uvCb = uvWriter(flags);
    batch->colourCb = colourWriter(flags);
    batch->normalCb = (flags & rpBATCHNORMAL) ? writeNormal4 : nullptr;
}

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
