// Fuzz target: clumps.

#include "engine/core/chunk.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "harness.h"

namespace {

void readClump(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RW_CHUNK_CLUMP)) return;
    // The reader hands back null when it fails. Otherwise the caller owns the clump and must
    // destroy it, or each good input would leak.
    if (RpClump* clump = RpClump_StreamRead(input.get())) RpClump_Destroy(clump);
}

}  // namespace

VELLORAN_FUZZ_TARGET(clump) { return fuzz::Run(data, size, readClump); }
