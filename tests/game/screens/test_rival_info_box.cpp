// The help screen's box for a competitor's site: the buy-out offer for a
// weak competitor, its price, and the purchase or the refusal.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/image/texture.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_table.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_panel.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_help_screen.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_services.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/shop_site.h"
#include "game/screens/rival_info_box.h"
#include "tests/game/screens/screen_fixture.h"
#include "tests/support/allocation_sweep.h"
#include "tests/support/company_test_seam.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/test_memory.h"

namespace {

// Sets up a player's company in a city of four sites, puts a competitor on one of them and drives
// the box through its life: Build, OfferBuyOut, BuyOut or Close. A press on the buy button and a
// direct call of OfferBuyOut lead to the same question and price. The results are read from three
// places: the box itself, the company's cash, and the fake help screen and log, which are shared
// between tests and so have to be reset. A box is built once, and tests that need another replace
// it.
class RivalInfoBoxTest : public screens_test::ScreenTest {
protected:
    void SetUp() override {
        // Comes first because the lines below use the data directory, the window and the
        // application that the base fixture provides.
        ScreenTest::SetUp();
        // The sample chain's own icon.
        std::filesystem::copy_file(DataPath("Misc/Textures/tx8_icon_competitor1.png"),
                                   DataPath("Misc/Textures/tx8_icon_baron.png"));
        app->input = new InputManager(&window);
        FakeGame_InstallGameServices();
        GetGame().company.reset(new Company(u"Player", false));
        auto city = std::make_unique<CityDef>();
        // Sites 0 to 3 are named Pier 0 to Pier 3, so a text can be checked for the site it speaks
        // of.
        for (int32_t i = 0; i < 4; ++i)
            city->AddSite(std::make_unique<ShopSite>(
                i, "site", u"Pier " + std::u16string(1, u'0' + char16_t(i)), "site_01", 100000, 0,
                0, 0, 0, 1, 0, 0, 0, "", ""));
        GetGame().company->SetCity(std::move(city));
    }
    void TearDown() override {
        // The box goes first, while the company, the services and the application it was built on
        // still exist.
        box.reset();
        FakeHelpScreen& help = FakeHelpScreen::Get();
        // The fake help screen is one object for the whole program. A popup or flag left here
        // would show up in the next test.
        help.popup.Reset();
        help.waitingForPopup = help.purchaseConfirmed = false;
        DestroyCompany();
        SetGameServices(nullptr);
        ScreenTest::TearDown();
    }
    // The index is not checked and must be 0 to 3.
    ShopSite& Site(int i) { return *GetGame().company->GetCity()->GetSites()[size_t(i)]; }
    RivalShop& GiveRival(int site, int32_t id, int32_t level, float reputation) {
        Site(site).PlaceRival(
            std::make_unique<RivalShop>(id, u"Burger Baron", "baron", level, reputation, 0, 0));
        // Sets the reputation once more after the competitor is placed, so that the thresholds and
        // prices below rest on the exact figure given.
        model_kit::ReachRivalReputation(*Site(site).GetRival(),
                                        reputation);  // whatever the difficulty did
        return *Site(site).GetRival();
    }
    void SetCash(int32_t cash) {
        // Pays in the difference, which may be negative: from 4899999 to 4900000 it pays 1.
        CompanyTestSeam::Pay(*GetGame().company, cash - GetGame().company->GetCash());
    }
    static std::string TextureOf(const Widget* widget) {
        // A missing widget or picture gives an empty name, so the comparison fails with a message
        // and no null pointer is followed.
        return widget && widget->background ? widget->background->name : "";
    }

    // Made with the fixture, before SetUp runs; the company is first needed by Build.
    std::unique_ptr<RivalInfoBox> box = std::make_unique<RivalInfoBox>();
};

TEST_F(RivalInfoBoxTest, ASiteWithoutARivalBuildsNothing) {
    // Site 0 exists but has no competitor. Sites 9 and -1 below lie outside the four, and all
    // three get the same plain refusal.
    EXPECT_FALSE(box->Build(0));
    EXPECT_TRUE(box->Closed());
    EXPECT_EQ(box->TextPanel(), nullptr);
    EXPECT_FALSE(box->Build(9));
    EXPECT_FALSE(box->Build(-1));
}

TEST_F(RivalInfoBoxTest, OnlyAWeakRivalOnASiteWithoutTheShopOffersTheBuyOut) {
    // The limit lies at 60, which itself is no longer weak. The third case is weak enough but the
    // player's own shop stands on the site, and that alone withholds the offer.
    const struct {
        float reputation;
        bool playerShop;
        bool offer;
    } cases[] = {{59.9f, false, true}, {60.0f, false, false}, {10.0f, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reputation);
        GiveRival(1, 0, 1, c.reputation);
        if (c.playerShop) Site(1).PlaceShop(std::make_unique<Shop>());
        box = std::make_unique<RivalInfoBox>();
        ASSERT_TRUE(box->Build(1));
        EXPECT_FALSE(box->Closed());
        EXPECT_EQ(box->BuyButton() != nullptr, c.offer);
        const std::vector<Widget*>& children = box->TextPanel()->children;
        // The close button is the first child and the buy button, when there is one, the last.
        ASSERT_EQ(children.size(), c.offer ? 5u : 4u);
        EXPECT_EQ(children[0], box->CloseButton());
        if (c.offer) {
            EXPECT_EQ(children.back(), box->BuyButton());
        }
        EXPECT_EQ(TextureOf(box->Bar()), "Misc/Textures/tx8_bar_repuation");
        EXPECT_EQ(TextureOf(box->CompetitorIcon()), "Misc/Textures/tx8_icon_baron");
        // The fill is 0.45 pixels wide per point, cut to whole pixels: 59.9 gives 26.
        EXPECT_EQ(box->BarFill()->width, int32_t(c.reputation * 0.45f));
        // The colour goes from red towards green as the reputation grows. For 59.9 the shift is
        // 50, so red is 205 and green 50.
        const auto d = uint8_t(int32_t(c.reputation * 0.85f));
        EXPECT_EQ(box->BarFill()->secondColour.red, 255 - d);
        EXPECT_EQ(box->BarFill()->secondColour.green, d);
        // Removes the shop so that a case does not pass it on to the next.
        Site(1).DeleteShop();
    }
    // The text: who holds which site.
    EXPECT_NE(box->Text().find(u"Burger Baron"), std::u16string::npos);
    EXPECT_NE(box->Text().find(u"Pier 1"), std::u16string::npos);
    // Centred in the 1024 x 768 window beside its 200-wide portrait.
    EXPECT_EQ(box->Left(), (1024 - 256 - 200) >> 1);
    // The box is 456 wide, which puts its left edge at 284 and the text panel at 484.
    EXPECT_EQ(box->TextPanel()->x, box->Left() + 200);
}

// Each panel, picture and button of the box refused in turn: Build answers
// false and the box shows nothing.
TEST_F(RivalInfoBoxTest, ABoxThatCannotBeBuiltIsNotShown) {
    GiveRival(1, 0, 1, 30.0f);  // weak: the buy button too
    // Makes allocations that report failure by null take part in the sweep.
    test::TestMemory::PlanNothrowNew(true);
    const test::SweepResult result = test::SweepAllocations([&] {
        // Every run starts with a new box, so nothing half built is carried over from a refused
        // one.
        box = std::make_unique<RivalInfoBox>();
        const bool built = box->Build(1);
        // What the box says of itself must agree with Build's answer, whichever allocation was
        // refused.
        EXPECT_EQ(box->Built(), built);
        return built;
    });
    test::TestMemory::PlanNothrowNew(false);
    EXPECT_GE(result.refusedRuns, 7);  // two panels, three pictures, two buttons
}

TEST_F(RivalInfoBoxTest, PressingBuyOutlistsThePriceAndTheCompetitorsOwnIcon) {
    // Texture names keep 31 characters: the four chains' icons share a prefix.
    const struct {
        // After the press, ids 1 and 3 show a competitor icon, and 4 and -1 fall back to the one
        // named after the competitor. The shared name is cut just before its number, so 1 and 3
        // cannot be told apart here.
        int32_t id;
        const char* icon;
    } cases[] = {{1, "Misc/Textures/tx8_icon_competit"},
                 {3, "Misc/Textures/tx8_icon_competit"},
                 {4, "Misc/Textures/tx8_icon_baron"},
                 {-1, "Misc/Textures/tx8_icon_baron"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        GiveRival(2, c.id, 2, 45.7f);
        box = std::make_unique<RivalInfoBox>();
        ASSERT_TRUE(box->Build(2));
        ASSERT_NE(box->BuyButton(), nullptr);
        // A real press: the button's handler deletes the button itself.
        TextButton* buy = box->BuyButton();
        // A point 5 pixels inside the button, whose place is relative to its panel. It is worked
        // out now because the button is gone after the press.
        const int32_t px = box->TextPanel()->x + buy->x + 5, py = box->TextPanel()->y + buy->y + 5;
        app->input->GetMouse()->SetX(px);
        app->input->GetMouse()->SetY(py);
        EXPECT_TRUE(box->HandleMouse(app->input->GetMouse(), 1, 0, 0, 0, 0));
        EXPECT_TRUE(box->HandleMouse(app->input->GetMouse(), 0, 0, 0, 1, 0));
        EXPECT_TRUE(box->CentredText());
        // Asked of the box again, since buy points to a deleted button by now.
        EXPECT_EQ(box->BuyButton(), nullptr);
        // The reputation of 45.7 counts as 45. Money is kept in hundredths, so the text below
        // shows 49000.
        EXPECT_EQ(box->Price(), 4900000);  // 2 x 200000 + 45 x 100000
        EXPECT_EQ(box->Text(), u"Buy Burger Baron out for $49000?");
        EXPECT_EQ(TextureOf(box->CompetitorIcon()), c.icon);
        ASSERT_NE(box->CrossButton(), nullptr);
        // Both buttons are placed from the middle of the 256-wide panel: the cross at 133, the
        // close button at 98.
        EXPECT_EQ(box->CrossButton()->x, (256 >> 1) + 5);
        EXPECT_EQ(box->CloseButton()->x, (256 >> 1) - 30);
    }
}

TEST_F(RivalInfoBoxTest, ExactlyThePriceBuysAndAHundredthLessIsRefused) {
    GiveRival(3, 0, 2, 45.7f);
    ASSERT_TRUE(box->Build(3));
    // Asks the question directly, without the mouse; this sets the price that BuyOut charges.
    box->OfferBuyOut(3);
    SetCash(4900000 - 1);
    box->BuyOut(0);
    EXPECT_TRUE(box->Closed());
    FakeHelpScreen& help = FakeHelpScreen::Get();
    EXPECT_TRUE(help.waitingForPopup);
    EXPECT_TRUE(help.popup.active);
    EXPECT_TRUE(help.popup.modal);
    EXPECT_EQ(help.popup.buttonSet, 1);
    EXPECT_EQ(GetGame().company->GetCash(), 4900000 - 1);
    // Either nothing was logged or, at least, no purchase of this site.
    EXPECT_TRUE(FakeLog_Lines().empty() ||
                std::find(FakeLog_Lines().begin(), FakeLog_Lines().end(),
                          "PurchaseStore 3 rival") == FakeLog_Lines().end());
    // Clears the refusal's popup, so that the flag checked after the second try can only come from
    // that try.
    help.popup.Reset();
    help.waitingForPopup = false;

    box = std::make_unique<RivalInfoBox>();
    // The refused try left the competitor on the site, so the box can be built again without
    // placing a new one.
    ASSERT_TRUE(box->Build(3));
    box->OfferBuyOut(3);
    SetCash(4900000);
    // The log is compared as a whole below and may hold nothing but the purchase.
    FakeLog_Clear();
    box->BuyOut(0);
    EXPECT_TRUE(box->Closed());
    EXPECT_EQ(GetGame().company->GetCash(), 0);
    EXPECT_FALSE(help.waitingForPopup);
    EXPECT_FALSE(help.purchaseConfirmed);  // read and cleared by the purchase
    EXPECT_EQ(FakeLog_Lines(), std::vector<std::string>{"PurchaseStore 3 rival"});
}

// The city refuses a takeover it cannot open (four shops, a scene that
// does not load): the price charged is given back.
TEST_F(RivalInfoBoxTest, ARefusedTakeoverIsNotPaid) {
    // A copy of the installed services in which only the purchase is replaced, by one that says
    // no.
    GameServices services = GetGameServices();
    services.cityPurchaseStore = [](int, bool) { return false; };
    SetGameServices(&services);
    GiveRival(3, 0, 2, 45.7f);
    ASSERT_TRUE(box->Build(3));
    box->OfferBuyOut(3);
    // More than the price of 4900000, so the refusal comes from the city and not from the purse.
    // Without the refund 100000 would be left.
    SetCash(5000000);
    box->BuyOut(0);
    EXPECT_TRUE(box->Closed());
    EXPECT_EQ(GetGame().company->GetCash(), 5000000);
}

TEST_F(RivalInfoBoxTest, TheTickClosesAndTheBoxDrawsWithTheHostInItsPortrait) {
    // A reputation of 80 is too strong for an offer, so this box has no buy button.
    GiveRival(0, 0, 1, 80.0f);
    ASSERT_TRUE(box->Build(0));
    // Drops what building the box may have logged, as the two lines of the drawing are compared
    // exactly and in order.
    FakeLog_Clear();
    EXPECT_TRUE(box->Draw());
    EXPECT_EQ(FakeLog_Lines(), (std::vector<std::string>{"RenderHostIntoPanel", "HostInPanel 1"}));
    box->Layout(800, 600);
    // At 800 x 600 the portrait stands at x 172. Its y is 172 for the 256-high text panel plus 28
    // to centre its own 200, which makes 200.
    EXPECT_EQ(box->PortraitPanel()->x, (800 - 256 - 200) >> 1);
    EXPECT_EQ(box->PortraitPanel()->y, ((600 - 256) >> 1) + ((256 - 200) >> 1));
    box->Close(0);
    EXPECT_TRUE(box->Closed());
    EXPECT_FALSE(box->CentredText());
}

}  // namespace
