#pragma once

// The clothing wholesaler's checkout (0x8017): the cart line by line,
// dropping lines, and the purchase that pays and fills the company's
// wardrobe. Leaving or buying empties the cart and goes back to the city.

#include <array>
#include <cstdint>

#include "framework/ui/popup_box.h"
#include "game/screens/organiser/wholesale_page.h"

struct RwTex;

class ClothingCheckoutPage : public WholesalePage {
public:
    static constexpr int kLinesShown = 5;
    static constexpr int kOneText = 12288;
    static constexpr int kManyText = 12289;
    static constexpr int kNoCashText = 12290;

    ~ClothingCheckoutPage() override;

    int GetID() override;
    bool Cleanup() override;
    bool Render() override;
    bool OnActivate(bool active) override;
    bool OnKey(KeyboardDevice*, int, bool) override { return true; }
    void RegisterHandlers(Rt2dPlayer* player) override;

    void PurchaseClothing(Rt2dMessage*);
    void RecomputeTotal();

    int firstLine = 0;
    int selectedItem = -1;
    int64_t total = 0;
    // By type 1..4.
    std::array<RwTex*, 4> atlases = {};
    PopupBox refusalBox;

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
};
