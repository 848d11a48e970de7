// Fuzz target: geometry, portable and native.

#include "engine/core/chunk.h"
#include "engine/world/geometry.h"
#include "engine/world/geometry_stream.h"
#include "harness.h"

namespace {

void readGeometry(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RW_CHUNK_GEOMETRY)) return;
    // FindChunk has already consumed the chunk's header, so the reader starts at the payload. A
    // null result leaves nothing to destroy.
    if (RpGeomData* geometry = RpGeomData_StreamRead(input.get())) RpGeomData_Destroy(geometry);
}

}  // namespace

VELLORAN_FUZZ_TARGET(geometry) { return fuzz::Run(data, size, readGeometry); }
