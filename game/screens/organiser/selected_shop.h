#pragma once

// The organiser's selected shop to change: the menus share it read-only, so
// a page that changes it takes it from the company that owns it.

class Shop;

// Null without a selection, or when the company's city holds no such shop.
Shop* SelectedShopToChange();
