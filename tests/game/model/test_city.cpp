/*
 * Checks that cities read from an XML file come back as model objects with the right values, and
 * that a city can count and look up its shops. The file tests write a cities file into a temporary
 * tree that is also the current folder, then read it through the company, which keeps the result
 * as its current city, or through ReadCity, which hands the city to the caller. One test compares
 * the generated data with the scene names and counts it must match. The last test builds its city
 * in memory and needs no file.
 */
#include <filesystem>
#include <type_traits>
#include <utility>

#include "framework/scene/xml_node.h"
#include "game/fakes/shop_view.h"
#include "game/model/city_reader.h"
#include "game/model/game.h"
#include "tests/game/model/model_fixture.h"
#include "tests/support/file_fixture.h"
#include "tools/mkdata/city_table.h"
#include "tools/mkdata/scene_files.h"
#include "tools/mkdata/xml_files.h"

namespace model_test {
namespace {

using mkdata::Element;

// A const city hands out its sites, their shops and rivals const; a city
// as it is, writable ones.
template <class City>
using SiteOf = decltype(std::declval<City&>().GetSites()[0]);
// Settled while compiling: std::declval makes no object, so a getter that loses its const overload
// stops the build instead of failing a run.
static_assert(std::is_same_v<SiteOf<const CityDef>, const ShopSite*>);
static_assert(std::is_same_v<SiteOf<CityDef>, ShopSite*>);
static_assert(
    std::is_same_v<decltype(std::declval<const CityDef&>().FindShopByView(0)), const Shop*>);
static_assert(std::is_same_v<decltype(std::declval<const ShopSite&>().GetShop()), const Shop*>);
static_assert(
    std::is_same_v<decltype(std::declval<const ShopSite&>().GetRival()), const RivalShop*>);
static_assert(std::is_same_v<decltype(std::declval<ShopSite&>().GetRival()), RivalShop*>);

// The cities file is read relative to the current folder, as the game's
// data directory is.
class CityTest : public CompanyTest {
protected:
    // The base goes first because it sets up the game the tests use. The current folder belongs to
    // the whole process, so the old one is saved before the change and put back in TearDown;
    // otherwise later tests would resolve relative paths inside this tree.
    void SetUp() override {
        CompanyTest::SetUp();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(tree.root());
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        CompanyTest::TearDown();
    }

    // Two sites in city 1: the first with two rival elements and one without
    // a name, the second without a rival; then a nameless city of id 2.
    static void WriteCities() {
        auto* root = new XmlNode();
        root->SetName("cities");
        // City 0 stands before the one under test, so a reader that took the first element instead
        // of matching the id would be caught. It also serves as the valid current city in the
        // failure test.
        Element(root, "city", {{"name", "Other"}, {"id", "0"}});
        XmlNode* city = Element(root, "city",
                                {{"name", "Los Angeles"},
                                 {"id", "1"},
                                 {"type", "4"},
                                 {"dTemp", "-3"},
                                 {"costOfLiving", "1.25"},
                                 {"cashGoal", "9000000"},
                                 {"texX1", "1"},
                                 {"texY1", "2"},
                                 {"texX2", "3"},
                                 {"texY2", "4"},
                                 {"shoptype", "wld_shop_city0"},
                                 {"map", "tex_map"}});
        XmlNode* site = Element(city, "site",
                                {{"name", "pier"},
                                 {"locatorName", "site_02"},
                                 {"index", "7"},
                                 {"cost", "450000"},
                                 {"color", "3"},
                                 {"type", "1"},
                                 {"labelIndex", "5"},
                                 {"repGoal", "120"},
                                 {"size", "2"},
                                 {"billboards", "1"},
                                 {"hawkers", "0"},
                                 {"blimp", "1"},
                                 {"advertLocator", "ad_7"},
                                 {"bsadvertLocator", "bs_7"},
                                 {"fullName", "Santa Pier"}});
        // This rival must be replaced by the next one: id 3 and reputation 50 here, against the
        // expected id 0 and reputation 150.
        Element(site, "rival",
                {{"name", "First"}, {"id", "3"}, {"level", "1"}, {"reputation", "50"}});
        Element(site, "rival",
                {{"name", "Burger Baron"},
                 {"icon", "logo"},
                 {"id", "0"},
                 {"style", "1"},
                 {"level", "2"},
                 {"reputation", "150"},
                 {"district", "2"}});
        // Last in the file but without a name, so it must not displace the rival before it: the
        // rule is the last named rival, not the last element.
        Element(site, "rival", {{"id", "1"}});
        Element(city, "site", {{"name", "mall"}, {"cost", "99"}});
        // A site without a name is dropped, which is why three site elements give two sites.
        Element(city, "site", {{"cost", "1"}});
        // The name is present but empty, and the city still counts as nameless: loading id 2 has
        // to fail.
        Element(root, "city", {{"name", ""}, {"id", "2"}});
        // The path is relative, so this works only after SetUp has changed the folder. A failed
        // ASSERT leaves just this function, and the calling test goes on.
        ASSERT_TRUE(mkdata::SaveXml(kCitiesFile, root));
    }

    test::TempTree tree;

private:
    std::filesystem::path previous_;
};

TEST_F(CityTest, ReadsTheCitysSitesAndTheLastRivalOfEach) {
    WriteCities();
    GetGame().company->ChooseForNewGame(NewGameChoice::Difficulty, 1);
    ASSERT_TRUE(GetGame().company->LoadCity(1));
    const CityDef& city = *GetGame().company->GetCity();
    EXPECT_EQ(city.GetId(), 1);
    EXPECT_EQ(city.GetName(), u"Los Angeles");
    EXPECT_EQ(city.GetType(), 4);
    EXPECT_EQ(city.GetDTemp(), -3);
    EXPECT_FLOAT_EQ(city.GetCostOfLiving(), 1.25f);
    EXPECT_EQ(city.GetCashGoal(), 9000000);
    // 1 + 2 + 3 + 4 = 10, so one coordinate left at 0 changes the sum.
    EXPECT_EQ(city.GetTexX1() + city.GetTexY1() + city.GetTexX2() + city.GetTexY2(), 10);
    EXPECT_EQ(city.GetShoptype(), "wld_shop_city0");
    EXPECT_EQ(city.GetMap(), "tex_map");
    // Stops the test here on a wrong count, since the indexing below would run past the end.
    ASSERT_EQ(city.GetSites().size(), 2u);

    const ShopSite& pier = *city.GetSites()[0];
    EXPECT_EQ(pier.GetName(), "pier");
    EXPECT_EQ(pier.GetFullName(), u"Santa Pier");
    EXPECT_EQ(pier.GetLocatorName(), "site_02");
    EXPECT_EQ(pier.GetIndex(), 7);
    EXPECT_EQ(pier.GetCost(), 450000);
    EXPECT_EQ(pier.GetColor(), 3);
    EXPECT_EQ(pier.GetType(), 1);
    EXPECT_EQ(pier.GetLabelIndex(), 5);
    EXPECT_EQ(pier.GetRepGoal(), 120);
    EXPECT_EQ(pier.GetSize(), 2);
    EXPECT_EQ(pier.GetBillboards(), 1);
    EXPECT_EQ(pier.GetHawkers(), 0);
    EXPECT_EQ(pier.GetBlimp(), 1);
    EXPECT_EQ(pier.GetAdvertLocator(), "ad_7");
    EXPECT_EQ(pier.GetBsadvertLocator(), "bs_7");
    // With difficulty 1 chosen above, a site with a rival gives 1000; the mall, which has none,
    // gives 0.
    EXPECT_EQ(pier.GetRivalAdvertValue(), 1000);
    EXPECT_EQ(pier.GetShop(), nullptr);
    EXPECT_EQ(pier.GetCity(), &city);
    ASSERT_NE(pier.GetRival(), nullptr);
    EXPECT_EQ(pier.GetRival()->GetId(), 0);
    EXPECT_EQ(pier.GetRival()->GetName(), u"Burger Baron");
    EXPECT_EQ(pier.GetRival()->GetIcon(), "logo");
    EXPECT_EQ(pier.GetRival()->GetStyle(), 1);
    EXPECT_EQ(pier.GetRival()->GetLevel(), 2);
    EXPECT_FLOAT_EQ(pier.GetRival()->GetReputation(), 150.0f);
    EXPECT_EQ(pier.GetRival()->GetDistrict(), 2);

    const ShopSite& mall = *city.GetSites()[1];
    EXPECT_EQ(mall.GetCost(), 99);
    EXPECT_EQ(mall.GetRival(), nullptr);
    EXPECT_EQ(mall.GetRivalAdvertValue(), 0);
    // Attributes left out read as 0.
    EXPECT_EQ(mall.GetIndex() + mall.GetSize() + mall.GetBlimp(), 0);
}

// A failed load must answer false and keep the very same city object, so addresses are compared
// and not contents. With nothing loaded yet, the current city stays null.
TEST_F(CityTest, AMissingFileOrCityLeavesTheCurrentCity) {
    EXPECT_FALSE(GetGame().company->LoadCity(1));
    EXPECT_EQ(GetGame().company->GetCity(), nullptr);
    WriteCities();
    ASSERT_TRUE(GetGame().company->LoadCity(0));
    const CityDef* before = GetGame().company->GetCity();
    // Id 2 is in the file without a usable name, 3 is not in it, and -1 is out of range.
    for (int id : {2, 3, -1}) {
        EXPECT_FALSE(GetGame().company->LoadCity(id));
        EXPECT_EQ(GetGame().company->GetCity(), before);
    }
    // City 1 was readable a moment ago, so this shows that each load goes back to the file and
    // does not answer from an earlier read.
    std::filesystem::remove(kCitiesFile);
    EXPECT_FALSE(GetGame().company->LoadCity(1));
    EXPECT_EQ(GetGame().company->GetCity(), before);
}

TEST_F(CityTest, ACityReadAsideLeavesTheGameAlone) {
    WriteCities();
    const std::unique_ptr<CityDef> read = ReadCity(kCitiesFile, 1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetSites().size(), 2u);
    EXPECT_EQ(GetGame().company->GetCity(), nullptr);
}

TEST_F(CityTest, TheGeneratedCitiesMatchTheCityScene) {
    // Writes below the tree's root, which is also the current folder, so the relative kCitiesFile
    // used below finds the result.
    ASSERT_TRUE(Mkdata_WriteCities(tree.root()));
    for (int id = 0; id < kMkdataCities; ++id) {
        SCOPED_TRACE(id);
        const std::unique_ptr<CityDef> city = ReadCity(kCitiesFile, id);
        ASSERT_NE(city, nullptr);
        EXPECT_EQ(city->GetShoptype(), kMkdataShopType);
        ASSERT_EQ(city->GetSites().size(), 6u);
        for (size_t i = 0; i < city->GetSites().size(); ++i) {
            const ShopSite& site = *city->GetSites()[i];
            EXPECT_EQ(site.GetLocatorName(), Mkdata_SiteLocator(id, int(i)));
            EXPECT_EQ(site.GetIndex(), static_cast<int32_t>(i));
            EXPECT_GT(site.GetCost(), 0);
            ASSERT_NE(site.GetRival(), nullptr);
            // Four rival ids go round the six sites: 0, 1, 2, 3, 0, 1.
            EXPECT_EQ(site.GetRival()->GetId(), static_cast<int32_t>(i % 4));
        }
    }
}

// Sites 0 and 2 get shops and site 1 stays free, so two shops are counted; closing the first
// leaves one open. The lookup goes by the number each screen was made with, not by site index, and
// an unmatched 0 gives null.
TEST_F(CompanyTest, TheCityCountsShopsAndFindsThemByView) {
    CityDef city;
    FakeShopScreen first(1), second(3);
    for (int i = 0; i < 3; ++i) city.AddSite(MakeSite(i, 100));
    city.GetSites()[0]->PlaceShop(std::make_unique<Shop>());
    city.GetSites()[0]->GetShop()->SetView(&first);
    city.GetSites()[0]->GetShop()->SetClosed(true);
    city.GetSites()[2]->PlaceShop(std::make_unique<Shop>());
    city.GetSites()[2]->GetShop()->SetView(&second);
    EXPECT_EQ(city.CountPlayerShops(), 2);
    EXPECT_EQ(city.CountOpenPlayerShops(), 1);
    EXPECT_EQ(city.FindShopByView(3), city.GetSites()[2]->GetShop());
    EXPECT_EQ(city.FindShopByView(1), city.GetSites()[0]->GetShop());
    EXPECT_EQ(city.FindShopByView(0), nullptr);
    // The screens are declared after the city and so are destroyed before it. Deleting the sites
    // here removes the shops while their screens still exist.
    city.DeleteSites();
    EXPECT_TRUE(city.GetSites().empty());
}

}  // namespace
}  // namespace model_test
