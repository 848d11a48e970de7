#pragma once

// The organiser's products page (0x8008): the selected shop's products of
// one food group that it can make now, with base price, mark-up, sale
// price and portions, six rows at a time; the player raises, lowers or
// resets the sale prices, and the highlighted product turns in a preview
// beside its description. It leads to the inventory page and to the food
// wholesaler. With no shop selected it lists, draws and changes nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/pda_page.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/scroll_slider.h"
#include "game/screens/organiser/turning_preview.h"

class Shop;

// The sale price over the base price as a whole percentage above it: 0 for
// a base price of 0, the nearest end of the range past it.
int32_t ProductMarkUp(int32_t basePrice, int32_t salePrice);

class ProductsPage : public PdaPage {
public:
    static constexpr int kRows = 6;
    static constexpr int kAllRows = -1;

    ProductsPage();
    ~ProductsPage() override;

    int GetID() override;
    // The preview's target and the page font; false when the page cannot start.
    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    // Leaving beeps; the animation is loaded at the first activation
    // (failing it answers false); every entry starts on group 0.
    bool OnActivate(bool active) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // The group's products the selected shop can make now, by id, the first
    // highlighted.
    void ShowGroup(int group);
    // A row's product (kAllRows: every listed one) by one price step: up
    // while its mark-up is below the most, down while its price is above a
    // step (game/model/stored_bounds.h).
    void RaisePrice(int row);
    void LowerPrice(int row);
    void ResetPrices();
    void ScrollUp();
    void ScrollDown();
    // The highlighted product's id, -1 for none.
    int32_t HighlightedProduct() const;
    // The row (0..5) under a point relative to the page's origin, -1 for none.
    static int RowAt(int x, int y);

    // The group's products listed, by id.
    const std::vector<int32_t>& Products() const { return products_; }
    // The listed product shown in the top row.
    size_t FirstVisible() const { return firstVisible_; }
    // None before the first showing.
    ScrollSlider* Slider() { return slider_.get(); }
    PopupBox& Box() { return box_; }
    // The highlighted product's description.
    const std::u16string& Description() const { return description_; }
    TurningPreview& Preview() { return preview_; }

private:
    void Prepackaged(Rt2dMessage*) { ShowGroup(0); }
    void Processed(Rt2dMessage*) { ShowGroup(1); }
    void InHouse(Rt2dMessage*) { ShowGroup(2); }
    void Speciality(Rt2dMessage*) { ShowGroup(3); }
    template <int Row>
    void Raise(Rt2dMessage*) {
        RaisePrice(Row);
    }
    template <int Row>
    void Lower(Rt2dMessage*) {
        LowerPrice(Row);
    }
    void Reset(Rt2dMessage*) { ResetPrices(); }
    void StockUp(Rt2dMessage*) { ScrollUp(); }
    void StockDown(Rt2dMessage*) { ScrollDown(); }
    void Inventory(Rt2dMessage*);
    void Back(Rt2dMessage*);
    void Main(Rt2dMessage*);
    void Exit(Rt2dMessage*);
    void Wholesaler(Rt2dMessage*);

    template <class Change>
    void ChangePrices(int row, Change change);
    void Highlight(size_t index);
    void BuildSlider();
    void FollowThumb();
    void RenderRows(const Shop& shop);
    void RenderHighlighted();
    RpWorld* PageWorld() const;

    std::vector<int32_t> products_;
    size_t firstVisible_ = 0;
    // products_.size() when none.
    size_t highlighted_ = 0;
    std::unique_ptr<ScrollSlider> slider_;
    PopupBox box_;
    std::u16string description_;
    int pageFont_ = -1;
    TurningPreview preview_;
};
