#include "game/shop/bone_accessory.h"

#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"

BoneAccessory::BoneAccessory(int16_t id, int32_t wornSlot, int32_t itemValue)
    : accessoryId(id), slot(wornSlot), value(itemValue), model(std::make_unique<SceneModel>()) {}

BoneAccessory::~BoneAccessory() { Release(); }

void BoneAccessory::Release() {
    if (model) {
        MoveToWorld(nullptr);
        RpClump* clump = model->clump;
        if (onBone && clump && clump->xform && clump->xform->parent) RwXform_Detach(clump->xform);
        model.reset();
    }
    if (texture) RwTex_Release(texture);
    texture = nullptr;
}

void BoneAccessory::MoveToWorld(RpWorld* destination) {
    RpClump* clump = model ? model->clump : nullptr;
    if (!clump) return;
    if (RpWorld* current = RpClump_GetWorld(clump)) RpWorld_RemoveClump(current, clump);
    if (destination) RpWorld_AddClump(destination, clump);
}
