#pragma once

// The clothing wholesaler's browse page (0x8015): a tab of items in a
// scrolling strip, the chosen item with its slot, bonuses and price, and an
// amount put into the cart.

#include <cstdint>
#include <string>

#include "framework/app/text_key.h"
#include "framework/scene/resource_owners.h"
#include "game/screens/organiser/wholesale_browse_page.h"

struct RwCamera;

class ClothingBrowsePage : public WholesaleBrowsePage {
public:
    static constexpr int kMostAmount = 1000;
    // Where an item is worn, by its slot.
    static constexpr TextKey kHeadText{12043};
    static constexpr TextKey kNeckText{12040};
    static constexpr TextKey kClothesText{12038};
    static constexpr TextKey kSwimsuitText{12039};
    static constexpr TextKey kRightArmText{12044};
    static constexpr TextKey kLeftArmText{12042};
    static constexpr TextKey kFeetText{12041};

    ClothingBrowsePage();
    ~ClothingBrowsePage() override;

    int GetID() override;
    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    bool OnActivate(bool active) override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // Type 1 clothing, 2 swimsuits, 3 accessories, 4 shoes.
    void ShowClothingTab(int type);
    // A press on strip slot 0..3.
    void SelectClothingItem(int slot);
    void AmountUp(Rt2dMessage*);
    void AmountDown(Rt2dMessage*);
    void AddToClothingCart(Rt2dMessage*);
    void GoToCheckout(Rt2dMessage*);

    const RwCamera* StripCamera() const { return stripCamera_; }
    // The accessory id chosen, -1 for none.
    int CurrentItem() const { return currentItem_; }
    int Amount() const { return amount_; }
    // The amount times the price, as last drawn.
    int64_t LineCost() const { return lineCost_; }
    // Where the chosen item is worn, and its bonuses.
    const std::u16string& SlotText() const { return slotText_; }
    const std::u16string& ItemDetails() const { return details_; }
    // The tab's atlas, none before a tab is chosen.
    const RwTex* Atlas() const { return atlas_.get(); }

private:
    void ResetItem();
    void DestroyStripCamera();
    void ReleaseAtlas();
    void ShowTabAt(int index) override;
    template <int Type>
    void Tab(Rt2dMessage*) {
        ShowClothingTab(Type);
    }
    template <int Slot>
    void Item(Rt2dMessage*) {
        SelectClothingItem(Slot);
    }
    void DrawStrip();
    void DrawItem();
    void DrawShopMark() const;

    // Made and destroyed with the page's resources.
    RwCamera* stripCamera_ = nullptr;
    int currentItem_ = -1;
    int amount_ = 0;
    int64_t lineCost_ = 0;
    std::u16string slotText_;
    TextureOwner atlas_;
    std::u16string details_;
};
