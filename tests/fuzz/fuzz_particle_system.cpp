// Fuzz target: particle emitters, as the extension of a drawable.

#include "effects_engine.h"
#include "engine/core/extension.h"
#include "engine/world/drawable.h"
#include "harness.h"

namespace {

// Hands the input straight to the drawable's extension reader, with no search for a chunk first,
// on a bare drawable destroyed whatever the read returns. The effects engine is started before the
// run.
void readParticleSystem(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    RpDrawable* drawable = RpDrawable_Create();
    if (!drawable) fuzz::Fail("no drawable");
    RwExtensionTable_ReadChunk(RpDrawable_ExtensionTable(), input.get(), drawable);
    RpDrawable_Destroy(drawable);
}

}  // namespace

VELLORAN_FUZZ_TARGET(particle_system) {
    fuzz::StartEffectsEngine();
    return fuzz::Run(data, size, readParticleSystem);
}
