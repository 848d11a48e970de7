#pragma once
// A franchise staff girl in a shop: her duties (FranchiseStaffBase), her
// model and footsteps (franchise_girl.cpp) and her outfit, each worn item a model of
// its own skinned onto her or hung on a bone (franchise_girl_outfit.cpp).

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/shop/bone_accessory.h"
#include "game/shop/franchise_staff.h"

struct AccessoryDef;
struct RwTex;

class Zinnet : public FranchiseStaffBase {
public:
    // Outfit slots that hang on a bone; 2 is worn on none.
    static constexpr int32_t kHeadSlot = 1;
    static constexpr int32_t kLooseSlot = 2;
    static constexpr int32_t kNeckSlot = 3;
    static constexpr int32_t kRightArmSlot = 5;
    static constexpr int32_t kLeftArmSlot = 6;
    static constexpr int32_t kSlotCount = 8;

    // Owns the model texture.
    explicit Zinnet(GirlDef* record = nullptr, RwTex* texture = nullptr);
    ~Zinnet() override;

    bool MayWaitAnywhere() override { return true; }
    std::u16string GetName() override;
    const char* GetFootstepSound() override { return footstepSound_.c_str(); }
    bool PlayNamedAnimation(const std::string& name, int32_t flags) override;
    // Hair under clothing that covers it and shoes under clothing that
    // covers the feet stay out of the world.
    void SetInWorld(RpWorld* destination, bool add) override;
    void MoveToWorld(RpWorld* destination) override;
    bool Release() override;

    // Her record's duties, her model with its roster frame, dressed from
    // her outfit map without touching the wardrobe. False when the model
    // does not load.
    bool Init();
    // The organiser's dressing: the item in its slot, taken from the
    // wardrobe when skinned. The same item again, a missing file or clump,
    // a slot outside 0 to 7, or shoes under clothing covering the feet leave
    // the outfit as it was.
    void PutOn(const AccessoryDef& accessory);
    // Her other hairstyle.
    void SwapHair();
    // Head, neck and arm items off.
    void RemoveBoneItems();
    // Her model shows her record's outfit again (items she no longer has
    // off) without touching the wardrobe: the organiser's changes are
    // already counted there.
    void DressFromRecord();
    // The thought pictures over her, from the view's render.
    void DrawStatusIcons();
    // What she wears, by slot.
    const WornItems& Outfit() const { return outfit_; }

private:
    bool Wear(const AccessoryDef& accessory, bool fromWardrobe);
    void WearRecord();
    void TakeOff(int32_t slot);
    void TakeOffAll();
    // The worn clothing hides the item of that slot.
    bool Hides(int32_t slot) const { return Outfit_Hides(outfit_, slot); }

    WornItems outfit_;
    std::string footstepSound_ = "Druvo/Human Actions/Footstep3";
};
