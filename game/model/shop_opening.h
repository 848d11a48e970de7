#pragma once

// A shop opened on a free site: bought, taken over from a rival or made
// ready by a game's setup, as one event.

#include "game/model/shop.h"

#include <cstdint>

class RivalShop;
class ShopSite;

// What a shop opens with: a bought site's level and reputation, or those a
// game's setup or a taken-over rival hands it.
struct ShopOpening {
    int32_t level = 1;
    float reputation = kNewShopReputation;
    bool takenFromRival = false;
};

// A rival's store bought out: its level, and half its lead over a new
// shop's reputation.
ShopOpening TakingOver(const RivalShop& rival);

// The company's shop on the site, made its current shop, with its view
// (screen 0x2000 + viewIndex) loading as OpenShopView loads it. False when
// the view cannot be made or its scene not loaded: the shop stays for the
// caller to take down with DeleteSiteShop.
bool OpenSiteShop(ShopSite& site, const ShopOpening& opening, int32_t viewIndex);
