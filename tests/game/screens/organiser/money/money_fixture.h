#pragma once

// The accounts and loans pages inside the real organiser, with a language
// table giving every text of the pages a line of its own.

#include <string>
#include <vector>

#include "framework/ui/popup_box.h"
#include "game/model/page_ids.h"
#include "game/screens/organiser/accounts_page.h"
#include "game/screens/organiser/loans_page.h"
#include "tests/support/organiser/organiser_page_fixture.h"

namespace money_test {

using test::kPageX;
using test::kPageY;
inline constexpr int kMain = test::kOrganiserMain;
inline constexpr int kAccounts = PdaPageId::Accounts;
inline constexpr int kLoans = PdaPageId::Loans;
inline constexpr int kAdvertising = PdaPageId::Advertising;
inline constexpr const char* kBeep = test::kSelectedBeep;
inline constexpr char kDistress[] = "Bleeps/distressed_beep2";

// Each text reads as what it is: the money and number formats, the digits
// as letters (a typed amount is what the keys said, whatever the glyphs).
inline constexpr const char* kTexts[] = {"10 0 NoLoan t2560",
                                         "10 1 Refused t2561",
                                         "10 2 LowReputation t2562",
                                         "10 3 AboveDebt t2563",
                                         "10 4 NoCash t2564",
                                         "38 3 Money M%.2f",
                                         "38 4 Number N%d",
                                         "38 5 D0 a",
                                         "38 6 D1 b",
                                         "38 7 D2 c",
                                         "38 8 D3 d",
                                         "38 9 D4 e",
                                         "38 10 D5 f",
                                         "38 11 D6 g",
                                         "38 12 D7 h",
                                         "38 13 D8 i",
                                         "38 14 D9 j",
                                         "45 0 ShopTab Shop %d",
                                         "45 1 AllShops All shops"};

class MoneyPageTest : public test::OrganiserPageTest {
protected:
    void ReadPageTexts() override { ReadTexts(kTexts); }

    AccountsPage& Accounts() const { return PageOf<AccountsPage>(kAccounts); }
    LoansPage& Loans() const { return PageOf<LoansPage>(kLoans); }
    // The loans page's open box's text, empty when none is open.
    std::u16string BoxText() const { return OrganiserPageTest::BoxText(Loans().Box()); }
};

}  // namespace money_test
