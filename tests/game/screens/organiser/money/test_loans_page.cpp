// The loans page: loans by the shops' average reputation and the company's
// limit, the amount panel's typing from both digit rows, its checks against
// the cash and the debt (also once the last loan is gone), a sum's equal
// shares over two loans, its cancel and confirm spots, the digit keys kept
// from the shop hotkeys, the ticks, its buttons and the page without its
// animation.

#include <gtest/gtest.h>

#include <cmath>

#include "framework/app/game_hooks.h"
#include "framework/app/key_codes.h"
#include "framework/app/text_key.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/screens/game_hooks_filling.h"
#include "tests/game/screens/organiser/money/money_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tools/mkdata/pda_money_pages.h"

namespace money_test {
namespace {

// Main-row keys of the digits 1 to 9 are 0x02 to 0x0A.
int DigitKey(int digit) { return digit == 0 ? 0x0B : 0x01 + digit; }

class LoansTest : public MoneyPageTest {
protected:
    static Company& TheCompany() { return *GetGame().company; }
    // What the shop hotkeys ask, through the program's hooks.
    static bool Typing() {
        GameHooks program{};
        Game_FillHooks(program);
        return program.loansPageTyping && program.loansPageTyping();
    }
    void OpenPanel() {
        ASSERT_TRUE(test::PageDriver::Fire(Loans(), "lumpsum"));
        ASSERT_TRUE(Loans().IsTyping());
    }
    void Type(const std::string& digits) {
        for (char c : digits) driver->Key(DigitKey(c - '0'));
    }
    // A click at a point of the page, then the frame's drawing that answers it.
    void ClickAndDraw(int x, int y) {
        PointAtPage(x, y);
        Click();
        Rendered(Loans());
    }
};

TEST_F(LoansTest, ALoanNeedsAnAverageReputationAboveItsMinimumAndAtMostTwoAreHeld) {
    const struct {
        float first, second;  // the two shops' reputations
        std::vector<int32_t> held;
        const char* label;
        int32_t lent;     // 0: refused
        TextKey refusal;  // 0: none
    } cases[] = {
        {150.0f, 250.0f, {}, "5k", 0, LoansPage::kReputationLowText},
        {150.0f, 251.0f, {}, "5k", 560000, TextKey{}},
        {220.0f, 220.0f, {}, "10k", 0, LoansPage::kReputationLowText},
        {300.0f, 290.5f, {}, "20k", 2099999, TextKey{}},
        {300.0f, 300.0f, {0, 1}, "10k", 0, LoansPage::kLoanRefusedText},
    };
    Shop& first = OwnShop({0, 1, 0});
    Shop& second = OwnShop({1, 1, 1});
    OpenAt(kLoans);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label + std::to_string(c.second));
        TheCompany().DeleteLoans();
        for (int32_t kind : c.held) ASSERT_TRUE(TheCompany().TakeLoan(kind));
        model_kit::ReachCash(TheCompany(), 100000);
        model_kit::ReachReputation(first, c.first);
        model_kit::ReachReputation(second, c.second);
        sound.played.clear();
        ASSERT_TRUE(test::PageDriver::Fire(Loans(), c.label));
        EXPECT_EQ(TheCompany().GetBookedCash(), 100000 + c.lent);
        if (c.refusal != TextKey{}) {
            EXPECT_EQ(BoxText(), StandInText(c.refusal));
            EXPECT_EQ(sound.played, std::vector<std::string>{kDistress});
            EXPECT_EQ(TheCompany().GetLoans().size(), c.held.size());
        } else {
            EXPECT_EQ(BoxText(), u"");
            EXPECT_EQ(sound.played, std::vector<std::string>{kBeep});
            EXPECT_EQ(TheCompany().GetLoans().size(), 1u);
        }
        Loans().Box().Reset();
    }
}

TEST_F(LoansTest, ThePanelOpensOnlyWithALoanAndTakesTheDigitKeysWhileOpen) {
    OpenAt(kLoans);
    ASSERT_TRUE(test::PageDriver::Fire(Loans(), "lumpsum"));
    EXPECT_EQ(BoxText(), StandInText(LoansPage::kNoLoanText));
    EXPECT_FALSE(Loans().IsTyping());
    Loans().Box().Reset();
    driver->Key(DigitKey(1));
    EXPECT_EQ(Loans().Digits(), "");

    ASSERT_TRUE(TheCompany().TakeLoan(0));
    EXPECT_FALSE(Typing());
    OpenPanel();
    EXPECT_TRUE(Typing());
    Type("123456");
    EXPECT_EQ(Loans().Digits(), "12345");
    EXPECT_EQ(Loans().ShownDigits(), u"bcdef");
    driver->Key(KeyCode::Backspace);
    EXPECT_EQ(Loans().Digits(), "1234");
    EXPECT_EQ(Loans().ShownDigits(), u"bcde");

    // The numeric pad types the same digits.
    const struct {
        std::vector<int> keys;
        const char* digits;
    } pads[] = {{{0x4F, 0x50, 0x51, 0x4B, 0x4C}, "12345"},
                {{0x4D, 0x47, 0x48, 0x49, 0x52}, "67890"}};
    for (const auto& pad : pads) {
        for (int i = 0; i < 5; ++i) driver->Key(KeyCode::Backspace);
        ASSERT_EQ(Loans().Digits(), "");
        for (int key : pad.keys) driver->Key(key);
        EXPECT_EQ(Loans().Digits(), pad.digits);
    }

    // Leaving the page closes the panel and frees the keys.
    organiser->GoBack(kLoans);
    EXPECT_FALSE(Typing());
    EXPECT_FALSE(Loans().IsTyping());
}

TEST_F(LoansTest, ALumpSumIsCheckedAgainstTheCashAndTheDebtAndRepaysEqualShares) {
    const struct {
        int32_t cash;
        const char* typed;
        int enterKey;
        int32_t cashAfter, balanceAfter;
        bool open, notEnoughCash, aboveDebt;
    } cases[] = {
        {99999, "1000", KeyCode::Enter, 99999, 560000, true, true, false},
        {1000000, "5601", KeyCode::Enter, 1000000, 560000, true, false, true},
        {1000000, "5600", KeyCode::Enter, 440000, 0, false, false, false},
        {1000000, "5600", KeyCode::PadEnter, 440000, 0, false, false, false},
        {1000000, "0", KeyCode::Enter, 1000000, 560000, false, false, false},
        {1000000, "", KeyCode::Enter, 1000000, 560000, true, false, false},
    };
    OpenAt(kLoans);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " of " + std::to_string(c.cash));
        TheCompany().DeleteLoans();
        ASSERT_TRUE(TheCompany().TakeLoan(0));
        model_kit::ReachCash(TheCompany(), c.cash);
        OpenPanel();
        Type(c.typed);
        driver->Key(c.enterKey);
        EXPECT_EQ(TheCompany().GetBookedCash(), c.cashAfter);
        EXPECT_EQ(TheCompany().SumLoanBalances(), c.balanceAfter);
        EXPECT_EQ(TheCompany().GetLoans().size(), c.balanceAfter ? 1u : 0u);
        EXPECT_EQ(Loans().IsTyping(), c.open);
        EXPECT_EQ(Loans().NotEnoughCash(), c.notEnoughCash);
        EXPECT_EQ(Loans().AmountTooLarge(), c.aboveDebt);
        EXPECT_EQ(Loans().Digits(), "");
        // The cancel spot forgets the refusals for the next case.
        if (Loans().IsTyping()) ClickAndDraw(373 + 15, 367 + 15);
    }
}

// Two loans take equal shares: the cash falls by the sum, less what a loan
// paid off no longer needed, and the page's balance and repaid lines move
// by what the loans took.
TEST_F(LoansTest, ALumpSumOverTwoLoansMovesTheCashTheBalanceAndTheRepaidLineAlike) {
    const struct {
        const char* typed;
        int32_t cashAfter, balanceAfter, repaidAfter;
        size_t loansAfter;
    } cases[] = {
        {"1000", 1900000, 1550000, 100000, 2},
        // 600000 each: the first loan needs 560000 and gives 40000 back.
        {"12000", 840000, 490000, 600000, 1},
    };
    OpenAt(kLoans);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TheCompany().DeleteLoans();
        ASSERT_TRUE(TheCompany().TakeLoan(0));
        ASSERT_TRUE(TheCompany().TakeLoan(1));
        ASSERT_EQ(TheCompany().SumLoanBalances(), 1650000);
        model_kit::ReachCash(TheCompany(), 2000000);
        OpenPanel();
        Type(c.typed);
        driver->Key(KeyCode::Enter);
        EXPECT_FALSE(Loans().IsTyping());
        EXPECT_EQ(TheCompany().GetBookedCash(), c.cashAfter);
        EXPECT_EQ(TheCompany().SumLoanBalances(), c.balanceAfter);
        EXPECT_EQ(TheCompany().SumLoanRepaid(), c.repaidAfter);
        EXPECT_EQ(TheCompany().GetLoans().size(), c.loansAfter);
    }
}

TEST_F(LoansTest, OnceTheLastLoanIsPaidOffAConfirmClosesThePanelAndPaysNothing) {
    ASSERT_TRUE(TheCompany().TakeLoan(0));
    OpenAt(kLoans);
    OpenPanel();
    // The weekly step pays the loan off while the panel is open.
    TheCompany().DeleteLoans();
    model_kit::ReachCash(TheCompany(), 50000);
    Type("0");
    driver->Key(KeyCode::Enter);
    EXPECT_FALSE(Loans().IsTyping());
    EXPECT_EQ(TheCompany().GetBookedCash(), 50000);
}

TEST_F(LoansTest, TheSpotsCancelAndConfirmOnAReleaseOnlyInTheFrameAfterIt) {
    ASSERT_TRUE(TheCompany().TakeLoan(0));
    model_kit::ReachCash(TheCompany(), 99999);
    OpenAt(kLoans);
    OpenPanel();
    Type("1000");
    driver->Key(KeyCode::Enter);
    ASSERT_TRUE(Loans().NotEnoughCash());

    // The refusal stays with the page until a cancel or a payment.
    organiser->GoBack(kLoans);
    ASSERT_TRUE(organiser->GoToPage(kLoans, kMain));
    EXPECT_TRUE(Loans().NotEnoughCash());
    OpenPanel();
    sound.played.clear();
    PointAtPage(373 + 15, 367 + 15);  // 21.2 from the cancel spot
    Rendered(Loans());
    EXPECT_TRUE(Loans().IsTyping());
    ClickAndDraw(373 + 15, 367 + 15);
    EXPECT_FALSE(Loans().IsTyping());
    EXPECT_FALSE(Loans().NotEnoughCash());
    EXPECT_EQ(Beeps(), 1);

    model_kit::ReachCash(TheCompany(), 1000000);
    OpenPanel();
    Type("5600");
    ClickAndDraw(426 + 16, 367 + 16);  // 22.6 away: outside
    EXPECT_TRUE(Loans().IsTyping());
    ClickAndDraw(426, 367 - 22);
    EXPECT_FALSE(Loans().IsTyping());
    EXPECT_EQ(TheCompany().GetBookedCash(), 440000);
    EXPECT_TRUE(TheCompany().GetLoans().empty());
}

TEST_F(LoansTest, ATickBesideEachKindOfLoanHeld) {
    ASSERT_TRUE(TheCompany().TakeLoan(3));
    ASSERT_TRUE(TheCompany().TakeLoan(0));
    OpenAt(kLoans);
    std::vector<std::pair<float, float>> ticks;
    for (const test::EngineCall& draw : Rendered(Loans())) {
        if (draw.kind != test::EngineCall::Draw2D || draw.vertices.size() != 4) continue;
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const RwDxIm2DVertex& v : draw.vertices) {
            left = std::min(left, v.x);
            right = std::max(right, v.x);
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
        }
        if (std::fabs(right - left - 30) < 0.01f && std::fabs(bottom - top - 28) < 0.01f)
            ticks.emplace_back(left - kPageX, top - kPageY);
    }
    EXPECT_EQ(ticks, (std::vector<std::pair<float, float>>{{242, 356}, {242, 253}}));
}

TEST_F(LoansTest, FocusButtonsTurnThePages) {
    const struct {
        int tabs;
        std::vector<int> history;  // empty: the organiser was left
    } cases[] = {
        {1, {kMain, kLoans, kAccounts}},
        {2, {kMain, kLoans, kAdvertising}},
        {3, {kMain}},
        {4, {kMain}},
        {5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tabs);
        OpenAt(kLoans);
        for (int i = 0; i < c.tabs; ++i) driver->Tab();
        driver->Return();
        if (c.history.empty())
            EXPECT_EQ(Mode(), GameMode::City);
        else
            EXPECT_EQ(History(), c.history);
    }
}

TEST_F(LoansTest, WithoutItsAnimationThePageDoesNotOpen) {
    HideData(OnDisk(kMkdataLoansPage));
    EXPECT_FALSE(Loans().OnActivate(true));
    EXPECT_EQ(Loans().GetPlayer(), nullptr);
    ASSERT_TRUE(RestoreData());
    HideData("Misc/Textures/tx8_misc_tick.png");
    HideData("Menus/PDA/Loans/accounts-paylumpsum-img.png");
    ASSERT_TRUE(TheCompany().TakeLoan(1));
    OpenAt(kLoans);
    EXPECT_EQ(Loans().Tick(), nullptr);
    OpenPanel();
    Rendered(Loans());
}

}  // namespace
}  // namespace money_test
