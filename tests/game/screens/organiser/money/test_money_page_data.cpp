// The generated accounts and loans animations against their pages: every
// label written is bound, and Tab frames each focus button where it was
// written with the focus picture.

#include <gtest/gtest.h>

#include "engine/2d/player.h"
#include "engine/core/image/texture.h"
#include "tests/game/screens/organiser/money/money_fixture.h"
#include "tools/mkdata/pda_money_pages.h"

namespace money_test {
namespace {

const PdaButtonSpec* WrittenButton(const PdaPageSpec& spec, const std::string& name) {
    for (const PdaButtonSpec& b : spec.buttons)
        if (b.name == name) return &b;
    return nullptr;
}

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
        ASSERT_NE(page.GetPlayer(), nullptr);
        const std::vector<std::string> labels = PdaPage_Labels(c.spec);
        EXPECT_EQ(labels.size(), c.labels);
        for (const std::string& label : labels) {
            int32_t index = -1;
            ASSERT_NE(Rt2dPlayer_FindTag(page.GetPlayer(), RT2D_TAG_MESSAGE, label.c_str(), &index),
                      nullptr)
                << label;
            EXPECT_EQ(page.labelHandlers.count(index), 1u) << label;
        }
        for (const char* name : c.focus) {
            SCOPED_TRACE(name);
            driver->Tab();
            const PdaButtonSpec* written = WrittenButton(c.spec, name);
            ASSERT_NE(written, nullptr);
            EXPECT_FLOAT_EQ(page.focusRect.x, written->x);
            EXPECT_FLOAT_EQ(page.focusRect.y, written->y);
            EXPECT_FLOAT_EQ(page.focusRect.width, written->width);
            EXPECT_FLOAT_EQ(page.focusRect.height, written->height);
            ASSERT_NE(page.focusImage, nullptr);
            EXPECT_STREQ(page.focusImage->name, kPdaFocusTexture);
        }
    }
}

}  // namespace
}  // namespace money_test
