#pragma once
// Situations of the food wholesaler's browse page that its buttons do not
// reach: an amount run down to nothing, a stock the strip does not list
// chosen, a stock given a turning model of its own.

#include "game/screens/organiser/food_browse_page.h"

class FoodBrowsePageTestSeam {
public:
    static void RunTheAmountDown(FoodBrowsePage& page) { page.amount_ = 0; }
    static void ChooseUnlisted(FoodBrowsePage& page, int stockId, int amount) {
        page.currentItem_ = stockId;
        page.amount_ = amount;
    }
    // The page owns the model from then on.
    static void GiveOwnModel(FoodBrowsePage& page, int stockId, RpClump* model) {
        page.previewModels_[stockId] = model;
    }
};
