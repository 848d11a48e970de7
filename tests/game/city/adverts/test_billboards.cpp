// The billboard dialog: the landmark button's threshold, the three
// campaigns bought through the real confirmation box, the refusals, the
// billboards standing in the city while their days run and where a
// taken-over site shows its billboard.

#include <utility>

#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "tests/game/city/adverts/adverts_fixture.h"
#include "tests/support/city_def_test_seam.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop_site_test_seam.h"
#include "tests/support/sk_district_test_seam.h"

namespace adverts_test {
namespace {

// The hover code of site i's store model as a free site shows it.
HoverCode Hovering(int site) { return HoverCode((site + 5) << 4); }

class BillboardTest : public AdvertsTest {
protected:
    // The dialog opened over site `site` and campaign `button` chosen.
    void Choose(int site, int button) {
        SKDistrictTestSeam::HoverItem(city->Districts(), Hovering(site));
        Billboards().OpenDialog();
        Billboards().OnChoice(button);
    }
    TextButton& Button(int number) { return *Billboards().Button(number); }
};

TEST_F(BillboardTest, TheLandmarkButtonShowsFromTheUpdateAfterASecondShopOpens) {
    OpenShops(1);
    Billboards().OpenDialog();
    city->Update(0.0f);
    EXPECT_FALSE(Button(4).visible || Button(4).enabled);
    OpenShops(2);
    EXPECT_FALSE(Button(4).visible);
    city->Update(0.0f);
    EXPECT_TRUE(Button(4).visible && Button(4).enabled);
    // The captions are centred on the dialog, button 1 the widest by 40.
    for (int b = 1; b <= CityBillboards::kButtons; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(Button(b).x, 250 - Button(b).width / 2);
        EXPECT_GT(Button(b).captionWidth, 0.0f);
    }
    EXPECT_EQ(Button(1).width - int(Button(1).captionWidth), 60);
}

// Each campaign bills exactly once, with the pop-up and the bleep, and
// closes the dialog; the cash may go below zero.
TEST_F(BillboardTest, ATickedCampaignBillsTheSiteOnceAndClosesTheDialog) {
    OpenShops(1);
    struct Case {
        int button;
        int32_t days;
        int32_t cost;
        int32_t cash;
    };
    const Case cases[] = {{1, 3, 50000, 90000}, {2, 7, 100000, 100000}, {3, 14, 175000, 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const int site = c.button;
        model_kit::ReachCash(Firm(), c.cash);
        sounds.played.clear();
        Choose(site, c.button);
        EXPECT_TRUE(Billboards().ConfirmBox().active);
        EXPECT_EQ(Billboards().ConfirmBox().buttonSet, 2);
        EXPECT_FALSE(Billboards().Dialog()->visible);
        // What is hovered when the box is ticked does not matter.
        SKDistrictTestSeam::HoverItem(city->Districts(), Hovering(0));
        FakeLog_Clear();
        Billboards().ConfirmBox().OnTick(0);
        city->Update(0.0f);
        city->Update(0.0f);
        EXPECT_EQ(Firm().GetCash(), c.cash - c.cost);
        EXPECT_EQ(Site(site).GetBillboardDays(), c.days);
        EXPECT_EQ(Site(0).GetBillboardDays(), 0);
        EXPECT_EQ(CountLogged("TimeMenu AddMoneyPopup " + std::to_string(-c.cost) + " nowhere"), 1);
        EXPECT_EQ(Played(kBleep), 1);
        EXPECT_FALSE(Billboards().DialogOpen());
        EXPECT_FALSE(Billboards().Dialog()->visible);
        EXPECT_EQ(Billboards().Choice(), 0);
        EXPECT_TRUE(Logged("Tutorial AdvertDialog 0"));
    }
}

TEST_F(BillboardTest, ARunningCampaignOrACrossBuysNothing) {
    OpenShops(1);
    model_kit::ReachCash(Firm(), 1000);
    Site(2).StartBillboardCampaign(2);
    Choose(2, 1);
    EXPECT_TRUE(Billboards().InfoBox().active);
    EXPECT_EQ(Billboards().InfoBox().buttonSet, 1);
    EXPECT_FALSE(Billboards().ConfirmBox().active);
    EXPECT_FALSE(Billboards().DialogOpen());
    Billboards().InfoBox().OnTick(0);

    TextButton* first = &Button(1);
    Choose(3, 2);
    Billboards().ConfirmBox().OnCross(0);
    city->Update(0.0f);
    EXPECT_TRUE(Billboards().DialogOpen());
    EXPECT_TRUE(Billboards().Dialog()->visible);
    EXPECT_FALSE(Billboards().ConfirmPending());
    EXPECT_EQ(&Button(1), first);
    EXPECT_EQ(Site(3).GetBillboardDays(), 0);
    EXPECT_EQ(Site(2).GetBillboardDays(), 2);
    EXPECT_EQ(Firm().GetCash(), 1000);
    EXPECT_EQ(Played(kBleep), 0);
}

// Button 4 hands over to the landmark's dialog; the close button closes.
TEST_F(BillboardTest, TheLastTwoButtonsCloseTheDialog) {
    OpenShops(2);
    for (const int b : {4, CityBillboards::kCloseButton}) {
        SCOPED_TRACE(b);
        Billboards().OpenDialog();
        city->Update(0.0f);
        // Pressed where the button is, as the player does.
        const TextButton& button = Button(b);
        mouse->SetX(Billboards().Dialog()->x + button.x + button.width / 2);
        mouse->SetY(Billboards().Dialog()->y + button.y + button.height / 2);
        EXPECT_TRUE(city->OnMouse(mouse, 0, 0, 0, 1, 0));
        EXPECT_FALSE(Billboards().DialogOpen());
        EXPECT_EQ(Landmark().DialogOpen(), b == 4);
        Landmark().CloseDialog();
    }
}

// From the next draw after the purchase until the third day end.
TEST_F(BillboardTest, ABillboardStandsAtItsSiteWhileItsDaysRun) {
    OpenShops(1);
    Choose(1, 1);
    Billboards().ConfirmBox().OnTick(0);
    city->Update(0.0f);
    RpClump* billboard = Billboards().Billboard(1);
    ASSERT_NE(billboard, nullptr);
    EXPECT_EQ(RpClump_GetWorld(billboard), nullptr);
    Billboards().Draw(city->Camera());
    EXPECT_EQ(RpClump_GetWorld(billboard), city->World());
    test::ExpectNear(PositionOf(billboard), Locator("advert_2"), 1e-4f);
    for (int day = 1; day <= 3; ++day) {
        SCOPED_TRACE(day);
        EndDay();
        app->screens->SetMode(GameMode::City);
        Billboards().Draw(city->Camera());
        EXPECT_EQ(Site(1).GetBillboardDays(), 3 - day);
        EXPECT_EQ(RpClump_GetWorld(billboard) != nullptr, day < 3);
    }
    // Other sites never showed theirs.
    for (int i : {0, 2, 3, 4, 5})
        EXPECT_EQ(RpClump_GetWorld(Billboards().Billboard(size_t(i))), nullptr);
}

// A taken-over site shows its billboard at "bsadvertLocator", or at its
// "advertLocator" without one.
TEST_F(BillboardTest, ATakenOverSiteMovesItsBillboard) {
    Billboards().PlaceTakenOverBillboard(2);
    test::ExpectNear(PositionOf(Billboards().Billboard(2)), Locator("bsadvert_3"), 1e-4f);
    test::ExpectNear(PositionOf(Billboards().Billboard(3)), Locator("advert_4"), 1e-4f);
    ShopSiteTestSeam::WithTakenOverLocator(Site(4), "nowhere");
    city->Unload();
    ASSERT_TRUE(city->Load(0));
    Billboards().PlaceTakenOverBillboard(4);
    test::ExpectNear(PositionOf(Billboards().Billboard(4)), Locator("advert_5"), 1e-4f);
    Billboards().PlaceTakenOverBillboard(6);  // no such site: nothing
    Billboards().PlaceTakenOverBillboard(-1);
}

// A city of fewer sites gets billboards for those it has.
TEST_F(BillboardTest, OnlyTheSitesTheCityHasGetABillboard) {
    std::vector<std::unique_ptr<ShopSite>> kept = CityDefTestSeam::WithFirstSitesOnly(City(), 4);
    CityBillboards billboards(nullptr, nullptr);
    EXPECT_TRUE(billboards.Init(city->File()));
    for (size_t i = 0; i < CityBillboards::kSites; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(billboards.Billboard(i) != nullptr, i < 4);
        EXPECT_EQ(billboards.HasTakeoverPlacement(i), i < 4);
    }
    CityDefTestSeam::PutBackSites(City(), kept);
    // Without the city file nothing is placed and Init says so.
    CityBillboards none(nullptr, nullptr);
    EXPECT_FALSE(none.Init(nullptr));
    EXPECT_EQ(none.Billboard(0), nullptr);
}

}  // namespace
}  // namespace adverts_test
