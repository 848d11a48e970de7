// The shop's events and the mini-games booked whole by the company: each
// event's cash and the shop's reputation.

#include "game/model/company.h"
#include "game/model/event_payments.h"
#include "game/model/shop.h"
#include "tests/game/model/model_fixture.h"
#include "tests/support/company_test_seam.h"

#include <functional>
#include <string>

namespace model_test {
namespace {

// Cash is booked in hundredths of a dollar.
constexpr int32_t kPurse = 2000000;

class EventPaymentsTest : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        Company& company = *GetGame().company;
        // Pays the difference, so the test starts at exactly kPurse whatever the base fixture
        // booked: from 3000000 this pays -1000000.
        CompanyTestSeam::Pay(company, kPurse - company.GetBookedCash());
    }
    Company& TheCompany() { return *GetGame().company; }
};

TEST_F(EventPaymentsTest, EachEventBooksItsCashAndTheShopsReputation) {
    AddProduct(7, 333);  // half again is 499: a new shop's price 500
    Shop shop(0, u"", 250);
    // The expected cash is the change the event makes, while the reputation is the value it ends
    // at, starting from 100.
    struct Case {
        const char* event;
        std::function<void(Company&, Shop&)> happen;
        int32_t cash;
        float reputation;
    };
    // The robbery figures fit amounts in dollars: 30 lost is -3000, seven with none escaped is 7 *
    // 200 = 1400, and seven with some escaped is 700 - 3000 = -2300. Egg n brings (n + 1) * 100000
    // up to egg 2. The chopper game pays 150 * 100 = 15000, and a third one down adds 200000. An
    // unknown egg or product books nothing.
    const Case cases[] = {
        {"mess cleaned up", [](Company& c, Shop&) { c.PayCharge(EventCharge::CleanUp); }, -5000,
         100.0f},
        {"saucer paid away", [](Company& c, Shop&) { c.PayCharge(EventCharge::UfoPaidAway); },
         -500000, 100.0f},
        {"chopper hired", [](Company& c, Shop&) { c.PayCharge(EventCharge::UfoChopper); }, -200000,
         100.0f},
        {"exterminator", [](Company& c, Shop&) { c.PayCharge(EventCharge::Exterminator); }, -100,
         100.0f},
        {"virus declined", [](Company& c, Shop&) { c.PayCharge(EventCharge::VirusDeclined); },
         -50000, 100.0f},
        {"virus lost", [](Company& c, Shop&) { c.PayCharge(EventCharge::VirusLost); }, -100000,
         100.0f},
        {"cash egg 0", [](Company& c, Shop&) { c.FindCashEgg(0); }, 100000, 100.0f},
        {"cash egg 2", [](Company& c, Shop&) { c.FindCashEgg(2); }, 300000, 100.0f},
        {"no such egg", [](Company& c, Shop&) { c.FindCashEgg(3); }, 0, 100.0f},
        {"frenzy order", [](Company& c, Shop&) { c.ServeFrenzyOrder(7); }, 500, 100.0f},
        {"frenzy, no such product", [](Company& c, Shop&) { c.ServeFrenzyOrder(8); }, 0, 100.0f},
        {"till emptied",
         [](Company& c, Shop& s) { c.EndRobbery(&s, RobberyEnding::TillEmptied, 7, 30); }, -3000,
         90.0f},
        {"no robber escaped",
         [](Company& c, Shop& s) { c.EndRobbery(&s, RobberyEnding::NoneEscaped, 7, 0); }, 1400,
         120.0f},
        {"some robbers escaped",
         [](Company& c, Shop& s) { c.EndRobbery(&s, RobberyEnding::SomeEscaped, 7, 30); }, -2300,
         110.0f},
        {"patron knocked out", [](Company& c, Shop& s) { c.EndFight(&s, true); }, 30000, 90.0f},
        {"patron won", [](Company& c, Shop& s) { c.EndFight(&s, false); }, 0, 90.0f},
        {"chopper, two down", [](Company& c, Shop&) { c.EndChopperGame(2, 150); }, 15000, 100.0f},
        {"chopper, three down", [](Company& c, Shop&) { c.EndChopperGame(3, 150); }, 215000,
         100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Cash runs on from case to case, so only the difference is compared; the reputation is
        // set back to 100 each time.
        const int32_t before = TheCompany().GetBookedCash();
        shop.SetReputation(100.0f);
        c.happen(TheCompany(), shop);
        EXPECT_EQ(TheCompany().GetBookedCash() - before, c.cash);
        EXPECT_FLOAT_EQ(shop.GetReputation(), c.reputation);
    }
}

// The stake is the smaller of the cash and the day's takings, in hundreds
// of dollars and at least 1000; the robbers take a quarter or more of it.
TEST_F(EventPaymentsTest, TheRobbersTakeTheirShareOfTheSmallerOfCashAndTakings) {
    // Takings are in hundredths of a dollar, the other three in dollars apart from the draw, which
    // is a plain number. The share fits a quarter of the stake plus the draw: 250 + 10 = 260, 5000
    // + 14999 = 19999 and 3750 + 7500 = 11250.
    struct Case {
        int32_t takings, draw, stake, taken;
    };
    // kPurse is 20000 dollars.
    for (const Case c : {Case{0, 10, 1000, 260}, Case{3000000, 14999, 20000, 19999},
                         Case{1500000, 7500, 15000, 11250}}) {
        SCOPED_TRACE(c.takings);
        Shop shop(0, u"", 250);
        shop.AddTakings(c.takings);
        // Asked before the handover, which lowers the cash the stake depends on.
        EXPECT_EQ(TheCompany().RobberyStake(&shop), c.stake);
        const int32_t before = TheCompany().GetBookedCash();
        EXPECT_EQ(TheCompany().HandOverToRobbers(&shop, uint32_t(c.draw)), c.taken);
        EXPECT_EQ(TheCompany().GetBookedCash() - before, -100 * c.taken);
        // Refills the purse; after the second case only one dollar is left, and the third stake
        // would drop to the minimum of 1000.
        CompanyTestSeam::Pay(TheCompany(), kPurse - TheCompany().GetBookedCash());
    }
}

// The henchman's due, and twice it after his gamble is lost, are paid only
// when the cash covers them.
TEST_F(EventPaymentsTest, TheDonsDueIsPaidOnceOrTwiceOnlyWhenTheCashCoversIt) {
    // The balance goes 2000000, 800000, 200000. Twice the due, 1200000, is refused at 800000, but
    // the single due still fits there, and at 200000 that is refused too. A refusal books nothing,
    // and paying for the lost gamble does not clear the due.
    TheCompany().SetDonCharge(1, 600000);
    ASSERT_EQ(TheCompany().GetDonDue().Total(), 600000);
    EXPECT_TRUE(TheCompany().PayLostGamble());
    EXPECT_EQ(TheCompany().GetBookedCash(), kPurse - 1200000);
    EXPECT_FALSE(TheCompany().PayLostGamble());
    EXPECT_EQ(TheCompany().GetBookedCash(), kPurse - 1200000);
    EXPECT_TRUE(TheCompany().PayDonDue());
    EXPECT_EQ(TheCompany().GetBookedCash(), kPurse - 1800000);
    EXPECT_FALSE(TheCompany().PayDonDue());
    EXPECT_EQ(TheCompany().GetBookedCash(), kPurse - 1800000);
}

}  // namespace
}  // namespace model_test
