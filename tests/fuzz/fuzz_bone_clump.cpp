// Fuzz target: clumps whose frames carry bone trees and whose geometry carries a skin.

#include "engine/core/chunk.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "harness.h"

namespace {

void read(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RW_CHUNK_CLUMP)) return;
    if (RpClump* clump = RpClump_StreamRead(input.get())) RpClump_Destroy(clump);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::Run(data, size, read);
}
