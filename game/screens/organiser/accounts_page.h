#pragma once

// The organiser's accounts page (0x8004): this month's takings, wages,
// stock purchases, loan instalments, costs and profit of one shop (tabs 0
// to 3, one per shop view) or of all shops (tab 4). It leads to the loans
// and advertising pages; opened from a shop's cash register, back leaves
// the organiser.

#include <cstdint>

#include "framework/scene/resource_owners.h"
#include "framework/ui/pda_page.h"

class Shop;

// One tab's month in hundredths.
struct AccountFigures {
    int32_t takings = 0;
    int32_t wages = 0;
    int32_t stock = 0;
    int32_t loans = 0;
    int32_t costs = 0;
    int32_t profit = 0;
};

class AccountsPage : public PdaPage {
public:
    static constexpr int kShopTabs = 4;
    static constexpr int kAllShopsTab = 4;

    AccountsPage();

    int GetID() override;
    // The animation and the tab highlight are read at the first activation
    // that finds no animation (a failed load answers false); every
    // activation takes the shops present again.
    bool OnActivate(bool active) override;
    bool Cleanup() override;
    bool Render() override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // The tab under a point relative to the page's origin, -1 for none.
    static int TabAt(int x, int y);
    // Shop tabs exist for the views with a shop at the last activation;
    // the all-shops tab always.
    bool TabExists(int tab) const;
    // False, out untouched, when the tab has no shop now.
    bool Figures(int tab, AccountFigures* out) const;
    // The tab clicked last, -1 before any.
    int SelectedTab() const { return selectedTab_; }
    const RwTex* Highlight() const { return highlight_.get(); }

private:
    void Advertising(Rt2dMessage*);
    void Loans(Rt2dMessage*);
    void Back(Rt2dMessage*);
    void Main(Rt2dMessage*);
    void Exit(Rt2dMessage*);

    void RenderFigures();
    void RenderHighlight(int tab);
    void RenderLabels();

    int hoveredTab_ = -1;
    int selectedTab_ = -1;
    bool shopPresent_[kShopTabs] = {};
    TextureOwner highlight_;
};
