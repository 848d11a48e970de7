// The default instance callback of drawables. Static elements share a range
// of a pooled vertex buffer; elements the driver flag word marks as rewritten
// (and positions and normals of morphing geometry) go into a dynamic buffer
// of the instance's own on hardware that transforms vertices itself.

#include "engine/core/kernel.h"
#include "engine/core/render_pipe.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/geom_flags.h"
#include "engine/d3d9/instance_callbacks.h"
#include "engine/d3d9/resource_registry.h"
#include "engine/d3d9/vertex_buffers.h"
#include "engine/d3d9/vertex_codecs.h"
#include "engine/d3d9/vertex_layout.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"

using namespace d3d9;

namespace {

constexpr uint32_t kSkipStreamsTag = 302;
constexpr uint32_t kRewrittenParts = 0xFF2;  // parts whose change moves the tangents
// A pooled buffer also holds other users' vertices, so it is locked by range and never discarded.
constexpr uint32_t kPooledLock = D3DLOCK_NOSYSLOCK;
// Discarding drops the buffer's old contents, so whoever locks a stream this way must write its
// elements anew. It suits a buffer that belongs to one instance.
constexpr uint32_t kOwnLock = D3DLOCK_NOSYSLOCK | D3DLOCK_DISCARD;

bool streamOffsets() { return (RwDx.caps.DevCaps2 & D3DDEVCAPS2_STREAMOFFSET) != 0; }

// Splitting pays only when some part is rewritten and the hardware transforms vertices. Geometry
// without morphing or marked elements, devices without hardware transform, and pipelines with the
// skip tag keep everything in one stream.
bool singleStream(const RpDrawable* drawable, const RpGeomData* g, uint32_t d) {
    if (g->numShapeTargets <= 1 && !(d & RW_DX_ELEMENT_ALL)) return true;
    if (!(RwDx.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)) return true;
    return drawable->pipeline && drawable->pipeline->tag == kSkipStreamsTag;
}

// Elements marked in d go to stream 0, the others to the stream given as last. With last 0 both
// choices are stream 0, which is how a single-stream layout comes about. If only the first texture
// coordinates are marked, they go to stream 0 and positions, normals and colours to stream 1.
void layOutElements(RwDxVertexLayout* layout, const RpGeomData* g, uint32_t d, uint32_t last) {
    auto streamOf = [d, last](uint32_t bit) { return (d & bit) ? 0u : last; };
    const uint8_t normalType = RwDxVertexLayout_NormalType();
    RwDxVertexLayout_Add(layout, streamOf(RW_DX_ELEMENT_POSITIONS), D3DDECLTYPE_FLOAT3,
                         D3DDECLUSAGE_POSITION, 0, RW_DX_ELEMENT_POSITIONS);
    if (g->format & RP_GEOM_NORMALS)
        RwDxVertexLayout_Add(layout, streamOf(RW_DX_ELEMENT_NORMALS), normalType,
                             D3DDECLUSAGE_NORMAL, 0, RW_DX_ELEMENT_NORMALS);
    if (g->format & RP_GEOM_PRELIT)
        RwDxVertexLayout_Add(layout, streamOf(RW_DX_ELEMENT_COLOURS), D3DDECLTYPE_D3DCOLOR,
                             D3DDECLUSAGE_COLOR, 0, RW_DX_ELEMENT_COLOURS);
    for (int32_t n = 0; n < g->numTexSets; ++n) {
        const auto bit = uint16_t(RwDxElement_TexCoords(uint32_t(n)));
        RwDxVertexLayout_Add(layout, streamOf(bit), D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD,
                             uint8_t(n), bit);
    }
    // Tangents are computed from positions, normals and texture coordinates, so they live in the
    // rewritten stream as soon as one of the parts they follow is there.
    if ((d & RW_DX_ELEMENT_TANGENTS) && g->numTexSets > 0)
        RwDxVertexLayout_Add(layout, (d & kRewrittenParts) ? 0 : last, normalType,
                             D3DDECLUSAGE_TANGENT, 0, 0);
}

// A pooled stream gets a range somewhere inside a shared buffer, so its offset matters later; a
// dynamic buffer is the instance's own and starts at 0.
bool allocStream(RwDxStream& stream, uint32_t vertexCount, bool pooled) {
    const uint32_t size = stream.stride * vertexCount;
    stream.pooled = pooled ? 1 : 0;
    if (pooled) return RwDxBuffers_AllocStatic(stream.stride, size, &stream.buffer, &stream.offset);
    stream.offset = 0;
    return RwDxBuffers_GetDynamic(size, &stream.buffer);
}

// First build: declaration, streams and base vertices.
bool layOut(RpDrawable* drawable, RwDxInstanceSet* instance, RwDxVertexLayout* layout) {
    RpGeomData* g = drawable->geometry;
    uint32_t d = RwDxGeomFlags_Get(g);
    instance->vertexCount = uint32_t(g->numVertices);
    // The old streams go back before new ones are allocated, since the loop below overwrites their
    // records.
    RwDxInstance_ReleaseStreams(instance);
    const bool one = singleStream(drawable, g, d);
    if (!one) {
        RwDxRegistry_Add(g);
        // Interpolation rewrites positions and normals, so they count as marked even if the flag
        // word does not say so. Only this local copy changes.
        if (g->numShapeTargets > 1) d |= RW_DX_ELEMENT_POSITIONS | RW_DX_ELEMENT_NORMALS;
    }
    *layout = RwDxVertexLayout{};
    layOutElements(layout, g, d, one ? 0 : 1);
    // When every element is marked, nothing lands in stream 1 and its stride stays 0, so no buffer
    // is made for it.
    const uint32_t streamCount = one || layout->strides[1] == 0 ? 1 : 2;
    if (!RwDxVertexLayout_Finish(layout, &instance->declaration)) return false;

    for (uint32_t s = 0; s < streamCount; ++s) {
        RwDxStream& stream = instance->streams[s];
        stream.stride = layout->strides[s];
        stream.elementMask = layout->masks[s];
        // A pooled range rarely starts at 0. With one stream the base vertex makes up for that,
        // but it shifts all streams alike, so with two the static one may be pooled only if the
        // device takes an offset per stream. Stream 0 of a split layout is always dynamic.
        if (!allocStream(stream, instance->vertexCount, one || (s == 1 && streamOffsets())))
            return false;
    }
    instance->useOffsets = !one && streamOffsets();
    const RwDxStream& first = instance->streams[0];
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    // For a single stream the range's start is turned into whole vertices: offset 960 with stride
    // 32 is vertex 30, and a mesh whose first vertex is 10 gets base vertex 40. This needs the
    // offset to be a multiple of the stride. Split streams start at 0 or use their own offset, so
    // the mesh's first vertex is enough.
    for (uint32_t m = 0; m < instance->meshCount; ++m)
        meshes[m].baseVertex =
            int32_t(one ? first.offset / first.stride + meshes[m].minVertex : meshes[m].minVertex);
    return true;
}

// A null entry means the stream is not locked; the writers skip its elements and unlockAll leaves
// it alone.
struct LockedStreams {
    uint8_t* data[RW_DX_INSTANCE_STREAMS];
};

void unlockAll(RwDxInstanceSet* instance, const LockedStreams& locked) {
    for (uint32_t s = 0; s < RW_DX_INSTANCE_STREAMS; ++s)
        if (locked.data[s]) instance->streams[s].buffer->Unlock();
}

// Every stream on a first build, else those holding a changed part.
bool lockStreams(RwDxInstanceSet* instance, uint32_t parts, bool all, LockedStreams* locked) {
    *locked = {};
    for (uint32_t s = 0; s < RW_DX_INSTANCE_STREAMS; ++s) {
        RwDxStream& stream = instance->streams[s];
        // On a later update a stream without changed parts is not locked, so static vertices are
        // left alone while the rewritten stream changes.
        if (!stream.buffer || !(all || (stream.elementMask & parts))) continue;
        const uint32_t size = stream.stride * instance->vertexCount;
        void* data = nullptr;
        const HRESULT hr = stream.pooled
                               ? stream.buffer->Lock(stream.offset, size, &data, kPooledLock)
                               : stream.buffer->Lock(0, size, &data, kOwnLock);
        if (FAILED(hr) || !data) {
            // Gives back the streams locked so far, so after a false the caller has nothing to
            // unlock.
            unlockAll(instance, *locked);
            return false;
        }
        locked->data[s] = static_cast<uint8_t*>(data);
    }
    return true;
}

// The morph targets the vertices are written from.
struct MorphSource {
    const RpShapeTarget* start;
    const RpShapeTarget* end;  // null: no interpolation
    float t;
};

// Picks the targets to write from. Geometry with one target, equal start and end, or a t of 0
// needs no blending and gets a null end, which leads to a plain copy.
MorphSource morphSource(const RpDrawable* drawable, const RpGeomData* g) {
    if (g->numShapeTargets <= 1) return {&g->shapeTargets[0], nullptr, 0.0f};
    int32_t start = drawable->interp.startTarget, end = drawable->interp.endTarget;
    // An index outside the geometry's targets makes both fall back to target 0, before either is
    // used as a subscript.
    if (start < 0 || end < 0 || start >= g->numShapeTargets || end >= g->numShapeTargets)
        start = end = 0;
    // Position 0.25 in an interpolation lasting 0.5 has a reciprocal of 2, so t is 0.5, halfway
    // between the targets.
    const float t = drawable->interp.position * drawable->interp.recipDuration;
    const bool blend = start != end && t != 0.0f;
    return {&g->shapeTargets[start], blend ? &g->shapeTargets[end] : nullptr, t};
}

void writeVectors(const D3DVERTEXELEMENT9& e, uint8_t* p, const RwVec3* start, const RwVec3* end,
                  const MorphSource& morph, uint32_t count, uint32_t stride) {
    // A target without this array writes nothing; if only the end target lacks it, the start
    // values are written unblended.
    if (!start) return;
    if (morph.end && end)
        RwDxVertexCodec_WriteMorphedVec3(e.Type, p, start, end, morph.t, count, stride);
    else
        RwDxVertexCodec_WriteVec3(e.Type, p, start, count, stride);
}

// Goes mesh by mesh instead of over the whole array because the writer's answer is kept per mesh
// as vertexAlpha.
void writeColours(RwDxInstanceSet* instance, const RpGeomData* g, uint8_t* p, uint32_t stride) {
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    for (uint32_t m = 0; m < instance->meshCount; ++m) {
        RwDxMeshInstance& mesh = meshes[m];
        // Skips a mesh that reaches past the vertices: first vertex 90 with 20 vertices makes 110
        // of 100. The sum is taken in 64 bits so that large values cannot wrap round and pass the
        // test.
        if (uint64_t{mesh.minVertex} + mesh.vertexCount > instance->vertexCount) continue;
        mesh.vertexAlpha = RwDxVertexCodec_WriteColours(
            p + mesh.minVertex * stride, g->prelit + mesh.minVertex, mesh.vertexCount, stride);
    }
}

void writeElement(const RpGeomData* g, const MorphSource& morph, RwDxInstanceSet* instance,
                  const D3DVERTEXELEMENT9& e, uint8_t* p, uint32_t stride, uint32_t parts) {
    const uint32_t count = instance->vertexCount;
    switch (e.Usage) {
        case D3DDECLUSAGE_POSITION:
            writeVectors(e, p, morph.start->positions, morph.end ? morph.end->positions : nullptr,
                         morph, count, stride);
            break;
        case D3DDECLUSAGE_NORMAL:
            writeVectors(e, p, morph.start->normals, morph.end ? morph.end->normals : nullptr,
                         morph, count, stride);
            break;
        case D3DDECLUSAGE_COLOR:
            if (g->prelit) writeColours(instance, g, p, stride);
            break;
        case D3DDECLUSAGE_TEXCOORD:
            if (e.UsageIndex < g->numTexSets && g->texCoords[e.UsageIndex])
                RwDxVertexCodec_WriteTexCoords(e.Type, p, g->texCoords[e.UsageIndex], count,
                                               stride);
            break;
        case D3DDECLUSAGE_TANGENT:
            // Tangents are costly to derive, so they are redone only when a part they depend on
            // changed. They come from the start target, not the blended vertices, and from the
            // last texture set.
            if ((parts & kRewrittenParts) && g->numTexSets > 0)
                RwDxVertexCodec_WriteTangents(e.Type, p, morph.start->positions,
                                              morph.start->normals, nullptr,
                                              g->texCoords[g->numTexSets - 1], instance, stride);
            break;
        default:
            break;
    }
}

bool writeStreams(RpDrawable* drawable, RwDxInstanceSet* instance, const RwDxVertexLayout& layout,
                  uint32_t parts, bool firstBuild) {
    const RpGeomData* g = drawable->geometry;
    // Tested before any lock, since morphSource reads target 0 without asking.
    if (g->numShapeTargets < 1) return false;
    LockedStreams locked;
    if (!lockStreams(instance, parts, firstBuild, &locked)) return false;
    const MorphSource morph = morphSource(drawable, g);
    for (uint32_t i = 0; i < layout.count; ++i) {
        const D3DVERTEXELEMENT9& e = layout.elements[i];
        // An element is written if its stream is locked, even when that element itself did not
        // change; a discarded buffer needs its neighbours refilled too.
        if (uint8_t* data = locked.data[e.Stream])
            writeElement(g, morph, instance, e, data + e.Offset, instance->streams[e.Stream].stride,
                         parts);
    }
    // No colour element exists then, so writeColours never runs and the flags would keep whatever
    // they held.
    if (firstBuild && !(g->format & RP_GEOM_PRELIT)) {
        RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
        for (uint32_t m = 0; m < instance->meshCount; ++m) meshes[m].vertexAlpha = 0;
    }
    unlockAll(instance, locked);
    return true;
}

}  // namespace

// A first build chooses the layout and allocates; a reinstance reads the layout back from the
// declaration, keeps the streams and writes only those touched by the geometry's lock flags. A
// drawable without geometry or vertices answers 0 before the instance is changed.
int RwDxDefaultPipes_InstanceDrawable(void* object, RwDxInstanceSet* instance, int32_t reinstance) {
    auto* drawable = static_cast<RpDrawable*>(object);
    RpGeomData* g = drawable->geometry;
    if (!g || g->numVertices <= 0) return 0;
    RwDxVertexLayout layout;
    if (!reinstance) {
        // Rebuilding over an earlier instance gives up its declaration first, and clearing the
        // pointer keeps a failed layout from leaving a released one behind.
        if (instance->declaration) RwDxDevice_ReleaseVertexDecl(instance->declaration);
        instance->declaration = nullptr;
        if (!layOut(drawable, instance, &layout)) return 0;
        return writeStreams(drawable, instance, layout, RW_DX_ELEMENT_ALL, true);
    }
    if (!RwDxVertexLayout_Read(&layout, instance->declaration)) return 0;
    return writeStreams(drawable, instance, layout, g->lockFlags, false);
}

int RwDxDefaultPipes_ReinstanceDrawable(void* object, RwResEntry* entry,
                                        RwDxInstanceFn instanceFn) {
    auto* drawable = static_cast<RpDrawable*>(object);
    RpGeomData* g = drawable->geometry;
    RwDxInstanceSet* instance = RwDxInstanceSet_Of(entry);
    if (g->numShapeTargets <= 1) return instanceFn(drawable, instance, 1);
    // Morphing geometry is rewritten only when its interpolation moved or the geometry was edited;
    // otherwise the buffers still match.
    if ((drawable->interp.flags & RP_MORPH_VERTICES_STALE) || g->lockFlags) {
        const uint16_t saved = g->lockFlags;
        // Moving the interpolation sets no lock flags, yet lockStreams chooses streams by them.
        // Positions and normals are added for this one call, and the saved flags are put back
        // afterwards.
        g->lockFlags |= RW_DX_ELEMENT_POSITIONS | RW_DX_ELEMENT_NORMALS;
        RwDxDefaultPipes_InstanceDrawable(drawable, instance, 1);
        g->lockFlags = saved;
    }
    return 1;
}
