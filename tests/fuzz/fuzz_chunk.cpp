// Fuzz target: chunk headers, then an extension chunk read onto a camera.

#include "engine/core/camera.h"
#include "engine/core/chunk.h"
#include "engine/core/extension.h"
#include "engine/core/stream.h"
#include "harness.h"

namespace {

void readChunk(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    RwChunkHeader header{};
    // The first chunk must be a struct, whose payload is skipped by its stated length so that the
    // extension read starts right behind it.
    if (!RwChunkHead_Read(input.get(), &header) || header.type != RW_CHUNK_STRUCT ||
        !RwByteStream_Skip(input.get(), header.length))
        return;
    // The blank camera only gives the extension data an owner.
    RwCamera* camera = RwCamera_Create();
    RwExtensionTable_ReadChunk(RwCamera_ExtensionTable(), input.get(), camera);
    RwCamera_Destroy(camera);
}

}  // namespace

VELLORAN_FUZZ_TARGET(chunk) { return fuzz::Run(data, size, readChunk); }
