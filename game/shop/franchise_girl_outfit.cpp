// A Record()'s outfit: each worn item loaded from its accessory's scene file,
// skinned onto her skeleton (hair, clothing, shoes) or hung on the bone
// frame of its slot, by the rules bone_accessory.h keeps.

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_names.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/table_records.h"
#include "game/shop/franchise_girl.h"

namespace {

RpClump* AccessoryClump(RWSfile* file) {
    return file->clumps.empty() ? nullptr : file->clumps.front();
}

}  // namespace

// A model bound again leaves the old items without a parent, so they go
// before she is dressed.
bool Zinnet::Init() {
    if (!InitFromRecord(Record())) return false;
    TakeOffAll();
    if (!LoadModel(Record()->rwsFileName.c_str())) return false;
    AddRosterFrame();
    WearRecord();
    return true;
}

// Out of her world and back, as PutOn does.
void Zinnet::DressFromRecord() {
    if (!Record()) return;
    RpWorld* shown = GetWorld();
    if (shown) SetInWorld(nullptr, false);
    for (auto worn = outfit_.begin(); worn != outfit_.end();) {
        if (Record()->GetEquipped(worn->first) == worn->second->AccessoryId()) {
            ++worn;
            continue;
        }
        worn->second->Release();
        worn = outfit_.erase(worn);
    }
    WearRecord();
    if (shown) SetInWorld(shown, true);
}

void Zinnet::WearRecord() {
    for (const auto& [slot, accessoryId] : Record()->GetOutfit()) {
        const AccessoryDef* accessory = GetAccessoryDef(int16_t(accessoryId));
        if (accessory && accessory->id == accessoryId) Wear(*accessory, false);
    }
}

// Taken out of her world and put back, so that what the new item hides or
// shows is right at once.
void Zinnet::PutOn(const AccessoryDef& accessory) {
    RpWorld* shown = GetWorld();
    if (shown) SetInWorld(nullptr, false);
    Wear(accessory, true);
    if (shown) SetInWorld(shown, true);
}

void Zinnet::SwapHair() {
    if (!Record()) return;
    Record()->ToggleHair();
    const int32_t hairId = Record()->GetEquipped(kOutfitSlotHair);
    const AccessoryDef* hair = GetAccessoryDef(int16_t(hairId));
    if (hair && hair->id == hairId) PutOn(*hair);
}

void Zinnet::RemoveBoneItems() {
    for (int32_t slot : {kHeadSlot, kNeckSlot, kRightArmSlot, kLeftArmSlot}) TakeOff(slot);
}

// The file is loaded before the slot's old item comes off, so an item that
// cannot be worn leaves the slot as it was.
bool Zinnet::Wear(const AccessoryDef& accessory, bool fromWardrobe) {
    const int32_t slot = accessory.accessorySlot;
    const auto worn = outfit_.find(slot);
    if (worn != outfit_.end() && worn->second->AccessoryId() == accessory.id) return false;
    RWSfile* file = RWSfile::Load(accessory.path.c_str(), 0);
    if (!file) return false;
    RpClump* source = AccessoryClump(file);
    const bool refused =
        slot < 0 || slot >= kSlotCount || (slot == kOutfitSlotShoes && Hides(kOutfitSlotShoes));
    auto item = source && !refused ? std::make_unique<BoneAccessory>(accessory.id, slot) : nullptr;
    if (!item || !item->Model()->Init(source)) {
        file->Release();
        return false;
    }
    TakeOff(slot);
    if (slot == kOutfitSlotClothes && accessory.coversFeet) TakeOff(kOutfitSlotShoes);
    if (Outfit_IsSkinned(slot)) {
        item->Model()->AttachTo(this);
        if (Company* company = GetGame().company.get(); company && fromWardrobe)
            company->TakeFromWardrobe(accessory.id);
    } else {
        const char* boneName = Outfit_BoneOfSlot(slot);
        item->HangOn(boneName && clump ? FindXformByName(clump->xform, boneName) : nullptr);
    }
    outfit_[slot] = std::move(item);
    file->Release();
    return true;
}

void Zinnet::TakeOff(int32_t slot) {
    const auto worn = outfit_.find(slot);
    if (worn == outfit_.end()) return;
    worn->second->Release();
    outfit_.erase(worn);
}

void Zinnet::TakeOffAll() {
    for (auto& [slot, item] : outfit_) item->Release();
    outfit_.clear();
}
