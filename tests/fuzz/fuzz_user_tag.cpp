// Fuzz target: user tags, as the extension of a material.

#include "engine/core/extension.h"
#include "engine/plugins/user_tag.h"
#include "engine/world/material.h"
#include "harness.h"

namespace {

// Reads the input as a material's extension from its first byte, with no chunk search before it.
// The tags found on the material afterwards are walked by index, and the material is destroyed
// last.
void readUserTag(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    RpSurfaceMat* material = RpSurfaceMat_Create();
    if (!material) fuzz::Fail("no material");
    RwExtensionTable_ReadChunk(RpSurfaceMat_ExtensionTable(), input.get(), material);
    for (int32_t i = 0; i < RpUserTag_CountOnSurfaceMat(material); ++i)
        RpUserTag_GetName(RpUserTag_GetOnSurfaceMat(material, i));
    RpSurfaceMat_Destroy(material);
}

}  // namespace

VELLORAN_FUZZ_TARGET(user_tag) { return fuzz::Run(data, size, readUserTag); }
