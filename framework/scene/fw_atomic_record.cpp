// The atomic record: layer, billboard and override settings, and the local
// box, stored in 37 bytes (41 with the billboard's spin).

#include "engine/core/stream.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/world_membership.h"
#include "framework/scene/framework_pipeline.h"
#include "framework/scene/fw_chunk_reader.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/fw_registration.h"
#include "framework/scene/scene_bounds.h"

namespace {

constexpr int32_t kAtomicStoredVersion = 2;
// Version 4, layer 1, flags 2, second word 2, cull radius 4 and box 24 bytes.
constexpr int32_t kAtomicStoredSize = 37;
constexpr int32_t kSpinSize = 4;
constexpr uint8_t kNoLayer = 255;

FwAtomicData* AtomicRecordOf(const void* atomic, int32_t offset) {
    return FwRecordAt<FwAtomicData>(atomic, offset);
}

// Resets the record to its defaults, then sets the fields that start elsewhere: 255 for the two
// bytes and -1 for the two frame fields.
void* ConstructAtomic(void* atomic, int32_t offset, int32_t) {
    FwAtomicData* data = AtomicRecordOf(atomic, offset);
    const RwColour32 colour = data->colourOverride;  // left as found
    *data = FwAtomicData{};
    data->colourOverride = colour;
    data->layerIndex = kNoLayer;
    data->spareByte = kNoLayer;
    data->frameStamp = -1;
    data->frameNumber = -1;
    return atomic;
}

// The atomic leaves its world first, so the world does not keep a pointer to a destroyed atomic.
void* DestructAtomic(void* atomic, int32_t, int32_t) {
    RpDrawable* drawable = static_cast<RpDrawable*>(atomic);
    if (RpWorld* world = RpDrawable_GetWorld(drawable)) RpWorld_RemoveDrawable(world, drawable);
    return atomic;
}

void* CopyAtomic(void* dst, const void* src, int32_t offset, int32_t) {
    FwAtomicData* data = AtomicRecordOf(dst, offset);
    *data = *AtomicRecordOf(src, offset);
    // The link belongs to the source's place in a chain; if it were copied, the copy would point
    // into that chain too.
    data->sortNext = nullptr;
    return dst;
}

// The maximum comes before the minimum in the stream, and WriteBox must keep the same order.
bool ReadBox(FwChunkReader& in, RwBounds3* box) {
    return in.F32(&box->maximum.x) && in.F32(&box->maximum.y) && in.F32(&box->maximum.z) &&
           in.F32(&box->minimum.x) && in.F32(&box->minimum.y) && in.F32(&box->minimum.z);
}

bool WriteBox(RwByteStream* stream, const RwBounds3& box) {
    return FwWriteF32(stream, box.maximum.x) && FwWriteF32(stream, box.maximum.y) &&
           FwWriteF32(stream, box.maximum.z) && FwWriteF32(stream, box.minimum.x) &&
           FwWriteF32(stream, box.minimum.y) && FwWriteF32(stream, box.minimum.z);
}

// Six exact zeros stand for a box never set. A real box that is a single point at the origin also
// counts as unset, and is then simply computed again.
bool IsZeroBox(const RwBounds3& box) {
    return box.maximum.x == 0.0f && box.maximum.y == 0.0f && box.maximum.z == 0.0f &&
           box.minimum.x == 0.0f && box.minimum.y == 0.0f && box.minimum.z == 0.0f;
}

// The box can be measured only when the first shape target has positions for at least one vertex.
bool HasFirstTargetVertices(const RpDrawable* atomic) {
    const RpGeomData* geometry = atomic->geometry;
    return geometry && geometry->numShapeTargets > 0 && geometry->numVertices > 0 &&
           geometry->shapeTargets[0].positions;
}

// Reads into a copy and stores it only once every field has arrived, so a short chunk leaves the
// record as it was. The copy starts from the present record, so fields that are not in the stream
// keep their values. The version is read to get past it and is not examined.
RwByteStream* ReadAtomic(RwByteStream* stream, int32_t length, void* atomic, int32_t offset,
                         int32_t) {
    FwChunkReader in(stream, length);
    FwAtomicData read = *AtomicRecordOf(atomic, offset);
    int32_t version = 0;
    if (!in.I32(&version) || !in.U8(&read.layerIndex) || !in.U16(&read.flags) ||
        !in.U16(&read.secondWord)) {
        return nullptr;
    }
    // The spin is there only when the flags just read say so. It lies before the cull radius, so a
    // wrong choice here would shift every later field by four bytes.
    if ((read.flags & FW_ATOMIC_BILLBOARD) && !in.F32(&read.spin)) return nullptr;
    if (!in.F32(&read.cullRadius) || !ReadBox(in, &read.localBox)) return nullptr;
    *AtomicRecordOf(atomic, offset) = read;
    RpDrawable* drawable = static_cast<RpDrawable*>(atomic);
    // The geometry must already be attached for this to act. Pipes 2 and 3 pass this test too, but
    // UseFrameworkPipeline refuses them, so only pipe 1 changes the pipeline.
    if (drawable->geometry && drawable->geometry->matList.count > 0 &&
        GetMaterialPipe(drawable->geometry->matList.materials[0]) != FW_PIPE_DEFAULT) {
        UseFrameworkPipeline(drawable);
    }
    return stream;
}

RwByteStream* WriteAtomic(RwByteStream* stream, int32_t, void* atomic, int32_t offset, int32_t) {
    FwAtomicData* data = AtomicRecordOf(atomic, offset);
    if (!FwWriteI32(stream, kAtomicStoredVersion) || !FwWriteU8(stream, data->layerIndex) ||
        !FwWriteU16(stream, data->flags) || !FwWriteU16(stream, data->secondWord)) {
        return nullptr;
    }
    if ((data->flags & FW_ATOMIC_BILLBOARD) && !FwWriteF32(stream, data->spin)) return nullptr;
    if (!FwWriteF32(stream, data->cullRadius)) return nullptr;
    // An unset box is filled from the vertices; the flag it sets is already
    // behind us in the stream and stays in memory only.
    RpDrawable* drawable = static_cast<RpDrawable*>(atomic);
    if (IsZeroBox(data->localBox) && HasFirstTargetVertices(drawable)) {
        // The box goes into the record itself, so a later write finds it set, unless it came out
        // all zero, and does not measure again.
        GetDrawableVertexBox(drawable, &data->localBox);
        data->flags |= FW_ATOMIC_BOX_COMPUTED;
    }
    return WriteBox(stream, data->localBox) ? stream : nullptr;
}

// Must agree with the bytes WriteAtomic puts out; both decide on the spin by the same flag.
int32_t AtomicStreamSize(const void* atomic, int32_t offset, int32_t) {
    return kAtomicStoredSize +
           ((AtomicRecordOf(atomic, offset)->flags & FW_ATOMIC_BILLBOARD) ? kSpinSize : 0);
}

}  // namespace

// A negative offset means the engine refused the record, and it is passed on before gFwOffsets
// changes. Otherwise the answer is that of the stream registration.
int32_t FwAtomicData_Register() {
    const int32_t offset = RpDrawable_RegisterExtension(
        sizeof(FwAtomicData), FW_ID_ATOMIC, ConstructAtomic, DestructAtomic, CopyAtomic);
    if (offset < 0) return offset;
    gFwOffsets.atomic = offset;
    return RpDrawable_SetStreamCallbacks(FW_ID_ATOMIC, ReadAtomic, WriteAtomic, AtomicStreamSize);
}
