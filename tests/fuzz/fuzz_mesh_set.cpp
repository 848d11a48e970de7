// Fuzz target: mesh sets over a list of four materials; the first byte picks the native form.

#include "engine/world/material.h"
#include "engine/world/material_list.h"
#include "engine/world/mesh_set.h"
#include "engine/world/mesh_set_stream.h"
#include "harness.h"

namespace {

void readMeshSet(const uint8_t* data, size_t size) {
    if (size < 1) return;
    const bool native = data[0] & 1;
    fuzz::InputStream body(data + 1, size - 1);
    RpSurfaceMatList materials;
    RpSurfaceMatList_Init(&materials);
    RpSurfaceMat* material = RpSurfaceMat_Create();
    for (int i = 0; i < 4; ++i) RpSurfaceMatList_Append(&materials, material);
    RpSurfaceMat_Destroy(material);
    if (RpMeshSet* set =
            RpMeshSet_StreamRead(body.get(), int32_t(size - 1), &materials, 300, native))
        RpMeshSet_Destroy(set);
    RpSurfaceMatList_Release(&materials);
}

}  // namespace

VELLORAN_FUZZ_TARGET(mesh_set) { return fuzz::Run(data, size, readMeshSet); }
