#pragma once
// The districts of the generated Seattle (city 0): its world and locator
// clump from the generated city file, the generated district model files
// and map, the company's sites with a rival each, and a recording icon
// overlay as screen 5. The texts the districts show are this fixture's own.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/city/city_icons_screen.h"
#include "game/city/district.h"
#include "game/model/city_def.h"
#include "tests/support/shop/shop_fixture.h"
#include "tools/mkdata/city_layout.h"

class RWSfile;

namespace district_test {

// The six files Init loads, in its order.
extern const char* const kDistrictModelFiles[6];

// Where the generated city's store models and special buildings stand.
RwVec3 GoodStoreAt(int site);
RwVec3 BadStoreAt(int site);
RwVec3 SpecialAt(int k);
// The middle of the site's district: between its two stores, clear of both.
RwVec3 DistrictMiddle(int site);
// The world point at the middle of a district map pixel.
RwVec3 MapPixelMiddle(int column, int row);

class DistrictTest : public shop_test::ShopTest {
protected:
    void SetUp() override;
    void TearDown() override;

    CityDef& City();
    ShopSite& SiteAt(int i) { return *City().GetSites().at(size_t(i)); }
    // The site's shop at that level, with a view of that slot (-1: none)
    // among the screens.
    Shop& OwnShop(int site, int level, int viewSlot = -1);
    // Moves a data file aside and back.
    void HideFile(const std::string& relative);
    void ShowFile(const std::string& relative);
    // The districts, then the icon overlay over them (as a city load does).
    bool InitDistricts();
    // What the districts selected through the overlay: its open group and the
    // index of the highlighted icon in that group (-1 none), or (0, -1).
    std::pair<int, int> IconSelection() const;
    // No group open, no icon highlighted.
    void ClearIconSelection();
    // The pointer's ground point and a click there.
    bool ClickAt(const RwVec3& point);
    // Whether the clone draws the prototype's geometry (clones share it).
    static bool ClonedFrom(RpClump* clone, RpClump* prototype);
    static RwVec3 PositionOf(RpClump* clump);

    SKDistrict districts;
    RWSfile* cityFile = nullptr;
    RpWorld* world = nullptr;
    RpClump* locators = nullptr;
    CityIconsScreen* icons = nullptr;  // the screen manager's
    std::vector<std::unique_ptr<ShopScreen>> views;
};

}  // namespace district_test
