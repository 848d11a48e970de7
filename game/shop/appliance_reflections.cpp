// What an appliance shows of its surroundings: the cube maps its shiny
// materials reflect, rendered without the characters, and the shadow baked
// under it at installation.

#include <utility>
#include <vector>

#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/light.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/env_cube_map.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_materials.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_xforms.h"
#include "framework/scene/shadows.h"
#include "game/shop/appliance.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr char kEnvMapLocator[] = "envmap";
constexpr char kWorldReflection[] = "worldenv";
// A material name, unlike kEnvMapLocator, which has the same text but names a place in the scene.
constexpr char kOwnReflection[] = "envmap";
constexpr int32_t kCubeSize = 64;
const RwColour32 kCubeClear{0, 0, 0, 255};
// The shadow's light stands above, behind and to the left of the model.
const RwVec3 kLightOffset{-Inches(20), Inches(100), -Inches(15)};
constexpr char kShadowLight[] = "light_s";
constexpr float kApplianceShadowStrength = 0.7f;
constexpr int32_t kApplianceShadowFlags = 2;

using Placed = std::vector<std::pair<RpClump*, RpWorld*>>;

// Notes each removed clump with the world it stood in, so that RebuildEnvMaps can put it back
// there. Actors without a clump or outside a world are skipped and so are not added to one later.
// The list's pointers must not be null.
template <class T>
void TakeOutActors(const std::vector<T*>& actors, Placed* out) {
    for (T* actor : actors) {
        RpWorld* in = actor->clump ? RpClump_GetWorld(actor->clump) : nullptr;
        if (!in) continue;
        RpWorld_RemoveClump(in, actor->clump);
        out->emplace_back(actor->clump, in);
    }
}

// The caller releases the cube it gets; null means there was no world or the render gave nothing.
RwTex* RenderCube(RpWorld* world, RwCamera* camera, const RwVec3& at) {
    return world ? RenderEnvironmentCubeMap(world, camera, &at, kCubeSize, &kCubeClear, false)
                 : nullptr;
}

}  // namespace

// The actors stay out of their worlds for the whole run, so there must be no early return before
// they are put back. The scenery gets its cubes first, then each placed appliance gets one of its
// own, rendered from its own centre.
void ShopScene::RebuildEnvMaps() {
    Placed placed;
    TakeOutActors(generalStaff, &placed);
    TakeOutActors(franchiseStaff, &placed);
    TakeOutActors(customers, &placed);
    RwTex* shopCube = nullptr;
    RwTex* kitchenCube = nullptr;
    RenderEnvMapOf(world, FindLocator(kEnvMapLocator), &shopCube);
    RwXformMatrix kitchenLocator{};
    // Without a kitchen locator kitchenCube stays null and the kitchen's scenery keeps the
    // reflection it had.
    if (CopyKitchenLocator(kEnvMapLocator, &kitchenLocator))
        RenderEnvMapOf(kitchenWorld, &kitchenLocator, &kitchenCube);
    for (const auto& [facility, appliance] : appliances_.All()) {
        RpClump* model = appliance->Model();
        RpWorld* in = model ? RpClump_GetWorld(model) : nullptr;
        if (!in) continue;
        RwSphere sphere{};
        GetClumpWorldSphere(model, &sphere);
        // The view point lies inside the model, which would otherwise block its own view of the
        // room.
        SetClumpRenderFlags(model, false);
        if (RwTex* cube = RenderCube(in, cameras_.Current(), sphere.centre)) {
            SetEnvMapByMaterialName(model, kWorldReflection, cube);
            SetEnvMapByMaterialName(model, kOwnReflection, cube);
            // Released only after both material names have been given the cube.
            RwTex_Release(cube);
        }
        // Stands outside the cube test, so the model is drawn again even when the render failed.
        SetClumpRenderFlags(model, true);
    }
    for (const auto& [clump, in] : placed) RpWorld_AddClump(in, clump);
    if (shopCube) RwTex_Release(shopCube);
    if (kitchenCube) RwTex_Release(kitchenCube);
}

// The world's scenery reflects the world seen from its "envmap" locator.
void ShopScene::RenderEnvMapOf(RpWorld* source, const RwXformMatrix* locator, RwTex** out) {
    // On the early return below *out is left untouched, so callers start it at null. When a cube
    // is made, the caller has to release it, even though the scenery now uses it.
    RpClump* scenery = source ? FwWorldData_Of(source)->clump : nullptr;
    if (!locator || !scenery) return;
    *out = RenderCube(source, cameras_.Current(), locator->pos);
    if (*out) SetEnvMapByMaterialName(scenery, kWorldReflection, *out);
}

void ShopScene::BakeApplianceShadow(Appliance* appliance) {
    RpClump* model = appliance->Model();
    RpWorld* in = model ? RpClump_GetWorld(model) : nullptr;
    if (!in) return;
    // HoldShadow only overwrites the pointer, so the old raster has to go first, and the bake then
    // starts with an empty vertex list. If the frame or light can't be made, the appliance is left
    // without a shadow.
    appliance->DestroyShadow();
    RwXform* frame = RwXform_Create();
    RpLight* light = frame ? RpLight_Create(RP_LIGHT_DIRECTIONAL) : nullptr;
    if (light) {
        const RwVec3 target = RwXform_GetWorldMatrix(model->xform)->pos;
        // For a model at the origin the light looks from 20 inches towards -x, 100 up and 15
        // towards -z back at the origin.
        const RwVec3 eye = RwVec3_Add(target, kLightOffset);
        SetXformName(frame, kShadowLight);
        XformLookAt(frame, &eye, &target, nullptr);
        RwAttachable_SetXform(&light->object, frame);
        RpWorld_AddLight(in, light);
        appliance->HoldShadow(BakeClumpShadow(model, light, appliance->ShadowVertices(),
                                              kApplianceShadowStrength, 0.0f, 1.0f, nullptr,
                                              kApplianceShadowFlags));
        // Undone in reverse: the light leaves the world, then its frame, and only then is
        // destroyed.
        RpWorld_RemoveLight(in, light);
        RwAttachable_SetXform(&light->object, nullptr);
        RpLight_Destroy(light);
    }
    // Outside the light's block, so the frame is also freed when no light could be made.
    if (frame) RwXform_Destroy(frame);
}
