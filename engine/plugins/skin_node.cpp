// The skinned node's body: instance when the mesh set changed, blend on the
// processor into the stream the instance was built for, rewrite what else
// changed, then draw through the vertex shader or the fixed-function steps.

#include "engine/plugins/skin_node.h"

#include "engine/core/render_pipe.h"
#include "engine/core/xform.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/vertex_buffers.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/skin_blend.h"
#include "engine/plugins/skin_device_path.h"
#include "engine/plugins/skin_palette.h"
#include "engine/plugins/skin_pipelines.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/mesh_set.h"

using namespace d3d9;

namespace {

// This lock must keep what the stream holds, because the in-place route overwrites positions and
// normals and leaves the other elements as they are.
constexpr uint32_t kInPlaceLock = D3DLOCK_NOSYSLOCK;
// Discarding returns memory with undefined contents, so whoever locks this way must have the whole
// stream written again.
constexpr uint32_t kOwnLock = D3DLOCK_NOSYSLOCK | D3DLOCK_DISCARD;
constexpr uint32_t kBlended = RW_DX_ELEMENT_POSITIONS | RW_DX_ELEMENT_NORMALS;
constexpr float kUnitLow = 0.9f;
constexpr float kUnitHigh = 1.1f;
constexpr uint32_t kKnownUnit = RW_MATRIX_IDENTITY | RW_MATRIX_NORMAL;

// The cached instance, rebuilt when the mesh set changed; null on failure.
RwResEntry* instanceOf(RpDrawable* drawable) {
    RpGeomData* g = drawable->geometry;
    // A geometry with a single shape target keeps one instance for all its drawables; otherwise
    // each drawable has its own. The slot and the owner passed on below must name the same object.
    const bool shared = g->numShapeTargets == 1;
    RwResEntry** slot = shared ? &g->cacheEntry : &drawable->cacheEntry;
    RwResEntry* entry = *slot;
    if (entry && RwDxInstanceSet_Of(entry)->serial != g->meshSet->serial) {
        // A differing serial means the instance was built for another mesh set, so it is freed
        // before anything can draw from it.
        RwResCache_FreeEntry(entry);
        entry = nullptr;
    }
    if (entry) {
        RwResCache_Touch(entry);
        return entry;
    }
    void* owner = shared ? static_cast<void*>(g) : static_cast<void*>(drawable);
    entry = RpBoneSkin_Instance(drawable, owner, slot, g->meshSet);
    // Pending marks are dropped only on success, since a new instance has no older contents to
    // bring up to date.
    if (entry) g->lockFlags = 0;
    return entry;
}

// Stream 0's vertices for this frame: in place, the stream's own buffer, or
// room in the rotating buffers. Null when the lock gives no memory.
uint8_t* lockBlendTarget(RpDrawable* drawable, RwDxInstanceSet* instance, bool inPlace) {
    RpGeomData* g = drawable->geometry;
    RwDxStream& stream = instance->streams[0];
    const uint32_t size = stream.stride * instance->vertexCount;
    void* data = nullptr;
    if (inPlace) {
        if (!stream.buffer || FAILED(stream.buffer->Lock(stream.offset, size, &data, kInPlaceLock)))
            return nullptr;
        return static_cast<uint8_t*>(data);
    }
    // Both routes below give memory without last frame's vertices, so every element of the stream
    // is marked. The blend supplies positions and normals, and the node body has the rest written
    // from the marks left over.
    g->lockFlags |= stream.elementMask;
    if (stream.buffer && stream.offset == 0 && !stream.external) {
        if (FAILED(stream.buffer->Lock(0, size, &data, kOwnLock))) return nullptr;
        return static_cast<uint8_t*>(data);
    }
    IDirect3DVertexBuffer9* buffer = nullptr;
    uint32_t base = 0;
    if (!RwDxBuffers_LockDynamic(stream.stride, instance->vertexCount, &buffer, &data, &base))
        return nullptr;
    stream.buffer = buffer;
    // The base counts vertices and the offset counts bytes: base 100 with a stride of 32 gives
    // 3200.
    stream.offset = base * stream.stride;
    // Without stream offsets the meshes carry the base themselves. It is added to minVertex, not
    // to the previous baseVertex, so it does not build up over frames: minVertex 40 and base 100
    // give 140.
    if (!instance->useOffsets) {
        RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
        for (uint32_t m = 0; m < instance->meshCount; ++m)
            meshes[m].baseVertex = int32_t(meshes[m].minVertex + base);
    }
    return static_cast<uint8_t*>(data);
}

void blendOnProcessor(RpDrawable* drawable, RwDxInstanceSet* instance, RpBoneSkin* skin,
                      const RpBoneTree* tree) {
    RpGeomData* g = drawable->geometry;
    const RpShapeTarget& source = g->shapeTargets[0];
    const RwVec3* normals = (g->format & RP_GEOM_NORMALS) ? source.normals : nullptr;
    const bool inPlace = RpBoneSkin_WritesInPlace(drawable);
    // The stream's kind of buffer must match the way it is about to be written. A rebuild leaves
    // nothing usable in the streams, so everything is marked for rewriting.
    if (inPlace != (instance->streams[0].pooled != 0)) {
        RpBoneSkin_BuildStreams(drawable, instance, 1);
        g->lockFlags = RW_DX_ELEMENT_ALL;
    }
    RwDxStream& stream = instance->streams[0];
    if (uint8_t* data = lockBlendTarget(drawable, instance, inPlace)) {
        if (const RpSkinPalette* palette = RpBoneSkin_BuildPalette(drawable, skin, tree)) {
            // Normals sit directly behind the position in each vertex, 12 bytes in for three
            // floats; a null pointer tells the blend there are none.
            const RpSkinBlendOut out{data, normals ? data + sizeof(RwVec3) : nullptr,
                                     stream.stride};
            RpBoneSkin_Blend(skin, palette, source.positions, normals, g->numVertices, &out);
        }
        // The buffer is read from the stream again because lockBlendTarget may have swapped in a
        // rotating one. The unlock also runs when there was no palette, so each successful lock is
        // matched.
        stream.buffer->Unlock();
    }
    // The unblended source positions and normals must not be written over the blended ones by
    // RpBoneSkin_WriteStreams, so their marks go before the node body looks at the mask.
    g->lockFlags &= uint16_t(~kBlended);
}

// The limits apply to the squared length, which saves a square root: an axis of length 1.04 gives
// 1.0816 and passes as unit, while 1.05 gives 1.1025 and does not.
bool outsideUnit(const RwVec3& axis) {
    const float lengthSq = RwVec3_Dot(axis, axis);
    return lengthSq <= kUnitLow || lengthSq > kUnitHigh;
}

void drawFixedFunction(const RpSkinPipeCallbacks* cb, RpDrawable* drawable, RwResEntry* entry) {
    cb->lighting(drawable);
    RwXform* frame = drawable->object.xform;
    const RwXformMatrix* matrix = frame ? RwXform_GetWorldMatrix(frame) : nullptr;
    RwDxDevice_SetWorldMatrix(matrix);
    uint32_t lighting = 0;
    // The state is read back only after the lighting step, which is what sets it.
    RwDxStates_GetRender(D3DRS_LIGHTING, &lighting);
    const bool hardware = RpBoneSkin_GetDeviceLimits()->hardwareTransform;
    // The axes are measured only if neither flag already vouches for the matrix. One axis out of
    // range is enough to count as scaled.
    const bool scaled =
        matrix && !(matrix->flags & kKnownUnit) &&
        (outsideUnit(matrix->right) || outsideUnit(matrix->up) || outsideUnit(matrix->at));
    RwDxStates_SetRender(D3DRS_NORMALIZENORMALS, lighting && (hardware || scaled) ? 1 : 0);
    RwDxDevice_SetVertexShader(nullptr);
    cb->render(entry, drawable, RW_DX_OBJECT_DRAWABLE, drawable->geometry->format);
}

}  // namespace

int RpBoneSkin_NodeBody(RwPipeNode* node, const RwPipeParams* params) {
    auto* drawable = static_cast<RpDrawable*>(params->data);
    const auto* cb = static_cast<const RpSkinPipeCallbacks*>(node->privateData);
    RpGeomData* g = drawable->geometry;
    // Nothing to draw counts as success; 0 is kept for an instance that could not be made.
    if (!g || g->numVertices == 0 || !g->meshSet || g->meshSet->numMeshes == 0) return 1;
    if (g->numShapeTargets < 1 || !RpBoneSkin_GetOfGeom(g)) return 1;
    RwResEntry* entry = instanceOf(drawable);
    if (!entry) return 0;
    RwDxInstanceSet* instance = RwDxInstanceSet_Of(entry);
    RpBoneSkin* skin = RpBoneSkin_GetOfGeom(g);
    const RpBoneTree* tree = RpBoneSkin_GetDrawableTree(drawable);
    // The key slot is null when the node was set up without the shader path, so it doubles as the
    // test for that path.
    const bool shader = tree && skin->devicePath && cb->key;
    // Blending comes before the mask is tested, because it can both add marks and clear them.
    if (tree && !skin->devicePath) blendOnProcessor(drawable, instance, skin, tree);
    if (g->lockFlags) {
        RpBoneSkin_WriteStreams(drawable, instance, tree, g->lockFlags);
        g->lockFlags = 0;
    }
    drawable->interp.flags &= ~RP_MORPH_VERTICES_STALE;
    if (shader)
        RpBoneSkin_DrawWithShader(cb, drawable, instance, skin, tree);
    else
        drawFixedFunction(cb, drawable, entry);
    return 1;
}
