#pragma once

// The clothing wholesaler's entry page (0x8016): one button into the shop.

#include "game/screens/organiser/wholesale_page.h"

class ClothingEntryPage : public WholesalePage {
public:
    int GetID() override;
    bool OnActivate(bool active) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    void EnterClothingShop(Rt2dMessage*);
};
