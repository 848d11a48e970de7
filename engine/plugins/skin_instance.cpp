// Skinned instancing: the streams and declaration of a skinned geometry and
// their writing. On the processor path positions and normals live in stream
// 0, rewritten every frame by the blending; on the device path the streams
// also carry blend weights and bone indices already scaled to registers.

#include <algorithm>

#include "engine/core/kernel.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/geom_flags.h"
#include "engine/d3d9/geometry_instance.h"
#include "engine/d3d9/resource_registry.h"
#include "engine/d3d9/vertex_buffers.h"
#include "engine/d3d9/vertex_codecs.h"
#include "engine/d3d9/vertex_layout.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/skin_device_path.h"
#include "engine/plugins/skin_node.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"

using namespace d3d9;

namespace {

constexpr uint32_t kPerFrameParts = RW_DX_ELEMENT_ALL;
constexpr uint32_t kTangentParts = 0xFF2;  // parts whose change moves the tangents
// For a range inside a buffer that may be shared: no discard, which would drop the neighbours'
// contents as well.
constexpr uint32_t kPooledLock = D3DLOCK_NOSYSLOCK;
// For a buffer locked from its start: discarding lets the driver hand out fresh memory instead of
// waiting for the GPU, but the old contents are lost.
constexpr uint32_t kStreamLock = D3DLOCK_NOSYSLOCK | D3DLOCK_DISCARD;
constexpr uint8_t kNoBone = 255;
// Must agree with the registers per bone that the device limits are worked out with.
constexpr uint32_t kRegistersPerSlot = 3;

struct WeightChoice {
    uint32_t cap;
    uint8_t type;
};

// Preference order per weight count; D3DCOLOR is always read.
constexpr WeightChoice kTwoWeights[] = {{D3DDTCAPS_USHORT2N, D3DDECLTYPE_USHORT2N},
                                        {D3DDTCAPS_SHORT2N, D3DDECLTYPE_SHORT2N},
                                        {D3DDTCAPS_DEC3N, D3DDECLTYPE_DEC3N},
                                        {D3DDTCAPS_UBYTE4N, D3DDECLTYPE_UBYTE4N}};
// DEC3N has three components in four bytes, so it can serve two or three weights but is no choice
// for four.
constexpr WeightChoice kThreeWeights[] = {{D3DDTCAPS_DEC3N, D3DDECLTYPE_DEC3N},
                                          {D3DDTCAPS_USHORT4N, D3DDECLTYPE_USHORT4N},
                                          {D3DDTCAPS_SHORT4N, D3DDECLTYPE_SHORT4N},
                                          {D3DDTCAPS_UBYTE4N, D3DDECLTYPE_UBYTE4N}};
constexpr WeightChoice kFourWeights[] = {{D3DDTCAPS_USHORT4N, D3DDECLTYPE_USHORT4N},
                                         {D3DDTCAPS_SHORT4N, D3DDECLTYPE_SHORT4N},
                                         {D3DDTCAPS_UBYTE4N, D3DDECLTYPE_UBYTE4N}};

// The order of the list decides. A device offering only SHORT2N and UBYTE4N gets SHORT2N for two
// weights and UBYTE4N for three or four.
template <size_t N>
uint8_t firstOffered(const WeightChoice (&choices)[N]) {
    for (const WeightChoice& c : choices)
        if (RwDx.caps.DeclTypes & c.cap) return c.type;
    return D3DDECLTYPE_D3DCOLOR;
}

uint8_t weightType(uint32_t maxWeights) {
    if (maxWeights == 2) return firstOffered(kTwoWeights);
    if (maxWeights == 3) return firstOffered(kThreeWeights);
    return firstOffered(kFourWeights);
}

// SHORT2 holds the two indices that up to two weights need, in four bytes. Beyond that UBYTE4
// keeps the four bytes where the device offers it, and SHORT4 takes eight.
uint8_t indexType(uint32_t maxWeights) {
    if (maxWeights <= 2) return D3DDECLTYPE_SHORT2;
    return (RwDx.caps.DeclTypes & D3DDTCAPS_UBYTE4) ? D3DDECLTYPE_UBYTE4 : D3DDECLTYPE_SHORT4;
}

bool streamOffsets() { return (RwDx.caps.DevCaps2 & D3DDEVCAPS2_STREAMOFFSET) != 0; }

// Positions and normals are plain floats in stream 0 whatever d says, since the processor blending
// writes them as three floats each.
void layOutProcessor(RwDxVertexLayout* layout, const RpGeomData* g, uint32_t d, uint32_t last) {
    // A part flagged in d goes to stream 0, the others to last. With two streams, flagged colours
    // sit in stream 0 and unflagged texture coordinates in stream 1; with one stream last is 0 and
    // everything shares it.
    auto streamOf = [d, last](uint32_t bit) { return (d & bit) ? 0u : last; };
    RwDxVertexLayout_Add(layout, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0,
                         RW_DX_ELEMENT_POSITIONS);
    if (g->format & RP_GEOM_NORMALS)
        RwDxVertexLayout_Add(layout, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0,
                             RW_DX_ELEMENT_NORMALS);
    if (g->format & RP_GEOM_PRELIT)
        RwDxVertexLayout_Add(layout, streamOf(RW_DX_ELEMENT_COLOURS), D3DDECLTYPE_D3DCOLOR,
                             D3DDECLUSAGE_COLOR, 0, RW_DX_ELEMENT_COLOURS);
    for (int32_t n = 0; n < g->numTexSets; ++n) {
        const auto bit = uint16_t(RwDxElement_TexCoords(uint32_t(n)));
        RwDxVertexLayout_Add(layout, streamOf(bit), D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD,
                             uint8_t(n), bit);
    }
}

// The streams hold the unblended source vertices and the shader does the blending, so normals and
// texture coordinates can use packed types here.
void layOutDevice(RwDxVertexLayout* layout, const RpGeomData* g, const RpBoneSkin* skin, uint32_t d,
                  uint32_t last) {
    auto streamOf = [d, last](uint32_t bit) { return (d & bit) ? 0u : last; };
    const uint8_t normalType = RwDxVertexLayout_NormalType();
    RwDxVertexLayout_Add(layout, streamOf(RW_DX_ELEMENT_POSITIONS), D3DDECLTYPE_FLOAT3,
                         D3DDECLUSAGE_POSITION, 0, RW_DX_ELEMENT_POSITIONS);
    if (g->format & RP_GEOM_NORMALS)
        RwDxVertexLayout_Add(layout, streamOf(RW_DX_ELEMENT_NORMALS), normalType,
                             D3DDECLUSAGE_NORMAL, 0, RW_DX_ELEMENT_NORMALS);
    // Tangents are derived data and are added with no element bit of their own. They go to stream
    // 0 as soon as a part they are computed from is flagged.
    if ((d & RW_DX_ELEMENT_TANGENTS) && g->numTexSets > 0)
        RwDxVertexLayout_Add(layout, (d & kTangentParts) ? 0 : last, normalType,
                             D3DDECLUSAGE_TANGENT, 0, 0);
    if (g->format & RP_GEOM_PRELIT)
        RwDxVertexLayout_Add(layout, streamOf(RW_DX_ELEMENT_COLOURS), D3DDECLTYPE_D3DCOLOR,
                             D3DDECLUSAGE_COLOR, 0, RW_DX_ELEMENT_COLOURS);
    for (int32_t n = 0; n < g->numTexSets; ++n) {
        const auto bit = uint16_t(RwDxElement_TexCoords(uint32_t(n)));
        const auto type =
            uint8_t(RwDxVertexCodec_ChooseTexCoordType(g->texCoords[n], uint32_t(g->numVertices)));
        RwDxVertexLayout_Add(layout, streamOf(bit), type, D3DDECLUSAGE_TEXCOORD, uint8_t(n), bit);
    }
    // A single weight needs no weight element, but the index is still needed to find the bone.
    // Both elements carry no element bit, and writeElement fills them only on a full write.
    if (skin->maxWeights > 1)
        RwDxVertexLayout_Add(layout, last, weightType(skin->maxWeights), D3DDECLUSAGE_BLENDWEIGHT,
                             0, 0);
    RwDxVertexLayout_Add(layout, last, indexType(skin->maxWeights), D3DDECLUSAGE_BLENDINDICES, 0,
                         0);
}

// Two streams stay two in kind when the second has nothing to hold: stream 0
// is then still the per-frame one.
bool allocStreams(RwDxInstanceSet* instance, uint32_t streamCount, bool two, bool processor) {
    const bool offsets = streamOffsets();
    for (uint32_t s = 0; s < streamCount; ++s) {
        RwDxStream& stream = instance->streams[s];
        const uint32_t size = stream.stride * instance->vertexCount;
        // A lone stream, or the second of two when the device takes stream offsets, is a range of
        // a static buffer. Stream 0 of two gets no buffer yet on the processor path with offsets;
        // the remaining cases take a dynamic buffer. Nothing is freed here on failure.
        if (!two || (s == 1 && offsets)) {
            stream.pooled = 1;
            if (!RwDxBuffers_AllocStatic(stream.stride, size, &stream.buffer, &stream.offset))
                return false;
        } else if (processor && offsets) {
            stream.external = 1;  // placed in the rotating buffers at each draw
        } else if (!RwDxBuffers_GetDynamic(size, &stream.buffer)) {
            return false;
        }
    }
    return true;
}

// The register offset of each bone: through the split tables' remap, the
// k-th used bone, or the bone itself. Anything past the byte or the palette
// reads register R (entry 0).
void boneMap(uint8_t* map, RpBoneSkin* skin, const RpBoneTree* tree) {
    // Without a tree the skin's own bone count stands in; a negative node count becomes 0.
    const uint32_t nodes = tree ? uint32_t(std::max(tree->nodeCount, 0)) : skin->boneCount;
    std::fill(map, map + 256, 0);
    // The map holds register offsets in bytes: slot 5 becomes 15, and slot 85 becomes 255, the
    // last that fits. Slot 86 would be 258 and goes to 0. The bone must be below 256, the size of
    // the map.
    auto put = [map](uint32_t bone, uint32_t slot) {
        const uint32_t reg = slot * kRegistersPerSlot;
        map[bone] = reg <= 255 ? uint8_t(reg) : 0;
    };
    if (skin->split) {
        // Corrected in the skin itself, so the change outlasts this call. Only the first entry is
        // treated so.
        if (skin->boneCount > 0 && skin->split[0] != kNoBone && skin->split[0] >= nodes)
            skin->split[0] = 0;
        // Bones marked kNoBone, or whose slot is at or past boneLimit, keep the 0 from the fill
        // and so follow entry 0.
        for (uint32_t b = 0; b < skin->boneCount; ++b)
            if (skin->split[b] != kNoBone && skin->split[b] < skin->boneLimit)
                put(b, skin->split[b]);
        return;
    }
    // Too many nodes for the registers: only used bones get a slot, in list order. With usedBones
    // {4, 9}, bone 4 maps to 0 and bone 9 to 3, so the palette has to be filled in that same
    // order.
    if (nodes > RpBoneSkin_GetDeviceLimits()->maxBones) {
        for (uint32_t k = 0; k < skin->usedCount; ++k) put(skin->usedBones[k], k);
        return;
    }
    // Everything fits, so each bone keeps its own number as its slot: bone 7 maps to 21.
    for (uint32_t b = 0; b < std::min(nodes, skin->boneCount); ++b) put(b, b);
}

// The device takes weights within 0..1. A first weight above 1 stands for
// its bone alone, and stays so in the skin; any other weight out of range
// (negative, NaN, huge: whatever the file held) is clamped there too.
void clampWeights(RpBoneSkin* skin, uint32_t vertexCount) {
    for (uint32_t v = 0; v < vertexCount; ++v) {
        float* w = &skin->vertexWeights[4 * v];
        // The other weights must go before the clamp: {1.5, 0.5, 0, 0} would otherwise become {1,
        // 0.5, 0, 0} and sum to 1.5. NaN fails this test and is left to
        // RwDxVertexCodec_UnitWeight.
        if (w[0] > 1.0f) {
            w[0] = 1.0f;
            w[1] = w[2] = w[3] = 0.0f;
        }
        for (int i = 0; i < 4; ++i) w[i] = RwDxVertexCodec_UnitWeight(w[i]);
    }
}

// Write pointers by stream; null means the stream is not locked. Both unlockAll and the element
// loop go by that.
struct Locked {
    uint8_t* data[RW_DX_INSTANCE_STREAMS];
};

void unlockAll(RwDxInstanceSet* instance, const Locked& locked) {
    for (uint32_t s = 0; s < RW_DX_INSTANCE_STREAMS; ++s)
        if (locked.data[s]) instance->streams[s].buffer->Unlock();
}

// Locks the streams that hold a part in *mask, or every stream with a buffer for a full write. The
// mask also goes back to the caller, who must use it as it stands after the call.
bool lockStreams(RwDxInstanceSet* instance, uint32_t* mask, Locked* locked) {
    *locked = {};
    for (uint32_t s = 0; s < RW_DX_INSTANCE_STREAMS; ++s) {
        RwDxStream& stream = instance->streams[s];
        if (!stream.buffer) continue;  // an external stream placed for this frame has one
        if (*mask != RW_DX_ELEMENT_ALL && !(stream.elementMask & *mask)) continue;
        const uint32_t size = stream.stride * instance->vertexCount;
        // A range lock covers streams that are pooled, external or not at the start of their
        // buffer; only the rest are discarded whole.
        const bool range = stream.pooled || stream.offset != 0 || stream.external;
        void* data = nullptr;
        const HRESULT hr = range ? stream.buffer->Lock(stream.offset, size, &data, kPooledLock)
                                 : stream.buffer->Lock(0, size, &data, kStreamLock);
        // Unlocks the streams taken so far, so a failure leaves no lock held.
        if (FAILED(hr) || !data) {
            unlockAll(instance, *locked);
            return false;
        }
        // If only positions were asked for and the stream also holds colours, the colour bit joins
        // the mask and both are written.
        if (!range) *mask |= stream.elementMask;  // discarded: every part of it again
        locked->data[s] = static_cast<uint8_t*>(data);
    }
    return true;
}

// Goes mesh by mesh, not over the whole stream, because each mesh records the alpha answer for its
// own vertices. Vertices outside every mesh's range get no colour.
void writeColours(RwDxInstanceSet* instance, const RpGeomData* g, uint8_t* p, uint32_t stride) {
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    for (uint32_t m = 0; m < instance->meshCount; ++m) {
        RwDxMeshInstance& mesh = meshes[m];
        // The sum is 64-bit because it could wrap in 32: 0xFFFFFFFF + 1 would be 0 and pass. A
        // mesh out of range is skipped and keeps its old vertexAlpha.
        if (uint64_t{mesh.minVertex} + mesh.vertexCount > instance->vertexCount) continue;
        mesh.vertexAlpha = RwDxVertexCodec_WriteColours(
            p + mesh.minVertex * stride, g->prelit + mesh.minVertex, mesh.vertexCount, stride);
    }
}

// What one write needs; mask is the one lockStreams returned, not the caller's.
struct WriteJob {
    RpGeomData* g;
    RpBoneSkin* skin;
    const RpBoneTree* tree;
    RwDxInstanceSet* instance;
    uint32_t mask;
    bool device;
};

// p points at this element in the first vertex. A part outside the mask, or one whose source array
// is checked and missing, leaves the stream's bytes untouched. Positions and normals come from the
// first shape target.
void writeElement(const WriteJob& job, const D3DVERTEXELEMENT9& e, uint8_t* p, uint32_t stride) {
    const RpGeomData* g = job.g;
    const RpShapeTarget& target = g->shapeTargets[0];
    const uint32_t count = job.instance->vertexCount;
    const bool all = job.mask == RW_DX_ELEMENT_ALL;
    switch (e.Usage) {
        case D3DDECLUSAGE_POSITION:
            if (job.mask & RW_DX_ELEMENT_POSITIONS)
                RwDxVertexCodec_WriteVec3(e.Type, p, target.positions, count, stride);
            break;
        case D3DDECLUSAGE_NORMAL:
            if ((job.mask & RW_DX_ELEMENT_NORMALS) && target.normals)
                RwDxVertexCodec_WriteVec3(e.Type, p, target.normals, count, stride);
            break;
        case D3DDECLUSAGE_BLENDWEIGHT:
            if (job.device && all && job.skin->vertexWeights) {
                // Has to come before the write, since it changes the skin's weights in place and
                // the codec then reads them.
                clampWeights(job.skin, count);
                RwDxVertexCodec_WriteWeights(e.Type, p, job.skin->vertexWeights, count, stride);
            }
            break;
        case D3DDECLUSAGE_BLENDINDICES:
            if (job.device && all && job.skin->vertexIndices) {
                uint8_t map[256];
                // Indices are translated while writing, so the shader gets register offsets and
                // need not multiply by three.
                boneMap(map, job.skin, job.tree);
                RwDxVertexCodec_WriteBoneIndices(
                    e.Type, p, reinterpret_cast<const uint8_t*>(job.skin->vertexIndices), map,
                    count, stride);
            }
            break;
        case D3DDECLUSAGE_TANGENT:
            // Tangents are recomputed when a part they depend on is in the mask; the last texture
            // coordinate set is the one they follow.
            if ((job.mask & kTangentParts) && g->numTexSets > 0)
                RwDxVertexCodec_WriteTangents(e.Type, p, target.positions, target.normals, nullptr,
                                              g->texCoords[g->numTexSets - 1], job.instance,
                                              stride);
            break;
        case D3DDECLUSAGE_TEXCOORD:
            if ((job.mask & RwDxElement_TexCoords(e.UsageIndex)) && e.UsageIndex < g->numTexSets &&
                g->texCoords[e.UsageIndex])
                RwDxVertexCodec_WriteTexCoords(e.Type, p, g->texCoords[e.UsageIndex], count,
                                               stride);
            break;
        case D3DDECLUSAGE_COLOR:
            if ((job.mask & RW_DX_ELEMENT_COLOURS) && g->prelit)
                writeColours(job.instance, g, p, stride);
            break;
        default:
            break;
    }
}

// Fills an instance set for RwDxInstance_Create; 0 means the streams could not be built. The
// geometry must carry a skin, as the pointer is used at once.
int instanceSkin(void* object, RwDxInstanceSet* instance, int32_t) {
    auto* drawable = static_cast<RpDrawable*>(object);
    RpGeomData* g = drawable->geometry;
    RpBoneSkin* skin = RpBoneSkin_GetOfGeom(g);
    const RpBoneTree* tree = RpBoneSkin_GetDrawableTree(drawable);
    // The order matters: RpBoneSkin_FitsDevicePath reads paletteSize, and RpBoneSkin_BuildStreams
    // reads devicePath to choose the layout. Without a bone tree the processor path is taken.
    skin->paletteSize = skin->split ? skin->boneLimit : skin->usedCount;
    skin->devicePath = tree && RpBoneSkin_FitsDevicePath(drawable);
    if (!RpBoneSkin_BuildStreams(drawable, instance, tree != nullptr)) return 0;
    uint32_t mask = RW_DX_ELEMENT_ALL;
    if (!skin->devicePath) {
        mask = RW_DX_ELEMENT_POSITIONS | RW_DX_ELEMENT_COLOURS;
        if (g->format & RP_GEOM_NORMALS) mask |= RW_DX_ELEMENT_NORMALS;
        for (int32_t n = 0; n < g->numTexSets; ++n) mask |= RwDxElement_TexCoords(uint32_t(n));
        // A stream 0 that is not pooled is rewritten by the blending, so its parts leave the mask.
        // If it holds positions and normals, only colours and texture coordinates are written
        // here. A pooled stream 0 is filled with the unblended vertices.
        if (!instance->streams[0].pooled) mask &= ~uint32_t(instance->streams[0].elementMask);
    }
    RpBoneSkin_WriteStreams(drawable, instance, tree, mask);
    // writeColours does not run without vertex colours, so the alpha marks are cleared here
    // instead.
    if (!(g->format & RP_GEOM_PRELIT)) {
        RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
        for (uint32_t m = 0; m < instance->meshCount; ++m) meshes[m].vertexAlpha = 0;
    }
    return 1;
}

}  // namespace

// The set itself comes from RwDxInstance_Create; instanceSkin is the callback that fills it.
RwResEntry* RpBoneSkin_Instance(RpDrawable* drawable, void* owner, RwResEntry** slot,
                                RpMeshSet* meshSet) {
    return RwDxInstance_Create(drawable, owner, RW_DX_OBJECT_DRAWABLE, slot, meshSet, instanceSkin,
                               0);
}

// Makes the declaration and buffers but writes no vertices; RpBoneSkin_WriteStreams has to follow.
// The skin's devicePath must be settled first, and rebuild only counts on the processor path.
int RpBoneSkin_BuildStreams(RpDrawable* drawable, RwDxInstanceSet* instance, int32_t rebuild) {
    RpGeomData* g = drawable->geometry;
    const RpBoneSkin* skin = RpBoneSkin_GetOfGeom(g);
    const uint32_t d = RwDxGeomFlags_Get(g);
    const bool processor = !skin->devicePath;
    // Two streams when the geometry has flagged parts, or when the processor blends and cannot
    // write in place.
    const bool two =
        (d & kPerFrameParts) || (processor && rebuild && !RpBoneSkin_WritesInPlace(drawable));
    // Old resources go first, so building again over a used instance does not leak them. The
    // pointer is cleared so that a failure further down leaves no released declaration behind.
    if (instance->declaration) RwDxDevice_ReleaseVertexDecl(instance->declaration);
    instance->declaration = nullptr;
    RwDxInstance_ReleaseStreams(instance);
    instance->vertexCount = uint32_t(g->numVertices);
    if (two) RwDxRegistry_Add(g);

    RwDxVertexLayout layout{};
    const uint32_t last = two ? 1 : 0;
    if (processor)
        layOutProcessor(&layout, g, d, last);
    else
        layOutDevice(&layout, g, skin, d, last);
    if (!RwDxVertexLayout_Finish(&layout, &instance->declaration)) return 0;
    // When each part landed in stream 0, the second has stride 0 and is not made; two stays true,
    // so allocStreams still treats stream 0 as the per-frame one.
    const uint32_t streamCount = two && layout.strides[1] != 0 ? 2 : 1;
    for (uint32_t s = 0; s < streamCount; ++s) {
        instance->streams[s].stride = layout.strides[s];
        instance->streams[s].elementMask = layout.masks[s];
    }
    if (!allocStreams(instance, streamCount, two, processor)) return 0;
    const bool one = !two;
    instance->useOffsets = two && streamOffsets();
    const RwDxStream& first = instance->streams[0];
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    // A lone stream is reached through the base vertex: offset 3200 at stride 32 with minVertex 10
    // gives 100 + 10 = 110, which needs an offset that is a multiple of the stride. With two
    // streams no single base vertex could cover both offsets, so only minVertex is used.
    for (uint32_t m = 0; m < instance->meshCount; ++m)
        meshes[m].baseVertex =
            int32_t(one ? first.offset / first.stride + meshes[m].minVertex : meshes[m].minVertex);
    return 1;
}

void RpBoneSkin_WriteStreams(RpDrawable* drawable, RwDxInstanceSet* instance,
                             const RpBoneTree* tree, uint32_t mask) {
    RpGeomData* g = drawable->geometry;
    RwDxVertexLayout layout;
    // The layout is read back from the declaration, so a later partial update writes the same
    // elements the instance was built with. No shape target, an unreadable declaration or a failed
    // lock ends the call without writing and without telling the caller.
    if (g->numShapeTargets < 1 || !RwDxVertexLayout_Read(&layout, instance->declaration)) return;
    Locked locked;
    if (!lockStreams(instance, &mask, &locked)) return;
    RpBoneSkin* skin = RpBoneSkin_GetOfGeom(g);
    // Built after lockStreams because that may have added parts to mask; with the earlier mask,
    // parts of a discarded stream would stay undefined.
    const WriteJob job{g, skin, tree, instance, mask, skin->devicePath != 0};
    for (uint32_t i = 0; i < layout.count; ++i) {
        const D3DVERTEXELEMENT9& e = layout.elements[i];
        // Elements of a stream that was not locked are passed over, which keeps what they held.
        if (uint8_t* data = locked.data[e.Stream])
            writeElement(job, e, data + e.Offset, instance->streams[e.Stream].stride);
    }
    unlockAll(instance, locked);
}
