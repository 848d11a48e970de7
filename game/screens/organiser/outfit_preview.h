#pragma once

// The staff clothing page's model of one franchise girl: her own model
// playing her idle, dressed in her outfit, trying single items on and off
// against the page's working copy of the wardrobe, by the dressing rules of
// her shop model. It lives in the page's own world.

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/matrix.h"
#include "framework/scene/resource_owners.h"
#include "game/shop/bone_accessory.h"

class SceneModel;
struct AccessoryDef;
struct GirlDef;
struct RpWorld;

class OutfitPreview {
public:
    using Wardrobe = std::map<int32_t, int32_t>;  // accessory id -> count
    static constexpr int32_t kAccessoriesCategory = 3;
    static constexpr int32_t kShoesCategory = 4;

    OutfitPreview();
    ~OutfitPreview();
    OutfitPreview(const OutfitPreview&) = delete;
    OutfitPreview& operator=(const OutfitPreview&) = delete;

    // Her model from her record's file (whatever was made before released),
    // idling, turned to face the camera and dressed in her outfit, in the
    // world. False when the file cannot be read or holds no model.
    bool Create(const GirlDef& girl, RpWorld* world, Wardrobe& wardrobe);
    // The item in its slot, one taken from the wardrobe; whatever it
    // replaces given back. False, nothing changed, for the item already
    // worn, an unreadable file, a file without a clump, a bone her model
    // lacks, a slot outside 0 to 7, or shoes under clothing covering the
    // feet. The caller takes the model out of the world around it.
    bool Wear(const AccessoryDef& accessory, Wardrobe& wardrobe);
    // Accessories (slots 3, 2, 1, 5, 6), shoes (7), clothes or swimsuits
    // (4) off and back into the wardrobe.
    void TakeOffCategory(int32_t category, Wardrobe& wardrobe);
    // In: her model and every item her clothing does not hide; out: all.
    void SetInWorld(RpWorld* destination, bool in);
    void Update(float dt);
    void Render();
    void Release();

    // Slot -> accessory id of what she wears.
    std::map<int, int> Outfit() const;
    // The parallel camera's half height and aim: her model's sphere.
    float ViewSize() const;
    RwVec3 ViewCentre() const;
    // About the vertical axis, before her current turn.
    void Turn(float degrees);

    // The girl last made, -1 before any.
    int32_t GirlId() const { return girlId_; }
    // Her model; none after a release.
    SceneModel* Model() { return model_.get(); }
    const SceneModel* Model() const { return model_.get(); }
    // Slot -> the item worn there.
    const WornItems& Worn() const { return parts_; }

private:
    void TakeOff(int32_t slot, Wardrobe& wardrobe);

    int32_t girlId_ = -1;
    std::unique_ptr<SceneModel> model_;
    WornItems parts_;
    RpWorld* world_ = nullptr;
    SceneFileOwner file_;
};
