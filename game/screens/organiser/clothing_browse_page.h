#pragma once

// The clothing wholesaler's browse page (0x8015): a tab of items in a
// scrolling strip, the chosen item with its slot, bonuses and price, and an
// amount put into the cart.

#include <cstdint>
#include <string>
#include "game/screens/organiser/wholesale_browse_page.h"

struct RwCamera;
struct RwTex;

class ClothingBrowsePage : public WholesaleBrowsePage {
public:
    static constexpr int kMostAmount = 1000;
    // Where an item is worn, by its slot.
    static constexpr int kHeadText = 12043;
    static constexpr int kNeckText = 12040;
    static constexpr int kClothesText = 12038;
    static constexpr int kSwimsuitText = 12039;
    static constexpr int kRightArmText = 12044;
    static constexpr int kLeftArmText = 12042;
    static constexpr int kFeetText = 12041;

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

    RwCamera* stripCamera = nullptr;
    int currentItem = -1;
    int amount = 0;
    int64_t lineCost = 0;
    std::u16string slotText;
    RwTex* atlas = nullptr;
    std::u16string details;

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
};
