#pragma once

// The clothing wholesaler's checkout (0x8017): the cart line by line,
// dropping lines, and the purchase that pays and fills the company's
// wardrobe. Leaving or buying empties the cart and goes back to the city.

#include <array>
#include <cstdint>

#include "framework/app/text_key.h"
#include "framework/scene/resource_owners.h"
#include "framework/ui/popup_box.h"
#include "game/screens/organiser/wholesale_page.h"

class ClothingCheckoutPage : public WholesalePage {
public:
    static constexpr int kLinesShown = 5;
    static constexpr TextKey kOneText{12288};
    static constexpr TextKey kManyText{12289};
    static constexpr TextKey kNoCashText{12290};

    int GetID() override;
    bool Cleanup() override;
    bool Render() override;
    bool OnActivate(bool active) override;
    bool OnKey(KeyboardDevice*, int, bool) override { return true; }
    void RegisterHandlers(Rt2dPlayer* player) override;

    void PurchaseClothing(Rt2dMessage*);
    void RecomputeTotal();

    // The cart line shown at the top.
    int FirstLine() const { return firstLine_; }
    // The accessory id of the line picked, -1 before any.
    int SelectedItem() const { return selectedItem_; }
    int64_t Total() const { return total_; }
    PopupBox& RefusalBox() { return refusalBox_; }

private:
    void Leave(Rt2dMessage*);
    void Back(Rt2dMessage*);
    void ScrollUp(Rt2dMessage*);
    void ScrollDown(Rt2dMessage*);
    template <int Pane>
    void SelectPane(Rt2dMessage*);
    void RemoveItem(Rt2dMessage*);
    void ReleaseAtlases();
    void DrawLines() const;

    int firstLine_ = 0;
    int selectedItem_ = -1;
    int64_t total_ = 0;
    // By type 1..4.
    std::array<TextureOwner, 4> atlases_;
    PopupBox refusalBox_;
};
