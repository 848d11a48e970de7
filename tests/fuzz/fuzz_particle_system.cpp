// Fuzz target: particle emitters, as the extension of a drawable.

#include "effects_engine.h"
#include "engine/core/extension.h"
#include "engine/world/drawable.h"
#include "harness.h"

namespace {

void read(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    RpDrawable* drawable = RpDrawable_Create();
    if (!drawable) fuzz::Fail("no drawable");
    RwExtensionTable_ReadChunk(RpDrawable_ExtensionTable(), input.get(), drawable);
    RpDrawable_Destroy(drawable);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartEffectsEngine();
    return fuzz::Run(data, size, read);
}
