// Fuzz target: collision trees, as the extension of a geometry.

#include "engine/core/extension.h"
#include "engine/world/geometry.h"
#include "harness.h"

namespace {

void readHitTree(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    // A geometry of 200 vertices and triangles for the tree to index.
    RpGeomData* geometry = RpGeomData_Create(200, 200, 0);
    if (!geometry) fuzz::Fail("no geometry");
    RwExtensionTable_ReadChunk(RpGeomData_ExtensionTable(), input.get(), geometry);
    RpGeomData_Destroy(geometry);
}

}  // namespace

VELLORAN_FUZZ_TARGET(hit_tree) { return fuzz::Run(data, size, readHitTree); }
