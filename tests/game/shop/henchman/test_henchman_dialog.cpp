#include <gtest/gtest.h>

#include <string>

#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/ui_application.h"
#include "game/shop/shop_process.h"
#include "tests/game/shop/henchman/henchman_fixture.h"
#include "tests/support/shop/worker_test_seam.h"

namespace shop_test {
namespace {

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The charge counts only with a deal, the shops' value only under
// protection, both in whole units, and the total is their sum.
TEST_F(HenchmanTest, TheDialogStatesTheChargeTheProtectionAndTheTotal) {
    PriceSite(1000000);  // the shop is worth 20000
    ASSERT_EQ(company().GetShopsValue(), 20000);
    struct Case {
        int kind;
        bool protection;
        const char* figures;
    };
    const Case cases[] = {
        {1, true, "C2200\nP200\nT2400"},
        {1, false, "C2200\nP0\nT2200"},
        {0, true, "C0\nP200\nT200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.figures);
        Owe(c.kind, 220000, c.protection);
        Patron* henchman = AtDemand();
        ASSERT_NE(henchman, nullptr);
        EXPECT_EQ(Narrow(Dialog(henchman).DemandBox().caption),
                  std::string("demand\n\n") + c.figures);
        view->RemoveHenchman();
    }
}

// The gamble is offered only while the first girl serves at a counter and
// no mini-game runs; the buttons stack from eight lines down the panel, two
// lines apart, each centred and as wide as its text and 20, red turning
// yellow, and an absent button takes no row.
TEST_F(HenchmanTest, TheGambleIsOfferedByTheFirstGirlsDutyAndAnAbsentButtonTakesNoRow) {
    Zinnet* girl = PostGirl(0);
    ASSERT_NE(girl, nullptr);
    struct Case {
        const char* when;
        int duty;
        bool gameRunning;
        bool offered;
    };
    const Case cases[] = {
        {"a counter girl", 0, false, true},      {"a second counter's girl", 1, false, true},
        {"an upkeep girl", 2, false, false},     {"a grill girl", 3, false, false},
        {"a mini-game running", 0, true, false}, {"no girl", -1, false, false},
    };
    int font = Font_Load("Misc/Textures/tx8_font_verdana10b1");
    ASSERT_GT(font, 0);
    const int previous = Font_Select(font);
    const int32_t line = static_cast<int32_t>(Text_GetHeight(u"Q", nullptr));
    ASSERT_GT(line, 0);
    const auto width = [](const char16_t* text) {
        return static_cast<int32_t>(Text_GetWidth(text)) + 20;
    };
    const int32_t widths[] = {width(u"gamble"), width(u"pay"), width(u"refuse")};
    if (previous > 0) Font_Select(previous);
    Font_Release(font);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        if (c.duty < 0) {
            ASSERT_TRUE(view->RemoveWorker(kGirl));
        } else {
            girl->AssignDuty(WorkerDuty(c.duty));
        }
        GetShopProcess().runningHost = c.gameRunning ? host : nullptr;
        Patron* henchman = AtDemand();
        ASSERT_NE(henchman, nullptr);
        const HenchmanDialog& dialog = Dialog(henchman);
        const Widget* panel = dialog.DemandBox().textPanel.get();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->x, Ui_ScreenWidth() / 2 - 250);
        EXPECT_EQ(panel->y, Ui_ScreenHeight() / 2 - 15 * line / 2);
        EXPECT_EQ(panel->width, 500);
        EXPECT_EQ(panel->children.size(), c.offered ? 3u : 2u);
        int32_t row = 8 * line;
        for (int tag = 1; tag <= HenchmanDialog::kButtons; ++tag) {
            SCOPED_TRACE(tag);
            const TextButton* button = dialog.Button(HenchmanDialog::Choice(tag));
            if (tag == HenchmanDialog::kGamble && !c.offered) {
                EXPECT_EQ(button, nullptr);
                continue;
            }
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->y, row);
            EXPECT_EQ(button->height, line);
            EXPECT_EQ(button->width, widths[tag - 1]);
            EXPECT_EQ(button->x, (500 - widths[tag - 1]) / 2);
            EXPECT_EQ(button->normalColour.red, 255);
            EXPECT_EQ(button->normalColour.green, 0);
            EXPECT_EQ(button->hoverColour.green, 255);
            row += 2 * line;
        }
        GetShopProcess().runningHost = nullptr;
        view->RemoveHenchman();
    }
}

}  // namespace
}  // namespace shop_test
