#pragma once

// The two pages that ask which owned shop the products or the facilities
// page is about (0x8007 and 0x800a): four shop rows, those of shops not
// owned greyed and closed to the pointer; a pick becomes the organiser's
// selected shop and the page turns to its destination. One class; the
// table of what differs is ShopSelectionKind.

#include <array>

#include "framework/app/text_key.h"
#include "framework/ui/pda_page.h"
#include "framework/ui/popup_box.h"

struct ShopSelectionKind {
    int pageId;
    const char* animation;
    int destination;
    // Shown when the picked shop is not owned.
    TextKey refusalText;
    // "shop1" tells the tutorial and beeps before the pick.
    bool shop1Reported;
    bool beepOnLeave;
    // The keyboard focus survives leaving and coming back.
    bool focusKept;
    // The tutorial's arrow is drawn again over the rows.
    bool markerOverRows;
    const char* const* rollOverLabels;
    int rollOverCount;
};

extern const ShopSelectionKind kProductsShopSelection;
extern const ShopSelectionKind kFacilitiesShopSelection;

class ShopSelectionPage : public PdaPage {
public:
    static constexpr int kShopCount = 4;
    // The refusals of a shop not owned.
    static constexpr TextKey kProductsRefusalText{2816};
    static constexpr TextKey kFacilitiesRefusalText{2304};

    explicit ShopSelectionPage(const ShopSelectionKind& kind);

    int GetID() override;
    // The animation is loaded at the first activation (failing it answers
    // false); every activation marks the shops not owned again.
    bool OnActivate(bool active) override;
    bool Render() override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // The shop row (0..3) under a point relative to the page's origin, -1
    // for none; bounds are strict.
    static int RowAt(int x, int y);
    // Beeps; the owned shop of that view becomes the selected shop and the
    // page turns, or the refusal box opens and nothing else changes.
    void SelectShop(int viewId);

    // Shops 2 to 4; shop 1 is never greyed.
    const std::array<ShopButton, kShopCount - 1>& Rows() const { return rows_; }
    PopupBox& RefusalBox() { return refusalBox_; }

private:
    void Shop1(Rt2dMessage*);
    void Shop2(Rt2dMessage*) { SelectShop(kShopViewBit + 1); }
    void Shop3(Rt2dMessage*) { SelectShop(kShopViewBit + 2); }
    void Shop4(Rt2dMessage*) { SelectShop(kShopViewBit + 3); }
    void Back(Rt2dMessage*);
    void Main(Rt2dMessage*);
    void Exit(Rt2dMessage*);

    const ShopSelectionKind& kind_;
    std::array<ShopButton, kShopCount - 1> rows_;
    PopupBox refusalBox_;
};
