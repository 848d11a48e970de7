// Fuzz target: ".met" typeface metrics, read from the toolkit's typeface
// folder, where a glyph grid picture ("grid") waits for those that name one.

#include "engine/2d/typeface.h"
#include "harness.h"
#include "typeface_folder.h"

namespace {

void readTypeface(const uint8_t* data, size_t size) {
    if (Rt2dTypeface* typeface = fuzz::LoadInputTypeface(data, size))
        Rt2dTypeface_Destroy(typeface);
}

}  // namespace

VELLORAN_FUZZ_TARGET(typeface) { return fuzz::Run(data, size, readTypeface); }
