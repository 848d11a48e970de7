// The generated accounts and loans animations against their pages: every
// label written is bound, and Tab frames each focus button where it was
// written with the focus picture.

#include <gtest/gtest.h>

#include "tests/game/screens/organiser/money/money_fixture.h"
#include "tests/support/organiser/pda_page_check.h"
#include "tools/mkdata/pda_money_pages.h"

namespace money_test {
namespace {

TEST_F(MoneyPageTest, EveryWrittenLabelIsBoundAndEveryFocusButtonFramedWhereItIs) {
    const struct {
        int pageId;
        const PdaPageSpec& spec;
        size_t labels;
        std::vector<const char*> focus;
    } cases[] = {
        {kAccounts,
         Mkdata_AccountsPage(),
         9,
         {"accountsAdvertising-btn", "accountsLoans-btn", "back_btn", "home_btn", "exit_btn"}},
        {kLoans,
         Mkdata_LoansPage(),
         22,
         {"accounts-btn", "advertising-btn", "back_btn", "home_btn", "exit_btn"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageId);
        OpenAt(c.pageId);
        MenuPage& page = *organiser->FindPage(c.pageId);
        const std::vector<std::string> labels = PdaPage_Labels(c.spec);
        EXPECT_EQ(labels.size(), c.labels);
        ASSERT_NO_FATAL_FAILURE(test::CheckLabelsBound(page, labels));
        for (const char* name : c.focus) {
            driver->Tab();
            ASSERT_NO_FATAL_FAILURE(test::CheckFramedAsWritten(page, c.spec, name));
        }
    }
}

}  // namespace
}  // namespace money_test
