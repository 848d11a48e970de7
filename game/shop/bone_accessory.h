#pragma once
// One item a franchise staff girl wears: its own model, skinned onto her
// skeleton or hung on one of her bone frames; and the rules of which slot
// goes where and what her clothing hides, shared by her shop model and the
// organiser's preview of her.

#include <cstdint>
#include <map>
#include <memory>

#include "framework/scene/scene_model.h"

struct RwTex;
struct RwXform;

class BoneAccessory {
public:
    BoneAccessory(int16_t accessoryId, int32_t slot);
    ~BoneAccessory();
    BoneAccessory(const BoneAccessory&) = delete;
    BoneAccessory& operator=(const BoneAccessory&) = delete;

    // The model out of its world and off her bone, deleted; the texture
    // released.
    void Release();
    // Out of the world it is in; null adds it nowhere.
    void MoveToWorld(RpWorld* destination);
    // A rigid item on her bone frame (null: hung on none), turned first
    // when its slot or id wears it sideways.
    void HangOn(RwXform* bone);

    int16_t AccessoryId() const { return accessoryId_; }
    // Null once released.
    SceneModel* Model() const { return model_.get(); }
    // Hung rigid on a bone frame rather than skinned onto her.
    bool IsOnBone() const { return onBone_ != 0; }

private:
    int16_t accessoryId_ = 0;
    int32_t slot_ = 0;
    std::unique_ptr<SceneModel> model_;
    uint8_t onBone_ = 0;
    RwTex* texture_ = nullptr;  // owned; null when none
};

// Worn items by outfit slot.
using WornItems = std::map<int32_t, std::unique_ptr<BoneAccessory>>;

// Hair, clothes and shoes are skinned onto her skeleton; the other slots
// hang rigid items on a bone.
bool Outfit_IsSkinned(int32_t slot);
// The bone frame's name a slot's item hangs on; null for the skinned slots
// and for slot 2, worn on none.
const char* Outfit_BoneOfSlot(int32_t slot);
// The worn clothing covers the hair (slot 0) or the feet (slot 7), so that
// slot's item stays out of the world.
bool Outfit_Hides(const WornItems& worn, int32_t slot);
