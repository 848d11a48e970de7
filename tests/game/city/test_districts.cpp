// The districts' hover code: the map, what a click picks, what the icons
// and the keys select, and what the selection tells (place, cost, text,
// help topic).

#include <string>
#include <utility>

#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "game/fakes/fake_log.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "platform/d3d9/recording/recording.h"
#include "tests/game/city/district_fixture.h"
#include "tests/support/city_def_test_seam.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/sk_district_test_seam.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace district_test {
namespace {

// Checks how points on the map, icon picks and key steps all end in one hover code, and what the
// districts then tell from that code. The code counts from one within each kind, so 0 means
// nothing is hovered: districts go in steps of 1, stores of 16, rivals of 256 and special places
// of 4096. The tests own shops and set reputations first, then call InitDistricts, and rebuild the
// store models where they need them. Most case tables run on one initialised fixture, so the hover
// state carries over from row to row unless the loop sets it again.
constexpr int kDistrictIcons = 0x4000, kStoreIcons = 0x4001, kRivalIcons = 0x4002,
              kSpecialIcons = 0x4003;

using Selection = std::pair<int, int>;
// The overlay's state once the districts selected that icon.
Selection Icon(int group, int index) { return {group, index}; }
// What IconSelection reads after ClearIconSelection when nothing has been selected since, so a row
// expecting it says that the districts left the overlay alone.
const Selection kNoIcon{0, -1};

// Cuts each UTF-16 unit down to a char, which keeps the text intact only while it is plain ASCII.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// TrueColour swaps in a picture with three bytes per pixel, and NoWidth gives the city a map width
// of 0. In all but the Good case Init must still succeed and the lookup must answer false.
enum class MapKind { Good, Missing, TrueColour, NoWidth };

// Pixels 1 to kMapSide - 1 count as on the map in both directions. Pixel 0 is already off it, as
// is kMapSide itself, which is why the rows probe the first and last pixel on each side of both
// limits.
TEST_F(DistrictTest, MapPixelsUnderPoints) {
    const int last = mkdata::city::kMapSide - 1;
    const struct {
        MapKind map;
        RwVec3 point;
        bool on;
        int column = 0, row = 0, value = 0;
    } cases[] = {
        {MapKind::Good, MapPixelMiddle(128, 128), true, 128, 128, mkdata::city::ColourByte(4)},
        {MapKind::Good, MapPixelMiddle(1, 1), true, 1, 1, 0},
        {MapKind::Good, MapPixelMiddle(last, last), true, last, last, 0},
        {MapKind::Good, MapPixelMiddle(0, 100), false},
        {MapKind::Good, MapPixelMiddle(100, 0), false},
        {MapKind::Good, MapPixelMiddle(last + 1, 100), false},
        {MapKind::Good, MapPixelMiddle(100, last + 1), false},
        {MapKind::Good, MapPixelMiddle(-100, 100), false},
        {MapKind::Missing, MapPixelMiddle(128, 128), false},
        {MapKind::TrueColour, MapPixelMiddle(128, 128), false},
        {MapKind::NoWidth, MapPixelMiddle(128, 128), false},
    };
    const std::string map = mkdata::city::MapFile(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.map)) + " at " + std::to_string(c.point.x) + ", " +
                     std::to_string(c.point.z));
        // Set in each round, so that the zero width of one case can't reach the next.
        CityDefTestSeam::WithMapWidth(City(),
                                      c.map == MapKind::NoWidth ? 0 : mkdata::city::kMapWidth);
        // The real file has to be out of the way before the substitute is written under the same
        // name.
        if (c.map != MapKind::Good) HideFile(map);
        if (c.map == MapKind::TrueColour) {
            // The buffer holds 4 * 4 pixels of 3 bytes, which makes 48.
            ASSERT_TRUE(Mkdata_WritePng(DataPath(map), Picture{4, 4, 3, std::vector<uint8_t>(48)}));
        }
        ASSERT_TRUE(InitDistricts());
        // The substitute goes before the real file comes back, since both use the same name. Init
        // has read the map by now, so the lookups below don't need the file.
        if (c.map == MapKind::TrueColour) RemoveData(map);
        if (c.map != MapKind::Good) ShowFile(map);
        // No case expects -1, so an output that was never written shows up, even where the
        // expected value is 0.
        int column = -1, row = -1, value = -1;
        EXPECT_EQ(districts.WorldToMapPixel(&c.point, &column, &row, &value), c.on);
        if (c.on) {
            EXPECT_EQ(column, c.column);
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(value, c.value);
            // The colour value is optional: a caller that wants only the pixel passes null.
            EXPECT_TRUE(districts.WorldToMapPixel(&c.point, &column, &row, nullptr));
        }
    }
}

// A click in turn at each point: what it answers, the code it leaves, the
// icon the overlay shows selected and what the tutorial heard.
TEST_F(DistrictTest, ClicksPickStoresBuildingsAndDistricts) {
    // Site 0 gets a shop in view slot 1, so its store code is (1 + 1) * 16. A free site s comes
    // after the four shop slots, at (s + 5) * 16: site 3 gives 8 * 16.
    OwnShop(0, 2, 1);
    ASSERT_TRUE(InitDistricts());
    districts.RebuildStoreModels();
    // The rows depend on their order, because the "same" and "again" rows need the code left by
    // the click before. A new district answers false and only a second click on it answers true,
    // while stores, rivals and special places answer true at once. A repeated rival neither
    // notifies the tutorial nor selects its icon again, but a repeated store does select its icon.
    const struct {
        const char* what;
        RwVec3 point;
        bool result;
        int code;
        Selection icon;
        std::vector<std::string> log;
        bool arrow;
    } clicks[] = {
        {"own shop in view slot 1", GoodStoreAt(0), true, 2 * 16, Icon(kStoreIcons, 2), {}, true},
        {"free site 3", GoodStoreAt(3), true, 8 * 16, Icon(kStoreIcons, 0), {}, true},
        {"the same store again", GoodStoreAt(3), true, 8 * 16, Icon(kStoreIcons, 0), {}, true},
        {"rival of site 1",
         BadStoreAt(1),
         true,
         2 * 256,
         Icon(kRivalIcons, 2),
         {"Tutorial Notify Competitor"},
         true},
        {"the same rival", BadStoreAt(1), true, 2 * 256, kNoIcon, {}, true},
        {"the clothing wholesaler", SpecialAt(1), true, 2 * 4096, Icon(kSpecialIcons, 2), {}, true},
        // The special place's icon first, then the district's.
        {"district 3, away from its stores",
         DistrictMiddle(2),
         false,
         3,
         Icon(kDistrictIcons, 3),
         {},
         false},
        {"district 3 again", MapPixelMiddle(176, 40), true, 3, kNoIcon, {}, false},
        {"district 5", DistrictMiddle(4), false, 5, Icon(kDistrictIcons, 5), {}, false},
        {"a street", MapPixelMiddle(128, 102), false, 0, kNoIcon, {}, false},
        {"district 1", DistrictMiddle(0), false, 1, Icon(kDistrictIcons, 1), {}, false},
        {"off the map", MapPixelMiddle(0, 40), false, 0, kNoIcon, {}, false},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.what);
        // Only the overlay is reset here. The hover code must survive, or a repeated click would
        // look like a new one.
        ClearIconSelection();
        FakeLog_Clear();
        EXPECT_EQ(ClickAt(click.point), click.result);
        EXPECT_EQ(uint16_t(districts.HoveredCode()), click.code);
        EXPECT_EQ(IconSelection(), click.icon);
        EXPECT_EQ(FakeLog_Lines(), click.log);
        // The arrow is shown by being in a world and hidden by being taken out of it, so its world
        // pointer tells whether it is up.
        EXPECT_EQ(RpClump_GetWorld(SKDistrictTestSeam::Arrow(districts)) != nullptr, click.arrow);
    }
}

// Two models lie under one click, the free store of site 0 (code 5 * 16) and its rival (code 256),
// and the rival must win.
TEST_F(DistrictTest, ALaterHitWinsOverAnEarlierOne) {
    ASSERT_TRUE(InitDistricts());
    districts.RebuildStoreModels();
    // The rival of site 0 moved onto the free store of site 0.
    RpClump* rival = districts.GetRivalStoreModel(0);
    // Only x is shifted, which relies on the two models of a site standing at the same z.
    const RwVec3 shift{GoodStoreAt(0).x - BadStoreAt(0).x, 0, 0};
    RwXform_Translate(rival->xform, &shift, RW_COMBINE_POST);
    EXPECT_TRUE(ClickAt(GoodStoreAt(0)));
    EXPECT_EQ(uint16_t(districts.HoveredCode()), 256);
}

// The icon index counts from 0 and the code from 1, so kind 2 with index 4 gives 5 * 16. That is
// free site 0, which has no icon of its own and highlights the store header, index 0. A district
// picked by its icon sends nothing back to the overlay.
TEST_F(DistrictTest, IconsSelectByKindAndIndex) {
    ASSERT_TRUE(InitDistricts());
    districts.RebuildStoreModels();
    const struct {
        int kind, index, code;
        Selection icon;
        std::vector<std::string> log;
        bool arrow;
    } cases[] = {
        {0, 2, 0x7, kNoIcon, {}, true},  // nothing changes
        {1, 2, 3, kNoIcon, {}, false},
        {2, 4, 5 * 16, Icon(kStoreIcons, 0), {}, true},
        {3, 0, 1 * 256, Icon(kRivalIcons, 1), {"Tutorial Notify Competitor"}, true},
        {4, 2, 3 * 4096, Icon(kSpecialIcons, 3), {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.index));
        districts.SelectFromIcon(4, 0);  // the arrow up at the food wholesaler
        // Changes the code but leaves the arrow standing, so each row starts from code 7 with the
        // arrow up. The row of kind 0 must find both untouched.
        SKDistrictTestSeam::HoverItem(districts, 0x7);
        ClearIconSelection();
        // The log is emptied after the setup, so that only the call under test can fill it.
        FakeLog_Clear();
        districts.SelectFromIcon(c.kind, c.index);
        EXPECT_EQ(uint16_t(districts.HoveredCode()), c.code);
        EXPECT_EQ(IconSelection(), c.icon);
        EXPECT_EQ(FakeLog_Lines(), c.log);
        EXPECT_EQ(RpClump_GetWorld(SKDistrictTestSeam::Arrow(districts)) != nullptr, c.arrow);
    }
}

// Rivals at reputation 0 are passed over, so a step on from site 0 lands on site 3, code 4 * 256.
// Stores cycle through the view slots that hold a shop and never reach the free sites: from 3 * 16
// the next is 1 * 16.
TEST_F(DistrictTest, CyclingSkipsWhatCannotBeSelectedAndWraps) {
    OwnShop(1, 1, 0);
    OwnShop(4, 1, 2);
    model_kit::ReachRivalReputation(*SiteAt(1).GetRival(), 0.0f);
    model_kit::ReachRivalReputation(*SiteAt(2).GetRival(), 0.0f);
    ASSERT_TRUE(InitDistricts());
    districts.RebuildStoreModels();
    // Serves as the count of districts too, as there is one for each site.
    const int sites = int(City().GetSites().size());
    const struct {
        int kind, step, from, to;
    } cases[] = {
        {3, +1, 0, 1 * 256},                                         // site 0's rival
        {3, +1, 1 * 256, 4 * 256},                                   // past the two at reputation 0
        {3, -1, 4 * 256, 1 * 256},   {3, -1, 1 * 256, sites * 256},  // round to the last site
        {2, +1, 0, 1 * 16},  // view slots 0 and 2 have shops
        {2, +1, 1 * 16, 3 * 16},     {2, +1, 3 * 16, 1 * 16},
        {2, -1, 1 * 16, 3 * 16},     {1, -1, 0, sites - 1},  // 0 - 1 wraps by adding the count once
        {1, +1, sites, 1},           {4, +1, 3 * 4096, 1 * 4096},
        {4, -1, 1 * 4096, 3 * 4096}, {0, +1, 1 * 256, 1 * 256},
    };
    // The code is set afresh in each round, so these rows don't depend on their order.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.step) + " from " +
                     std::to_string(c.from));
        SKDistrictTestSeam::HoverItem(districts, HoverCode(uint16_t(c.from)));
        districts.CycleSelection(c.kind, c.step);
        EXPECT_EQ(uint16_t(districts.HoveredCode()), c.to);
    }
    ClearIconSelection();
    SKDistrictTestSeam::HoverItem(districts, 0);
    // Unlike a pick from the icons, a step by key also selects the district's icon in the overlay.
    districts.CycleSelection(1, +1);
    EXPECT_EQ(IconSelection(), Icon(kDistrictIcons, 1));
}

// With no candidate in the whole round the search has to stop by itself and leave the code as it
// was.
TEST_F(DistrictTest, CyclingWithNothingToSelectEnds) {
    for (const auto& site : City().GetSites())
        model_kit::ReachRivalReputation(*site->GetRival(), 0.0f);
    ASSERT_TRUE(InitDistricts());
    SKDistrictTestSeam::HoverItem(districts, 3);
    districts.CycleSelection(3, +1);
    EXPECT_EQ(districts.HoveredCode(), 3);
    // No shop at all: only the store group opens, its header highlighted.
    ClearIconSelection();
    districts.CycleSelection(2, -1);
    EXPECT_EQ(districts.HoveredCode(), 3);
    EXPECT_EQ(IconSelection(), Icon(kStoreIcons, 0));
}

TEST_F(DistrictTest, ClearingTakesTheArrowAndTheIconAway) {
    ASSERT_TRUE(InitDistricts());
    districts.RebuildStoreModels();
    districts.SelectFromIcon(3, 2);
    // Without this the check for a hidden arrow below would pass even if the arrow had never come
    // up.
    ASSERT_NE(RpClump_GetWorld(SKDistrictTestSeam::Arrow(districts)), nullptr);
    // The overlay is emptied first, so the rival header expected at the end can only come from
    // ClearSelection.
    ClearIconSelection();
    districts.ClearSelection(0);
    EXPECT_EQ(districts.HoveredCode(), 0);
    EXPECT_EQ(RpClump_GetWorld(SKDistrictTestSeam::Arrow(districts)), nullptr);
    EXPECT_EQ(IconSelection(), Icon(kRivalIcons, 0));
}

// Only store codes lead to a site and a cost. Rivals, districts and special places have a position
// but cost 0, and an empty view slot has neither.
TEST_F(DistrictTest, TheHoveredSiteItsCostAndPlace) {
    OwnShop(0, 2, 1);
    ASSERT_TRUE(InitDistricts());
    const RwVec3 between = DistrictMiddle(2);
    const struct {
        const char* what;
        int code, storeSite;
        bool ownShop;
        int costSite;  // -1: 0
        bool placed;
        RwVec3 place;
    } cases[] = {
        {"own shop", 2 * 16, 0, true, 0, true, GoodStoreAt(0)},
        {"free site", 8 * 16, 3, false, 3, true, GoodStoreAt(3)},
        {"empty view slot", 4 * 16, -1, false, -1, false, {}},
        {"rival", 2 * 256, -1, false, -1, true, BadStoreAt(1)},
        {"district", 3, -1, false, -1, true, between},
        {"the Don", 3 * 4096, -1, false, -1, true, SpecialAt(2)},
        {"nothing", 0, -1, false, -1, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SKDistrictTestSeam::HoverItem(districts, HoverCode(uint16_t(c.code)));
        EXPECT_EQ(districts.GetHoveredStoreSite(), c.storeSite);
        EXPECT_EQ(districts.GetHoveredOwnShopSite(), c.ownShop ? &SiteAt(0) : nullptr);
        EXPECT_EQ(districts.GetHoveredSiteCost(),
                  c.costSite >= 0 ? SiteAt(c.costSite).GetCost() : 0);
        RwVec3 place{};
        ASSERT_EQ(districts.GetHoveredPosition(&place), c.placed);
        if (c.placed) {
            EXPECT_FLOAT_EQ(place.x, c.place.x);
            EXPECT_FLOAT_EQ(place.z, c.place.z);
        }
    }
}

// Reputation is shown as a share of 300: 150 gives 50.0% and 75 gives 25.0%. Takings of 12399 lose
// their last 99 and read $123.0. A rival at 0 reads "closed" in place of a percentage.
TEST_F(DistrictTest, HoverTextsByCodeAndTheCodesThatKeepTheText) {
    Shop& shop = OwnShop(0, 2, 1);
    model_kit::ReachReputation(shop, 150.0f);
    model_kit::TakeTodayUpTo(shop, 12399);  // whole units, rounded down
    model_kit::ReachRivalReputation(*SiteAt(1).GetRival(), 75.0f);
    model_kit::ReachRivalReputation(*SiteAt(2).GetRival(), 0.0f);
    ASSERT_TRUE(InitDistricts());
    const std::string rival1 = Narrow(SiteAt(1).GetRival()->GetName());
    const std::string rival2 = Narrow(SiteAt(2).GetRival()->GetName());
    const struct {
        int code;
        std::string text;
    } cases[] = {
        {2 * 16, "Shop 2 L2 50.0% $123.0"},
        {8 * 16, "For sale: " + Narrow(SiteAt(3).GetFullName())},
        {2 * 256, rival1 + " L" + std::to_string(SiteAt(1).GetRival()->GetLevel()) + " 25.0%"},
        {3 * 256, rival2 + " L" + std::to_string(SiteAt(2).GetRival()->GetLevel()) + " closed"},
        {1 * 4096, "Food wholesaler"},
        {2 * 4096, "Clothing wholesaler"},
        {3 * 4096, "kept"},  // the Don's comes from the icon overlay
        {3, "kept"},         // a district
        {4 * 16, "kept"},    // a view slot without a shop
        {15 * 256, "kept"},  // a site that does not exist
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        SKDistrictTestSeam::HoverItem(districts, HoverCode(uint16_t(c.code)));
        // A marker that shows whether BuildHoverText wrote anything. For codes without a text of
        // their own it leaves the old one standing instead of emptying it.
        districts.SetHoverText(u"kept");
        districts.BuildHoverText();
        EXPECT_EQ(Narrow(districts.HoverText()), c.text);
    }
}

// District n shares its topic and cost with site n - 1, so code 3 reads site 2, and store code 9 *
// 16 reads free site 4. Rivals and special places keep the storecost field but leave it empty.
TEST_F(DistrictTest, SiteHelpTopicsWithTheSiteCost) {
    OwnShop(0, 2, 1);
    ASSERT_TRUE(InitDistricts());
    // Costs are held in hundredths and shown in whole units, with the remainder dropped.
    const auto cost = [this](int site) {
        return " ;storecost; $" + std::to_string(SiteAt(site).GetCost() / 100);
    };
    const struct {
        int code;
        bool shown;
        std::string line;
    } cases[] = {
        {3, true, "Help ShowTopic " + SiteAt(2).GetName() + cost(2)},
        {2 * 16, true, "Help ShowTopic playerstore" + cost(0)},
        {9 * 16, true, "Help ShowTopic playerstore" + cost(4)},
        {4 * 16, false, ""},  // a view slot without a shop
        {2 * 256, true, "Help ShowTopic competitorreview ;storecost; "},
        {1 * 4096, true, "Help ShowTopic ws-food ;storecost; "},
        {3 * 4096, true, "Help ShowTopic ws-dons ;storecost; "},
        {0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        SKDistrictTestSeam::HoverItem(districts, HoverCode(uint16_t(c.code)));
        FakeLog_Clear();
        EXPECT_EQ(districts.ShowSiteHelp(), c.shown);
        // A refused topic must leave the log empty, not merely lack the expected line.
        EXPECT_EQ(FakeLog_Lines(),
                  c.shown ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

// A district owns its map, models and overlays: one destroyed without Unload
// gives back what Unload would (the leak checker finds the map and the
// clumps otherwise).
TEST_F(DistrictTest, ADistrictDestroyedWithoutUnloadGivesBackWhatItHolds) {
    {
        // One full round before counting, so that whatever a first Init creates and keeps for
        // later is already part of the base count.
        SKDistrict unloaded;
        ASSERT_TRUE(unloaded.Init(world, locators, 0));
        unloaded.Unload();
    }
    const uint32_t live = d3d9::Recording().liveObjects;
    {
        SKDistrict held;
        ASSERT_TRUE(held.Init(world, locators, 0));
        // Proves that Init really holds device objects, without which the equal count after the
        // scope would show nothing.
        EXPECT_GT(d3d9::Recording().liveObjects, live);
    }
    // The destructor has run at the end of the scope, with no call to Unload before it.
    EXPECT_EQ(d3d9::Recording().liveObjects, live);
}

}  // namespace
}  // namespace district_test
