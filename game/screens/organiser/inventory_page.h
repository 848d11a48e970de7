#pragma once

// The organiser's inventory page (0x8009): how much of each stock item of
// one group (0 prepackaged .. 4 condiments) the selected shop holds, at
// most 18 items in two columns. It changes nothing; with no shop selected
// it lists nothing.

#include <cstdint>
#include <vector>

#include "framework/ui/pda_page.h"

class InventoryPage : public PdaPage {
public:
    static constexpr int kMostShown = 18;

    InventoryPage();

    int GetID() override;
    // The page layer's activation runs as an activation either way; the
    // animation is loaded at the first activation (failing it answers
    // false), and the list starts again on group 0 on entry and on leaving.
    bool OnActivate(bool active) override;
    bool Render() override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // The group's stock ids at or below the selected shop's level, ascending.
    void ShowStockGroup(int group);
    const std::vector<int32_t>& StockIds() const { return stockIds_; }

private:
    void Prepackaged(Rt2dMessage*) { ShowStockGroup(0); }
    void Processed(Rt2dMessage*) { ShowStockGroup(1); }
    void InHouse(Rt2dMessage*) { ShowStockGroup(2); }
    void Speciality(Rt2dMessage*) { ShowStockGroup(3); }
    void Condiments(Rt2dMessage*) { ShowStockGroup(4); }
    void Ignore(Rt2dMessage*) {}
    void Back(Rt2dMessage*);
    void Main(Rt2dMessage*);
    void Exit(Rt2dMessage*);

    std::vector<int32_t> stockIds_;
};
