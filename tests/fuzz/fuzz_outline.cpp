// Fuzz target: 2D outline chunks.

#include "engine/2d/outline.h"
#include "harness.h"

namespace {

// Finds an outline chunk in the input and reads it into an outline created beforehand, which is
// destroyed whether or not the read succeeded.
void readOutline(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RT2D_CHUNK_OUTLINE)) return;
    Rt2dOutline* outline = Rt2dOutline_Create();
    if (!outline) return;
    Rt2dOutline_Read(outline, input.get());
    Rt2dOutline_Destroy(outline);
}

}  // namespace

VELLORAN_FUZZ_TARGET(outline) { return fuzz::Run(data, size, readOutline); }
