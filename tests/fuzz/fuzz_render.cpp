// Fuzz target: a texture dictionary, a world and a clump read from one stream
// and drawn by a camera on the recording device, as a game level is.

#include "engine/core/camera.h"
#include "engine/core/chunk.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_set_stream.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "engine/world/world_stream.h"
#include "harness.h"

namespace {

// Reads up to three objects from one stream, joins them to a shared camera for a single frame,
// then takes everything apart in reverse. Each part may be missing: what was not read stays null
// and is skipped, so a frame may be no more than a clear.
void draw(RwCamera* camera, RpWorld* world, RpClump* clump) {
    static const RwColour32 kClear = {0, 0, 0, 255};
    if (!RwCamera_BeginUpdate(camera)) return;
    RwCamera_Clear(camera, &kClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    if (world) RpWorld_Render(world);
    if (clump) RpClump_Render(clump);
    RwCamera_EndUpdate(camera);
}

void readRender(const uint8_t* data, size_t size) {
    RwCamera* camera = fuzz::SceneCamera();
    RwTexSet* set = nullptr;
    RpWorld* world = nullptr;
    RpClump* clump = nullptr;
    {
        fuzz::InputStream input(data, size);
        if (fuzz::FindChunk(input.get(), RW_CHUNK_TEXTURE_SET))
            set = RwTexSet_ReadChunk(input.get());
        // Made current before the world and clump are read, so that textures they look up by name
        // can come from it.
        if (set) RwTexSet_MakeCurrent(set);
        if (fuzz::FindChunk(input.get(), RW_CHUNK_WORLD)) world = RpWorld_StreamRead(input.get());
        if (fuzz::FindChunk(input.get(), RW_CHUNK_CLUMP)) clump = RpClump_StreamRead(input.get());
    }
    if (world) RpWorld_AddCamera(world, camera);
    if (world && clump) RpWorld_AddClump(world, clump);
    draw(camera, world, clump);
    // Clump and camera leave the world before it is destroyed; the camera is not destroyed here
    // and must not stay tied to a dead world.
    if (world && clump) RpWorld_RemoveClump(world, clump);
    if (world) RpWorld_RemoveCamera(world, camera);
    if (clump) RpClump_Destroy(clump);
    if (world) RpWorld_Destroy(world);
    if (set) {
        // The set stops being current before it goes, after the clump and world that may use its
        // textures.
        RwTexSet_MakeCurrent(nullptr);
        RwTexSet_Destroy(set);
    }
}

}  // namespace

VELLORAN_FUZZ_TARGET(render) { return fuzz::Run(data, size, readRender); }
