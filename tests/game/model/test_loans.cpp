/*
 * Checks single loans first, then how a company takes, pays and drops them. A loan starts with its
 * balance at the full amount and ten instalments; paying lowers the balance, counting down is a
 * separate call, and the company removes repaid loans in a third. The company tests set cash to a
 * known value before they check it, since taking a loan pays into it.
 */
#include "game/model/game.h"
#include "tests/game/model/model_fixture.h"
#include "tests/support/model/shop_situations.h"

namespace model_test {
namespace {

TEST(Loan, KindsGiveTheirAmountsRatesAndInstalments) {
    const struct {
        int32_t amount;
        float factor;
        // An instalment is a tenth of the amount without its fraction, and the interest factor is
        // not in it. For 2099999 that is 209999, so ten of them leave 9 unpaid.
        int32_t instalment;
    } kinds[] = {{560000, 1.12f, 56000},
                 {1090000, 1.09f, 109000},
                 {1605000, 1.07f, 160500},
                 {2099999, 1.05f, 209999}};
    for (int kind = 0; kind < 4; ++kind) {
        const Loan loan(kind);
        EXPECT_EQ(loan.amount, kinds[kind].amount);
        EXPECT_EQ(loan.balance, kinds[kind].amount);
        EXPECT_FLOAT_EQ(loan.interestFactor, kinds[kind].factor);
        EXPECT_EQ(loan.GetInstalment(), kinds[kind].instalment);
        EXPECT_EQ(loan.instalmentsLeft, 10);
        EXPECT_EQ(loan.repaid, 0);
    }
}

TEST(Loan, PayingMoreThanTheAmountKeepsRepaidAtTheAmount) {
    Loan loan(0);
    loan.Pay(500000);
    // Only 60000 is still owed. The balance takes the whole payment and goes to -40000, while
    // repaid stops at 560000.
    loan.Pay(100000);
    EXPECT_EQ(loan.repaid, 560000);
    EXPECT_EQ(loan.balance, -40000);
}

// A save holds no count below 0: a loan charged past its last instalment
// keeps 0 left.
TEST(Loan, TheCountDownStopsAtNoInstalmentsLeft) {
    Loan loan(3);
    // The call answers true once no instalment is left: nine times false, then true at the tenth
    // and again after it.
    for (int week = 1; week < 10; ++week) EXPECT_FALSE(loan.CountDownInstalment()) << week;
    EXPECT_TRUE(loan.CountDownInstalment());
    EXPECT_TRUE(loan.CountDownInstalment());
    EXPECT_EQ(loan.instalmentsLeft, 0);
}

// The weekly step's part: Pay the instalment, count it down, drop repaid loans.
void PayWeek(Company& company) {
    for (const auto& loan : company.GetLoans()) {
        loan->Pay(loan->GetInstalment());
        loan->CountDownInstalment();
    }
    // Dropping has to wait until the loop is done, as it removes entries from the list being
    // walked.
    company.DropRepaidLoans();
}

TEST_F(CompanyTest, TenInstalmentsRepayAKindOneLoanAndAKindThreeOneNeedsAnEleventh) {
    Company& company = *GetGame().company;
    ASSERT_TRUE(company.TakeLoan(1));
    for (int week = 0; week < 9; ++week) PayWeek(company);
    ASSERT_EQ(company.GetLoans().size(), 1u);
    // This reference is good only until the tenth payment below drops the loan. Nine payments of
    // 109000 make 981000.
    const Loan& one = *company.GetLoans()[0];
    EXPECT_EQ(one.instalmentsLeft, 1);
    EXPECT_EQ(company.SumLoanRepaid(), 981000);
    PayWeek(company);
    EXPECT_TRUE(company.GetLoans().empty());

    ASSERT_TRUE(company.TakeLoan(3));
    for (int week = 0; week < 10; ++week) PayWeek(company);
    ASSERT_EQ(company.GetLoans().size(), 1u);
    // The count is at 0 but 9 is still owed, so the loan stays: the balance decides, not the
    // count. The sum repaid leaves out the first loan, which is gone.
    EXPECT_EQ(company.SumLoanBalances(), 9);
    EXPECT_EQ(company.GetMostInstalmentsLeft(), 0);
    EXPECT_EQ(company.SumLoanRepaid(), 2099990);
    PayWeek(company);
    EXPECT_TRUE(company.GetLoans().empty());
}

TEST_F(CompanyTest, AThirdLoanIsRefusedAndTwoLoansRunAtTheHigherRate) {
    // Both orders are tried, since the second loan has to raise the first one's rate as well as
    // take it over.
    for (const auto& kinds : {std::pair{0, 3}, std::pair{3, 0}}) {
        Company& company = *GetGame().company;
        company.DeleteLoans();
        model_kit::ReachCash(company, 0);
        ASSERT_TRUE(company.TakeLoan(kinds.first));
        ASSERT_TRUE(company.TakeLoan(kinds.second));
        EXPECT_FLOAT_EQ(company.GetLoans()[0]->interestFactor, 1.12f);
        EXPECT_FLOAT_EQ(company.GetLoans()[1]->interestFactor, 1.12f);
        EXPECT_EQ(company.GetBookedCash(), 560000 + 2099999);
        EXPECT_FALSE(company.TakeLoan(1));
        EXPECT_EQ(company.GetLoans().size(), 2u);
        EXPECT_EQ(company.GetBookedCash(), 560000 + 2099999);
        EXPECT_EQ(company.SumLoanInstalments(), 56000 + 209999);
        EXPECT_EQ(company.GetMostInstalmentsLeft(), 10);
    }
}

TEST_F(CompanyTest, ALumpSumIsSharedAndWhatExceedsABalanceIsRefunded) {
    for (const bool cheat : {false, true}) {
        SCOPED_TRACE(cheat);
        GetGame().cheatFlags = cheat ? kCheatDoubleCash : 0;
        Company& company = *GetGame().company;
        company.DeleteLoans();
        ASSERT_TRUE(company.TakeLoan(0));
        ASSERT_TRUE(company.TakeLoan(1));
        company.GetLoans()[0]->balance = 100000;
        company.GetLoans()[1]->balance = 900000;
        // Clears the cash that the two loans paid in, so that only the refund is left to measure.
        model_kit::ReachCash(company, 0);
        // Each loan gets half, 300000. The first owes 100000, so 200000 comes back as cash and is
        // not moved to the other loan, which falls from 900000 to 600000. Under the cheat the
        // refund is doubled.
        company.RepayLoans(600000);
        ASSERT_EQ(company.GetLoans().size(), 1u);
        EXPECT_EQ(company.GetLoans()[0]->type, 1);
        EXPECT_EQ(company.GetLoans()[0]->balance, 600000);
        EXPECT_EQ(company.GetLoans()[0]->repaid, 300000);
        EXPECT_EQ(company.GetBookedCash(), cheat ? 400000 : 200000);
    }
    GetGame().cheatFlags = 0;
}

TEST_F(CompanyTest, TheCheatDoublesALoanPaidIn) {
    GetGame().cheatFlags = kCheatDoubleCash;
    model_kit::ReachCash(*GetGame().company, 0);
    ASSERT_TRUE(GetGame().company->TakeLoan(0));
    // Cleared before the check so that the flag does not stay on if the check fails.
    GetGame().cheatFlags = 0;
    EXPECT_EQ(GetGame().company->GetBookedCash(), 2 * 560000);
}

}  // namespace
}  // namespace model_test
