// Fuzz target: 2D paint chunks.

#include "engine/2d/paint.h"
#include "harness.h"

namespace {

void read(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RT2D_CHUNK_PAINT)) return;
    Rt2dPaint* paint = Rt2dPaint_Create();
    if (!paint) return;
    Rt2dPaint_Read(paint, input.get());
    Rt2dPaint_Release(paint);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::Run(data, size, read);
}
