#pragma once
// The districts of the generated city 0 over a small scene of their own:
// an empty world, a locator clump with both store locators of every site
// and the three special places, the six model files (one quad per clump,
// its material named after the clump, so a placed clone tells its
// prototype) and an 8-bit district map in which site i paints columns
// 10i..10i+9 in colour 10 + i. The map covers x 0..600, z 0..100: one
// pixel is 10 units, so site i's district spans x 100i..100i+100.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/city/city_icons_screen.h"
#include "game/city/district.h"
#include "game/fakes/city_parts.h"
#include "game/model/city_def.h"
#include "tests/support/shop/shop_fixture.h"

namespace district_test {

// Each clump of a model file: its group name, its material's name and
// whether it carries a logo frame.
struct ModelClump {
    std::string name;
    std::string material;
    bool logoFrame;
};
struct ModelFile {
    std::string path;
    std::vector<ModelClump> clumps;
};
std::vector<ModelFile> DistrictModelFiles();

constexpr float kMapX = 0.0f, kMapZ = 0.0f, kMapWidth = 600.0f, kMapDepth = 100.0f;
constexpr int kMapColumns = 60, kMapRows = 10;
constexpr float kStoreZ = 50.0f;
// Where site i's own and rival stores stand.
inline RwVec3 GoodStoreAt(int site) { return {100.0f * float(site) + 30.0f, 0.0f, kStoreZ}; }
inline RwVec3 BadStoreAt(int site) { return {100.0f * float(site) + 70.0f, 0.0f, kStoreZ}; }
inline RwVec3 SpecialAt(int k) { return {100.0f * float(k) + 50.0f, 0.0f, 300.0f}; }
inline uint8_t SiteColour(int site) { return uint8_t(10 + site); }

class DistrictTest : public shop_test::ShopTest {
protected:
    void SetUp() override;
    void TearDown() override;

    CityDef& City();
    ShopSite& SiteAt(int i) { return *City().sites.at(size_t(i)); }
    // The site's shop at that level, with a view of that slot (-1: none)
    // among the screens.
    Shop& OwnShop(int site, int level, int viewSlot = -1);
    // Writes the model files, with one file's clump left out ("" keeps all).
    void WriteModels(const std::string& leaveOut = "");
    // An 8-bit map as described, or a 24-bit one.
    void WriteMap(bool eightBit);
    // The districts, then the icon overlay over them (as a city load does).
    bool InitDistricts();
    // What the districts selected through the overlay: its open group and the
    // index of the highlighted icon in that group (-1 none), or (0, -1).
    std::pair<int, int> IconSelection() const;
    // No group open, no icon highlighted.
    void ClearIconSelection();
    // The pointer's ground point and a click there.
    bool ClickAt(const RwVec3& point);
    // The material name of the clump's first drawable: its prototype.
    static std::string PrototypeOf(RpClump* clump);
    static RwVec3 PositionOf(RpClump* clump);
    std::vector<std::string> Log(const std::string& prefix) const;

    SKDistrict districts;
    RpWorld* world = nullptr;
    RpClump* locators = nullptr;
    CityIconsScreen* icons = nullptr;  // the screen manager's
    std::vector<std::unique_ptr<ShopScreen>> views;
};

}  // namespace district_test
