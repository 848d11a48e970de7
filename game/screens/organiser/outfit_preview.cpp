/*
 * Shows one girl as an animated model whose accessories can be put on and taken off against a
 * wardrobe of counts. Create builds the model from the girl's file, dresses her through Wear and
 * puts everything in the given world; Update moves the animation on and Render draws that world.
 * parts_ holds what is worn, one part per slot, and Wear and TakeOff adjust the wardrobe as they
 * change it. Release takes down parts, model and file and may run twice.
 */
#include "game/screens/organiser/outfit_preview.h"

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/table_records.h"

namespace {

constexpr int32_t kSlotCount = 8;
constexpr RwVec3 kUp{0.0f, 1.0f, 0.0f};
// Facing the camera, feet below the middle of the picture.
constexpr float kFacing = 180.0f;
constexpr RwVec3 kPlace{0.0f, -20.0f, 15.0f};
constexpr char kIdle[] = "idle03";
// Taken off in this order.
constexpr int32_t kAccessorySlots[] = {3, 2, 1, 5, 6};

RpClump* FirstClump(RWSfile* file) { return file->clumps.empty() ? nullptr : file->clumps.front(); }

bool IsDefaultItem(int32_t id) { return id == kDefaultClothesId || id == kDefaultShoesId; }

}  // namespace

OutfitPreview::OutfitPreview() : model_(std::make_unique<SceneModel>()) {}

OutfitPreview::~OutfitPreview() { Release(); }

// Starts with Release, so one preview can be used for girl after girl.
bool OutfitPreview::Create(const GirlDef& girl, RpWorld* destination, Wardrobe& wardrobe) {
    Release();
    model_ = std::make_unique<SceneModel>();
    world_ = destination;
    girlId_ = girl.id;
    file_.reset(RWSfile::Load(girl.rwsFileName.c_str(), 0));
    if (!file_) return false;
    RpClump* source = FirstClump(file_.get());
    if (!source || !model_->Init(source)) return false;
    // Names are registered without their two prefixes, and before StartAnim asks for idle03.
    for (const auto& [name, anim] : file_->animationMap)
        model_->AddAnim(SceneModel::StripTwoNamePrefixes(name), anim);
    for (const auto& [name, anim] : file_->deltaAnimationMap) model_->AddMorphAnim(name, anim);
    model_->StartAnim({.name = kIdle});
    if (!model_->morphAnimations.empty())
        model_->PlayMorphAnim(model_->morphAnimations.begin()->first.c_str());
    RwXform* frame = model_->clump->xform;
    RwXform_Rotate(frame, &kUp, kFacing, RW_COMBINE_REPLACE);
    // Applied after the turn, so she lands at z 15; placed before it, the 180 degrees would carry
    // her to z -15.
    RwXform_Translate(frame, &kPlace, RW_COMBINE_POST);
    for (const auto& [slot, accessoryId] : girl.GetOutfit()) {
        // An id that does not fit 16 bits is narrowed to another one, 65541 to 5, and the
        // comparison below rejects the item found for it.
        const AccessoryDef* accessory = GetAccessoryDef(int16_t(accessoryId));
        if (accessory && accessory->id == accessoryId) Wear(*accessory, wardrobe);
    }
    SetInWorld(world_, true);
    return true;
}

// Everything that can refuse is checked before the slot's old item comes
// off, so a refused item leaves her and the wardrobe as they were.
bool OutfitPreview::Wear(const AccessoryDef& accessory, Wardrobe& wardrobe) {
    const int32_t slot = accessory.accessorySlot;
    const auto worn = parts_.find(slot);
    // Refusing an item already worn keeps its count from dropping for nothing.
    if (worn != parts_.end() && worn->second->AccessoryId() == accessory.id) return false;
    if (slot < 0 || slot >= kSlotCount || !model_->clump) return false;
    if (slot == kOutfitSlotShoes && Outfit_Hides(parts_, kOutfitSlotShoes)) return false;
    const char* boneName = Outfit_BoneOfSlot(slot);
    RwXform* bone = boneName ? FindXformByName(model_->clump->xform, boneName) : nullptr;
    if (boneName && !bone) return false;
    RWSfile* file = RWSfile::Load(accessory.path.c_str(), 0);
    if (!file) return false;
    RpClump* source = FirstClump(file);
    auto part = source ? std::make_unique<BoneAccessory>(accessory.id, slot) : nullptr;
    if (!part || !part->Model()->Init(source)) {
        file->Release();
        return false;
    }
    TakeOff(slot, wardrobe);
    if (Outfit_IsSkinned(slot)) {
        part->Model()->AttachTo(model_.get());
        if (slot == kOutfitSlotClothes && accessory.coversFeet) TakeOff(kOutfitSlotShoes, wardrobe);
    } else {
        part->HangOn(bone);
    }
    parts_[slot] = std::move(part);
    // Wearing takes one from the count and TakeOff gives it back: 2 becomes 1, then 2 again. A
    // missing or zero entry does not stop the item from being worn, and the count is not taken
    // below zero.
    if (const auto count = wardrobe.find(accessory.id);
        count != wardrobe.end() && count->second > 0)
        --count->second;
    file->Release();
    return true;
}

void OutfitPreview::TakeOffCategory(int32_t category, Wardrobe& wardrobe) {
    if (category == kAccessoriesCategory)
        for (int32_t slot : kAccessorySlots) TakeOff(slot, wardrobe);
    else if (category == kShoesCategory)
        TakeOff(kOutfitSlotShoes, wardrobe);
    else if (category == 1 || category == 2)
        TakeOff(kOutfitSlotClothes, wardrobe);
}

void OutfitPreview::TakeOff(int32_t slot, Wardrobe& wardrobe) {
    const auto worn = parts_.find(slot);
    if (worn == parts_.end()) return;
    const int32_t id = worn->second->AccessoryId();
    // Default clothes and shoes are not counted back, nor is an item the wardrobe has no entry
    // for.
    if (const auto count = wardrobe.find(id); count != wardrobe.end() && !IsDefaultItem(id))
        ++count->second;
    worn->second->Release();
    parts_.erase(worn);
}

void OutfitPreview::SetInWorld(RpWorld* destination, bool in) {
    RpClump* clump = model_ ? model_->clump : nullptr;
    // Out of its current world first, so that a repeated call does not add the clump twice. Hidden
    // slots are worked out from parts_ as it stands at this call, and their parts get no world.
    if (clump)
        if (RpWorld* current = RpClump_GetWorld(clump)) RpWorld_RemoveClump(current, clump);
    if (in && clump && destination) RpWorld_AddClump(destination, clump);
    for (const auto& [slot, part] : parts_)
        part->MoveToWorld(in && !Outfit_Hides(parts_, slot) ? destination : nullptr);
}

void OutfitPreview::Update(float dt) {
    if (model_ && model_->clump) model_->Update(dt);
}

void OutfitPreview::Render() {
    if (world_) RpWorld_Render(world_);
}

void OutfitPreview::Release() {
    // Parts go before the model, because skinned ones are attached to it and the others hang on
    // its bones. The file goes last, since the model was built from its clump.
    for (auto& [slot, part] : parts_) part->Release();
    parts_.clear();
    if (model_) {
        SetInWorld(nullptr, false);
        model_.reset();
    }
    file_.reset();
}

std::map<int, int> OutfitPreview::Outfit() const {
    std::map<int, int> outfit;
    for (const auto& [slot, part] : parts_) outfit[slot] = part->AccessoryId();
    return outfit;
}

float OutfitPreview::ViewSize() const {
    RwSphere sphere{};
    // Falls back to 1 without a model or a usable sphere, so the size is above zero and a caller
    // may divide by it.
    if (!model_ || !model_->clump || !GetClumpWorldSphere(model_->clump, &sphere)) return 1.0f;
    return sphere.radius > 0.0f ? sphere.radius : 1.0f;
}

RwVec3 OutfitPreview::ViewCentre() const {
    RwSphere sphere{};
    if (!model_ || !model_->clump || !GetClumpWorldSphere(model_->clump, &sphere)) return {};
    return sphere.centre;
}

void OutfitPreview::Turn(float degrees) {
    if (!model_ || !model_->clump) return;
    // Combined before the placing, so she spins on her own spot; combined after it, she would
    // circle the world's origin.
    RwXform_Rotate(model_->clump->xform, &kUp, degrees, RW_COMBINE_PRE);
}
