// Fuzz target: 2D paint chunks.

#include "engine/2d/paint.h"
#include "harness.h"

namespace {

// Seeks a paint chunk and reads it into a paint made beforehand; the read's result is ignored, so
// the release follows either way.
void readPaint(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RT2D_CHUNK_PAINT)) return;
    Rt2dPaint* paint = Rt2dPaint_Create();
    if (!paint) return;
    Rt2dPaint_Read(paint, input.get());
    Rt2dPaint_Release(paint);
}

}  // namespace

VELLORAN_FUZZ_TARGET(paint) { return fuzz::Run(data, size, readPaint); }
