#include <gtest/gtest.h>

#include "tests/game/shop/henchman/henchman_fixture.h"
#include "tests/support/model/shop_situations.h"

namespace shop_test {
namespace {

// The week's step sends him into the first shop only while a charge is
// owed; the working day does not end while he is there, and ends once he
// has been paid and has walked out.
TEST_F(HenchmanTest, TheWeekSendsHimInAndTheDayWaitsUntilHeHasGone) {
    session().Resume();
    model_kit::ReachReputation(*view->GetShop(), 100.0f);  // the game goes on
    Owe(1, 0, false);
    session().WeeklyStep();
    EXPECT_EQ(GetHenchman(), nullptr);
    Owe(1, 220000, false);
    model_kit::ReachCash(company(), 220000);
    session().WeeklyStep();
    Patron* henchman = GetHenchman();
    ASSERT_NE(henchman, nullptr);
    EXPECT_EQ(henchman->Scene(), view);
    session().SetTime(61201.0f);
    session().Update(kStep);
    EXPECT_EQ(session().GetDayOfWeek(), 0);
    EXPECT_EQ(queue->Count(), 0);
    ASSERT_TRUE(TickUntil(
        [&] {
            return henchman->State() == CustomerState::HenchmanDemandShown &&
                   henchman->ShowsDialog();
        },
        60.0f));
    Press(henchman, HenchmanDialog::kPay);
    EXPECT_EQ(company().GetBookedCash(), 0);
    ASSERT_TRUE(TickUntil([] { return GetHenchman() == nullptr; }, 60.0f));
    session().Update(kStep);
    EXPECT_EQ(session().GetDayOfWeek(), 1);
}

}  // namespace
}  // namespace shop_test
