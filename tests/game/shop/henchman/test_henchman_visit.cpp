#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/shop/shop_process.h"
#include "tests/game/shop/henchman/henchman_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"
#include "tools/mkdata/shop_files.h"

namespace shop_test {
namespace {

float Flat(const RwVec3& a, const RwVec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// At the counter he plays his demand to its end and idles again; the girl
// serving there goes back to her post, every customer leaves empty-handed
// and the dialog is built once, whatever the frames that follow.
TEST_F(HenchmanTest, HisDemandClearsTheShopAndHisDialogIsBuiltOnce) {
    Zinnet* girl = PostGirl(0);
    ASSERT_NE(girl, nullptr);
    ASSERT_NE(girl->AssignedServePoint(), nullptr);
    Patron* first = Request();
    Patron* second = Request();
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(TickUntil(
        [&] { return first->State() == CustomerState::AtCounter || girl->ServedCustomer(); },
        60.0f));
    view->Customers().Select(first);
    view->SpawnHenchman();
    Patron* henchman = GetHenchman();
    ASSERT_NE(henchman, nullptr);
    float demanding = 0.0f;
    ASSERT_TRUE(TickUntil(
        [&] {
            if (henchman->State() == CustomerState::HenchmanDemanding) demanding += kStep;
            return henchman->State() == CustomerState::HenchmanDemandShown;
        },
        60.0f));
    EXPECT_NEAR(demanding, kMkdataHenchmanDemandSeconds, 1.5f * kStep);
    EXPECT_EQ(view->Customers().Selected(), nullptr);
    EXPECT_EQ(girl->ServedCustomer(), nullptr);
    EXPECT_TRUE(girl->State() == WorkerState::IdleAtPost || girl->State() == WorkerState::WalkTask)
        << int32_t(girl->State());
    for (Patron* customer : view->Customers().All()) {
        EXPECT_TRUE(customer->IsLeaving());
        EXPECT_EQ(customer->StateAfterWalk(), CustomerState::Gone);
        EXPECT_EQ(CustomerTestSeam::Tray(*customer), nullptr);
        EXPECT_EQ(customer->AssignedServePoint(), nullptr);
    }
    // The dialog on his next frame.
    EXPECT_FALSE(henchman->ShowsDialog());
    Tick();
    ASSERT_TRUE(henchman->ShowsDialog());
    HenchmanDialog& dialog = Dialog(henchman);
    ASSERT_TRUE(dialog.IsShown());
    EXPECT_EQ(queue->Count(), 1);
    EXPECT_EQ(queue->First(), &dialog.DemandBox());
    // A rebuilt panel would come with its own alpha.
    dialog.DemandBox().textPanel->alpha = 77;
    Tick(20);
    EXPECT_EQ(henchman->State(), CustomerState::HenchmanDemandShown);
    EXPECT_EQ(henchman->FindActiveAnim("demand01"), nullptr) << "his idle took over";
    EXPECT_EQ(dialog.DemandBox().textPanel->alpha, 77);
    EXPECT_EQ(queue->Count(), 1);
    EXPECT_TRUE(TickUntil([&] { return view->Customers().All().empty(); }, 60.0f));
}

// Paid, he walks to the first door and the scene removes him; refused or
// short of cash, the warning shows once, the Don's disposition drops by 0.3
// once, and its closing sends him out the same way. Each choice closes the
// dialog and gives the shop the arrival pause it had before he came.
TEST_F(HenchmanTest, EachChoiceClosesTheDialogAndHeLeavesByTheDoor) {
    PriceSite(1000000);  // the shop is worth 20000
    RwVec3 door{};
    ASSERT_TRUE(view->GetFirstDoorPoint(&door));
    struct Case {
        const char* choice;
        int tag;
        int kind;
        bool protection;
        int32_t cash;
        int32_t cashAfter;
        bool warned;
        uint8_t pauseBefore;
    };
    const Case cases[] = {
        {"pay exactly the charge and protection", HenchmanDialog::kPay, 1, true, 240000, 0, false,
         0},
        {"nothing owed pays with no cash", HenchmanDialog::kPay, 0, false, 0, 0, false, 1},
        {"pay a cent short", HenchmanDialog::kPay, 1, false, 219999, 219999, true, 0},
        {"refuse", HenchmanDialog::kRefuse, 1, true, 500000, 500000, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        Owe(c.kind, 220000, c.protection);
        model_kit::ReachCash(company(), c.cash);
        view->GetShop()->HoldArrivals(c.pauseBefore);
        Patron* henchman = AtDemand();
        ASSERT_NE(henchman, nullptr);
        ASSERT_TRUE(view->GetShop()->AreArrivalsHeld());
        HenchmanDialog& dialog = Dialog(henchman);
        Press(henchman, c.tag);
        EXPECT_FALSE(dialog.IsShown());
        EXPECT_EQ(dialog.DemandBox().textPanel, nullptr);
        for (const auto choice :
             {HenchmanDialog::kGamble, HenchmanDialog::kPay, HenchmanDialog::kRefuse})
            EXPECT_EQ(dialog.Button(choice), nullptr) << choice;
        EXPECT_EQ(view->GetShop()->AreArrivalsHeld(), c.pauseBefore);
        EXPECT_EQ(company().GetBookedCash(), c.cashAfter);
        if (c.warned) {
            EXPECT_EQ(henchman->State(), CustomerState::HenchmanWarned);
            Tick(10);
            EXPECT_EQ(henchman->State(), CustomerState::HenchmanWarned);
            EXPECT_EQ(queue->Count(), 1);
            EXPECT_FLOAT_EQ(company().GetDonDisposition(), kDisposition - 0.3f);
            CloseWarning(henchman);
            Tick();
            EXPECT_FLOAT_EQ(company().GetDonDisposition(), kDisposition - 0.3f);
        }
        EXPECT_EQ(queue->Count(), 0);
        ASSERT_EQ(henchman->State(), CustomerState::HenchmanWalkingOut);
        EXPECT_LT(Flat(henchman->FinalDestination(), door), 3 * C);
        EXPECT_TRUE(TickUntil([] { return GetHenchman() == nullptr; }, 60.0f));
        EXPECT_EQ(view->GetShop()->AreArrivalsHeld(), c.pauseBefore);
        if (!c.warned) {
            EXPECT_FLOAT_EQ(company().GetDonDisposition(), kDisposition);
        }
    }
}

// Accepted, the gamble leaves him idle in the shop, with no warning, until
// the game removes him; refused, the dialog comes back with the gamble
// button, and nobody arrives meanwhile.
TEST_F(HenchmanTest, AGambleTheSceneRefusesBringsTheDialogBack) {
    ASSERT_NE(PostGirl(0), nullptr);
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "accepted" : "refused");
        FakeLog_Clear();
        host->launchAnswers = {accepted};
        view->GetShop()->HoldArrivals(false);
        Patron* henchman = AtDemand();
        ASSERT_NE(henchman, nullptr);
        HenchmanDialog& dialog = Dialog(henchman);
        Press(henchman, HenchmanDialog::kGamble);
        EXPECT_TRUE(
            Logged(accepted ? "MiniGameHost Launch 7 shop 1" : "MiniGameHost Launch 7 shop 0"));
        EXPECT_EQ(henchman->AcceptedGamble(), accepted);
        EXPECT_EQ(view->GetShop()->AreArrivalsHeld(), !accepted);
        Tick(30);
        EXPECT_EQ(henchman->State(), CustomerState::HenchmanDemandShown);
        EXPECT_FLOAT_EQ(company().GetDonDisposition(), kDisposition);
        EXPECT_EQ(dialog.IsShown(), !accepted);
        EXPECT_EQ(queue->Count(), accepted ? 0 : 1);
        if (!accepted) {
            EXPECT_NE(dialog.Button(HenchmanDialog::kGamble), nullptr);
            view->RemoveHenchman();
            continue;
        }
        EXPECT_EQ(GetHenchman(), henchman);
        // The game ends the visit through the scene.
        GetShopProcess().runningHost = nullptr;
        view->RemoveHenchman();
        EXPECT_EQ(GetHenchman(), nullptr);
        EXPECT_FALSE(view->GetShop()->AreArrivalsHeld());
    }
}

// With no free cell anywhere for the walk out he goes at once.
TEST_F(HenchmanTest, NoFreeCellForTheWalkOutRemovesHimAtOnce) {
    Owe(0, 0, false);
    Patron* henchman = AtDemand();
    ASSERT_NE(henchman, nullptr);
    for (int row = 0; row < view->Grids().Floor().rowCount; ++row) {
        for (int column = 0; column < view->Grids().Floor().columnCount; ++column) {
            PathCell& cell = view->Grids().Floor().Cell(column, row);
            cell.blocked = 1;
            cell.occupant = nullptr;
        }
    }
    Press(henchman, HenchmanDialog::kPay);
    EXPECT_EQ(henchman->State(), CustomerState::Gone);
    Tick();
    EXPECT_EQ(GetHenchman(), nullptr);
    EXPECT_FALSE(view->GetShop()->AreArrivalsHeld());
}

// A shop without doors lets him in and out by its first entrance.
TEST_F(HenchmanTest, WithoutDoorsHeLeavesByTheFirstEntrance) {
    ShopSceneTestSeam::KeepFirstDoors(*view, 0);
    ASSERT_FALSE(view->Grids().Entrances().empty());
    Patron* henchman = AtDemand();
    ASSERT_NE(henchman, nullptr);
    Press(henchman, HenchmanDialog::kRefuse);
    Tick();
    CloseWarning(henchman);
    Tick();
    ASSERT_EQ(henchman->State(), CustomerState::HenchmanWalkingOut);
    EXPECT_LT(Flat(henchman->FinalDestination(), view->Grids().Entrances()[0].position), 3 * C);
    EXPECT_TRUE(TickUntil([] { return GetHenchman() == nullptr; }, 60.0f));
}

// Unloaded while his demand or his warning is up, the shop loses him and
// his box: nothing dangles and the day may end.
TEST_F(HenchmanTest, AnUnloadMidVisitTakesHimAndHisBoxAway) {
    for (const bool warned : {false, true}) {
        SCOPED_TRACE(warned ? "warning up" : "demand up");
        ASSERT_TRUE(view->Load(1, false));
        view->GetShop()->HoldArrivals(false);
        Patron* henchman = AtDemand();
        ASSERT_NE(henchman, nullptr);
        if (warned) {
            Press(henchman, HenchmanDialog::kRefuse);
            Tick();
        }
        ASSERT_EQ(queue->Count(), 1);
        view->Unload(false);
        EXPECT_EQ(GetHenchman(), nullptr);
        EXPECT_EQ(queue->Count(), 0);
        EXPECT_FALSE(view->GetShop()->AreArrivalsHeld());
    }
}

}  // namespace
}  // namespace shop_test
