// Fuzz target: delta-shape targets, as a geometry chunk's extension holds
// them, and delta-shape animations, from any other chunk.

#include "engine/core/chunk.h"
#include "engine/plugins/delta_shape.h"
#include "engine/world/geometry.h"
#include "engine/world/geometry_stream.h"
#include "harness.h"

namespace {

void readDeltaShape(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    RwChunkHeader header{};
    if (!RwChunkHead_Read(input.get(), &header)) return;
    if (header.type == RW_CHUNK_GEOMETRY) {
        if (RpGeomData* geometry = RpGeomData_StreamRead(input.get())) RpGeomData_Destroy(geometry);
        return;
    }
    if (RpDeltaShapeAnim* anim = RpDeltaShapeAnim_StreamRead(input.get()))
        RpDeltaShapeAnim_Destroy(anim);
}

}  // namespace

VELLORAN_FUZZ_TARGET(delta_shape) { return fuzz::Run(data, size, readDeltaShape); }
