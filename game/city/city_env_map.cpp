// The city's reflections: one cube map rendered from "locator_envmap" at
// every load, given to the environment-mapped clumps' "mat_envmap_"
// materials.

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/world.h"
#include "framework/app/main_framework.h"
#include "framework/scene/env_cube_map.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_materials.h"
#include "game/city/city_view.h"

namespace {

constexpr char kEnvLocator[] = "locator_envmap";
constexpr char kEnvMaterial[] = "mat_envmap_";
constexpr int32_t kCubeSize = 128;
constexpr float kEnvFogShare = 0.8f;

// Clumps without a record, or with envMapFlag unset, pass through untouched. The cube texture
// arrives through data, as the world's walk hands it on.
RpClump* MapClump(RpClump* clump, void* data) {
    const FwClumpData* record = FwClumpData_Of(clump);
    if (record && record->envMapFlag)
        SetEnvMapByMaterialName(clump, kEnvMaterial, static_cast<RwTex*>(data));
    return clump;
}

}  // namespace

// Needs both the locator in the city's file and the view's camera; without either, fog and
// materials stay as they were.
void SKCity::ApplyEnvironmentMap() {
    RwXform* locator = File() ? File()->FindLocator(kEnvLocator) : nullptr;
    RwCamera* camera = Camera();
    if (!locator || !camera) return;
    const MainFramework* app = GetApplication();
    const RwColour32 clear = app ? app->clearColour : RwColour32{0, 0, 0, 0};
    const uint8_t fog[4] = {clear.red, clear.green, clear.blue, clear.alpha};
    // The fog distance follows the camera's far clip: a far clip of 500 gives 400. Its colour is
    // the clear colour, so distant geometry fades into the background.
    LayerManager::SetFogColour(fog, camera->farClip * kEnvFogShare);
    LayerManager::SetFogEnabled(1);
    const RwVec3 position = RwXform_GetWorldMatrix(locator)->pos;
    RpWorld* world = World();
    RwTex* cube = RenderEnvironmentCubeMap(world, camera, &position, kCubeSize, &clear, false);
    // Comes before the null check, so a failed render does not leave the fog switched on.
    LayerManager::SetFogEnabled(0);
    if (!cube) return;
    RpWorld_ForAllClumps(world, MapClump, cube);
    // Dropped after the walk, since MapClump hands this texture to the clumps.
    RwTex_Release(cube);
}
