#pragma once
// The one way the tests reach into a site's record, for the situations the
// sample data's sites cannot give. Each function is named after the
// situation it makes.

#include <cstdint>
#include <string>

#include "game/model/shop_site.h"

class ShopSiteTestSeam {
public:
    // A city file pricing the site at that many hundredths.
    static void PricedAt(ShopSite& site, int32_t cost) { site.cost = cost; }
    // A city file giving the site that type (its customers' kind).
    static void OfType(ShopSite& site, int32_t type) { site.type = type; }
    // A city file naming that locator for a taken-over site's billboard.
    static void WithTakenOverLocator(ShopSite& site, const std::string& locator) {
        site.bsadvertLocator = locator;
    }
};
