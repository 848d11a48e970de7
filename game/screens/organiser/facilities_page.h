#pragma once

// The facilities page (0x800b): the selected shop's appliance catalogue on
// two tabs (shop floor, kitchen). The player steps through the tab's items,
// each turning in a preview with its name, price and description, buys one
// into the shop's scene, or raises the shop to its next level after a
// question. Every refusal is a message box. Without a selected shop the
// page shows and changes nothing.

#include "engine/core/camera.h"
#include "framework/app/text_key.h"
#include "framework/scene/render_target.h"
#include "framework/scene/resource_owners.h"
#include "framework/ui/pda_page.h"
#include "framework/ui/popup_box.h"
#include "game/screens/organiser/facilities_catalogue.h"

struct FacilityDef;
struct RpLight;

class FacilitiesPage : public PdaPage {
public:
    static constexpr TextKey kNoCashText{2048};
    static constexpr TextKey kTopLevelText{2049};
    static constexpr TextKey kLevelTooLowText{2050};
    static constexpr TextKey kInstallRefusedText{2051};
    static constexpr TextKey kPriceNotCoveredText{2052};
    static constexpr TextKey kUpgradeQuestionText{2053};
    static constexpr TextKey kPriceText{2054};
    // The preview's rectangle, relative to the page origin.
    static constexpr RenderTargetRect kPreviewRect = {92, 193, 385, 221};

    FacilitiesPage();
    ~FacilitiesPage() override;

    int GetID() override;
    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    // The animation and pictures are loaded at the first activation (a
    // failed load answers false); every activation starts on the shop floor
    // at its first item.
    bool OnActivate(bool active) override;
    // Left and Right step through the items; Tab and Return as every page.
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // The price of the level after that one, 0 when there is none.
    static int32_t UpgradePrice(int32_t level);

    void BuildCatalogue(int tab);
    void NextItem();
    void PreviousItem();
    void BuyItem();
    void RequestUpgrade();
    void PerformUpgrade();

    // The tab shown: FacilitiesCatalogue::kShopFloor or kKitchen.
    int Tab() const { return tab_; }
    const FacilitiesCatalogue& Catalogue() const { return catalogue_; }
    const RwTex* UpgradeMark() const { return upgradeMark_.get(); }
    PopupBox& MessageBox() { return messageBox_; }
    PopupBox& QuestionBox() { return questionBox_; }

private:
    void ReleaseTextures();
    void MakeLight();
    RenderTargetRect PreviewRect() const;
    void PlacePreview();
    void TakeSphere();
    void ShowMessage(TextKey textId, int32_t price = -1);
    void RenderPreview(RpClump* model);
    void DrawItem(const FacilityDef& record) const;
    void DrawTabs() const;

    void ShopFloorTab(Rt2dMessage*);
    void KitchenTab(Rt2dMessage*);
    void ScrollRight(Rt2dMessage*);
    void ScrollLeft(Rt2dMessage*);
    void Buy(Rt2dMessage*);
    void Upgrade(Rt2dMessage*);
    void Back(Rt2dMessage*);
    void Main(Rt2dMessage*);
    void Exit(Rt2dMessage*);
    void ShopFloorTip(Rt2dMessage*);
    void KitchenTip(Rt2dMessage*);
    void KitchenTipOff(Rt2dMessage*);
    void ShopFloorTipOff(Rt2dMessage*);

    int tab_ = FacilitiesCatalogue::kShopFloor;
    FacilitiesCatalogue catalogue_;
    RenderTarget preview_;
    // Made and destroyed through the framed-light calls.
    RpLight* light_ = nullptr;
    TextureOwner ownedMark_;
    TextureOwner upgradeMark_;
    TextureOwner kitchenTab_;
    TextureOwner shopFloorTab_;
    RwSphere sphere_ = {};
    PopupBox messageBox_;
    PopupBox questionBox_;
    int32_t upgradePrice_ = 0;
    bool kitchenTabHover_ = false;
    bool shopFloorTabHover_ = false;
};
