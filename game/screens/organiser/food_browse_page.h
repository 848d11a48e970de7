#pragma once

// The food wholesaler's browse page (0x8012): a group of stock items in a
// scrolling strip, the chosen item with its texts, an amount put into the
// cart, and the selected shop's standing order.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/app/text_key.h"
#include "framework/scene/render_target.h"
#include "framework/ui/popup_box.h"
#include "game/screens/organiser/food_order.h"
#include "game/screens/organiser/turning_preview.h"
#include "game/screens/organiser/wholesale_browse_page.h"

class ShopScene;
struct RpClump;

class FoodBrowsePage : public WholesaleBrowsePage {
public:
    static constexpr TextKey kEmptyGroupText{4096};
    static constexpr TextKey kLoadOrClearText{4097};
    static constexpr TextKey kSaveText{4098};
    static constexpr int kMostAmount = 1000;
    static constexpr TurningPreviewLook kPreviewLook = {473,    150,  256,  256, 1.0f,
                                                        250.0f, 6.0f, 0.8f, 0.8f};

    FoodBrowsePage();
    ~FoodBrowsePage() override;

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

    void ShowFoodGroup(int group);
    // A press on strip slot 0..3; decrement for the right button.
    void SelectFoodItem(int slot, bool decrement);
    void AmountUp(Rt2dMessage*);
    void AmountDown(Rt2dMessage*);
    void AddToFoodCart(Rt2dMessage*);
    void GoToFoodCheckout(Rt2dMessage*);
    // Whether a product the wholesaler's shop can make uses the stock.
    static bool StockIsUsable(int stockId);
    // The stock's own turning model, cloned from the models file; null without one.
    RpClump* PreviewModel(int stockId) const;
    // What the preview turns for the stock: two stocks show product models
    // of the current shop's scene, the others their own; null for none.
    RpClump* ShownModel(int stockId, ShopScene* currentScene) const;

    // The stock id chosen, -1 for none.
    int CurrentItem() const { return currentItem_; }
    int Amount() const { return amount_; }
    // The amount times the price, as last drawn.
    int64_t LineCost() const { return lineCost_; }
    // A question box waits for its answer.
    bool QuestionPending() const { return questionPending_; }
    const std::u16string& ItemName() const { return itemName_; }
    const TurningPreview& Preview() const { return preview_; }
    PopupBox& Box() { return box_; }

private:
    friend class FoodBrowsePageTestSeam;

    void ResetItem();
    void LoadPreviewModels();
    void ReleasePreviewModels();
    void RunOrder(StandingOrderAction action);
    // The pointer over an arrow or a slot, as a press would handle it.
    bool PressAt(int x, int y, bool right);
    void ShowTabAt(int index) override;
    template <int Group>
    void ShowGroup(Rt2dMessage*) {
        ShowFoodGroup(Group);
    }
    template <StandingOrderAction Action>
    void AskOrder(Rt2dMessage*);
    void DrawStrip();
    void DrawItemPanel();

    std::map<int, RpClump*> previewModels_;
    RenderTarget stripTarget_;
    TurningPreview preview_{kPreviewLook};
    int currentItem_ = -1;
    int amount_ = 0;
    int64_t lineCost_ = 0;
    bool questionPending_ = false;
    std::u16string itemName_;
    std::u16string description_;
    std::u16string allows_;
    StandingOrderAction pendingAction_ = StandingOrderAction::None;
    PopupBox box_;
};
