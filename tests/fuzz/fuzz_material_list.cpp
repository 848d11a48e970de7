// Fuzz target: material lists.

#include "engine/core/chunk.h"
#include "engine/world/material_list.h"
#include "engine/world/material_list_stream.h"
#include "harness.h"

namespace {

void readMaterialList(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RW_CHUNK_MATERIAL_LIST)) return;
    RpSurfaceMatList list;
    // The list lives on the stack and is initialised before the read. The read's result is
    // ignored, so the release runs whether the read succeeds or fails.
    RpSurfaceMatList_Init(&list);
    RpSurfaceMatList_StreamRead(input.get(), &list);
    RpSurfaceMatList_Release(&list);
}

}  // namespace

VELLORAN_FUZZ_TARGET(material_list) { return fuzz::Run(data, size, readMaterialList); }
