// Fuzz target: curves.

#include "engine/core/chunk.h"
#include "engine/plugins/curve.h"
#include "harness.h"

namespace {

void readCurve(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    RwChunkHeader header{};
    // The curve's header has to come first, with no search for it. Reading it consumes it, so its
    // length is handed on to the reader.
    if (!RwChunkHead_Read(input.get(), &header) || header.type != RP_CHUNK_CURVE) return;
    if (RpCurve* curve = RpCurve_StreamRead(input.get(), header.length)) RpCurve_Destroy(curve);
}

}  // namespace

VELLORAN_FUZZ_TARGET(curve) { return fuzz::Run(data, size, readCurve); }
