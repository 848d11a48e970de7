#pragma once

// The food wholesaler's checkout (0x8014): the cart line by line, dropping
// lines, the selected shop's standing order, and the purchase that pays and
// stocks the wholesaler's shop at once. Leaving empties the cart and goes
// back to the city.

#include <cstdint>

#include "framework/app/text_key.h"
#include "framework/ui/popup_box.h"
#include "game/model/text_ids.h"
#include "game/screens/organiser/food_order.h"
#include "game/screens/organiser/wholesale_page.h"

class FoodCheckoutPage : public WholesalePage {
public:
    static constexpr int kLinesShown = 5;
    static constexpr TextKey kOneText{10752};
    static constexpr TextKey kManyText{10753};
    static constexpr TextKey kMoneyText{TextId::kAmount};
    static constexpr TextKey kNoCashText{10754};

    FoodCheckoutPage();

    int GetID() override;
    bool Cleanup() override { return true; }
    bool Update(float dt) override;
    bool Render() override;
    bool OnActivate(bool active) override;
    bool OnKey(KeyboardDevice*, int, bool) override { return true; }
    void RegisterHandlers(Rt2dPlayer* player) override;

    void PurchaseFood(Rt2dMessage*);
    void LeaveFoodWholesaler(Rt2dMessage*);
    void RecomputeTotal();

    // The cart line shown at the top.
    int FirstLine() const { return firstLine_; }
    // The stock id of the line picked, -1 before any.
    int SelectedStock() const { return selectedStock_; }
    int64_t Total() const { return total_; }
    PopupBox& RefusalBox() { return refusalBox_; }
    PopupBox& QuestionBox() { return questionBox_; }

private:
    void Back(Rt2dMessage*);
    void ScrollUp(Rt2dMessage*);
    void ScrollDown(Rt2dMessage*);
    template <int Pane>
    void SelectPane(Rt2dMessage*);
    void Remove(Rt2dMessage*);
    template <StandingOrderAction Action>
    void AskOrder(Rt2dMessage*);
    void Ignore(Rt2dMessage*) {}
    void DrawLines() const;
    void DrawShopMark() const;

    PopupBox refusalBox_;
    // FoodShopNumber as the page was opened.
    int shopNumber_ = 0;
    int firstLine_ = 0;
    int selectedStock_ = -1;
    int64_t total_ = 0;
    StandingOrderAction pendingAction_ = StandingOrderAction::None;
    PopupBox questionBox_;
};
