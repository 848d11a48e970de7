#pragma once

// The food wholesaler's entry page (0x8013): the player picks which owned
// shop to stock; rows of shops not owned are greyed and swallow the pointer.

#include <array>

#include "game/screens/organiser/wholesale_page.h"

class FoodEntryPage : public WholesalePage {
public:
    static constexpr int kShops = 4;

    int GetID() override;
    bool Render() override;
    bool OnActivate(bool active) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // Shop n (1..4), when the city has it: selected and served by the wholesaler.
    void EnterFoodShop(int n);
    // The row (0..3) under a window point, -1 for none.
    int RowAt(int x, int y) const;

    // Shops 2, 3 and 4, made at the first activation.
    std::array<ShopButton, kShops - 1> rows;

private:
    template <int N>
    void Enter(Rt2dMessage*) {
        EnterFoodShop(N);
    }
};
