/*
 * Moves one worn item's model between worlds and bone frames, and answers which slots are skinned,
 * where the others hang and what the clothes hide. HangOn marks the item as rigid, and Release
 * uses that mark to decide whether the model's frame has to be unhooked before the model is
 * deleted. The Outfit functions keep no state: they work from the slot number, and for hiding also
 * from the table entry of the worn clothes.
 */
#include "game/shop/bone_accessory.h"

#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/table_records.h"
#include "game/shop/franchise_girl.h"

BoneAccessory::BoneAccessory(int16_t id, int32_t wornSlot)
    : accessoryId_(id), slot_(wornSlot), model_(std::make_unique<SceneModel>()) {}

BoneAccessory::~BoneAccessory() { Release(); }

void BoneAccessory::Release() {
    if (model_) {
        // World and bone are left while the clump still exists; once the model is reset there is
        // no frame to detach.
        MoveToWorld(nullptr);
        RpClump* clump = model_->clump;
        if (onBone_ && clump && clump->xform && clump->xform->parent) RwXform_Detach(clump->xform);
        model_.reset();
    }
    if (texture_) RwTex_Release(texture_);
    texture_ = nullptr;
}

void BoneAccessory::MoveToWorld(RpWorld* destination) {
    RpClump* clump = model_ ? model_->clump : nullptr;
    if (!clump) return;
    // Out of the old world before entering the new, so the clump is never listed in two.
    if (RpWorld* current = RpClump_GetWorld(clump)) RpWorld_RemoveClump(current, clump);
    if (destination) RpWorld_AddClump(destination, clump);
}

namespace {

constexpr float kSidewaysTurn = -90.0f;
constexpr RwVec3 kSidewaysAxis{0.0f, 0.0f, 1.0f};
// Items worn sideways as a neck item is, wherever they hang.
constexpr int16_t kSidewaysItems[] = {104, 115};

bool IsSideways(int32_t slot, int16_t accessoryId) {
    if (slot == Zinnet::kNeckSlot) return true;
    for (int16_t id : kSidewaysItems)
        if (accessoryId == id) return true;
    return false;
}

}  // namespace

void BoneAccessory::HangOn(RwXform* bone) {
    RwXform* frame = model_ && model_->clump ? model_->clump->xform : nullptr;
    if (!frame) return;
    // Set even when bone is null, so the mark means rigid, not attached; Release therefore checks
    // for a parent too.
    onBone_ = 1;
    // Replacing the frame's matrix instead of adding to it means a second call does not turn the
    // item by another 90 degrees.
    if (IsSideways(slot_, accessoryId_))
        RwXform_Rotate(frame, &kSidewaysAxis, kSidewaysTurn, RW_COMBINE_REPLACE);
    if (bone) RwXform_AddChild(bone, frame);
}

bool Outfit_IsSkinned(int32_t slot) {
    return slot == kOutfitSlotHair || slot == kOutfitSlotClothes || slot == kOutfitSlotShoes;
}

const char* Outfit_BoneOfSlot(int32_t slot) {
    switch (slot) {
        case Zinnet::kHeadSlot:
            return "Head";
        case Zinnet::kNeckSlot:
            return "Neck";
        case Zinnet::kRightArmSlot:
            return "R_Lower_Arm";
        case Zinnet::kLeftArmSlot:
            return "L_Lower_Arm";
        default:
            return nullptr;
    }
}

bool Outfit_Hides(const WornItems& worn, int32_t slot) {
    if (slot != kOutfitSlotHair && slot != kOutfitSlotShoes) return false;
    const auto clothes = worn.find(kOutfitSlotClothes);
    if (clothes == worn.end()) return false;
    const AccessoryDef* def = GetAccessoryDef(clothes->second->AccessoryId());
    // Clothes without a table entry hide nothing, the same as wearing none.
    if (!def) return false;
    return slot == kOutfitSlotHair ? def->coversHair != 0 : def->coversFeet != 0;
}
