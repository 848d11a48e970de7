// The time menu's buttons and picture: the speed settings behind the fading
// context menu (nothing but the fade in a tutorial), the roll-over sound
// only with the cursor shown, the reputation bar's width, the cash's pulse,
// the dial's hands, the day line's weekday and nothing at all over the open
// contacts book; and no animation file, no menu.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "framework/app/main_framework.h"
#include "game/city/black_book.h"
#include "game/city/city_view.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_log.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "tests/game/screens/time_menu/time_menu_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/save_golden.h"
#include "tests/support/sk_black_book_test_seam.h"
#include "tests/support/sk_city_test_seam.h"
#include "tests/support/ui/page_driver.h"

namespace time_menu_test {
namespace {

// The page is 130 units high at the bottom of a 768-high screen, so its top edge lies at 638.
// Heights inside the page are added to this: the cash is looked for from 738 to 764.
constexpr float kPageTop = 768.0f - 130.0f;
// The top byte is alpha, so this is green at zero opacity. It can't be seen in the picture, but
// the dial test finds the tip of the first hand by it.
constexpr uint32_t kClearGreen = 0x0000FF00u;

bool Near(const RwDxIm2DVertex& v, float x, float y) {
    return std::fabs(v.x - x) < 0.01f && std::fabs(v.y - y) < 0.01f;
}

// The colours of the glyphs drawn between the two heights, round the
// cash's centre and clear of the bar's edges at 118 and 267 (the bar is
// empty without shops).
std::vector<uint32_t> TextColoursBetween(const std::vector<test::EngineCall>& draws, float top,
                                         float bottom) {
    std::vector<uint32_t> colours;
    for (const test::EngineCall& draw : draws)
        for (const RwDxIm2DVertex& v : draw.vertices)
            if (v.y >= top && v.y <= bottom && v.x > 125.0f && v.x < 260.0f)
                colours.push_back(v.colour);
    return colours;
}

TEST_F(TimeMenuTest, SpeedButtonsFadeTheContextMenuThenSetTheSpeedOutsideATutorial) {
    const struct {
        const char* label;
        bool tutorial;
        int setting;
        float factor;
    } cases[] = {
        {"x10", false, 1, 10.0f},
        // Its tooltip says 100; the factor is 20.
        {"x100", false, 2, 20.0f},
        {"x1", false, 0, 1.0f},
        {"x10", true, 0, 1.0f},
    };
    GameSession& session = *GetGame().session;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + (c.tutorial ? " in a tutorial" : ""));
        // Every case starts from normal speed, so in the tutorial case a setting still at 0 means
        // that x10 was ignored.
        session.SetSpeed(0);
        FakeLog_Clear();
        sound.played.clear();
        FakeGame_Setup().tutorialRunning = c.tutorial;
        ASSERT_TRUE(test::PageDriver::Fire(*menu, c.label));
        EXPECT_TRUE(Logged("ContextMenu FadeOut"));
        EXPECT_EQ(session.GetSpeedSetting(), c.setting);
        EXPECT_FLOAT_EQ(session.GetSpeedFactor(), c.factor);
        // The beep goes with the change of speed: in a tutorial the context menu still fades, but
        // nothing is played.
        EXPECT_EQ(sound.played, c.tutorial ? std::vector<std::string>{}
                                           : std::vector<std::string>{"MenuSounds/SelectedBeep"});
    }
}

TEST_F(TimeMenuTest, RollOverAndTooltipLabelsSoundOnlyWithTheCursorShown) {
    for (const char* label : {"rollover", "TIncrease Game Speed by 10",
                              "TIncrease Game Speed by 100", "TReturn to Normal Game Speed"}) {
        for (const bool shown : {true, false}) {
            SCOPED_TRACE(std::string(label) + (shown ? " shown" : " hidden"));
            sound.played.clear();
            app->cursorVisible = shown;
            ASSERT_TRUE(test::PageDriver::Fire(*menu, label));
            // A label may play other sounds as well, so only the roll-over sound is picked out and
            // counted.
            std::vector<std::string> ours;
            std::copy_if(sound.played.begin(), sound.played.end(), std::back_inserter(ours),
                         [](const std::string& s) { return s == "MenuSounds/RollOver1"; });
            EXPECT_EQ(ours.size(), shown ? 1u : 0u);
        }
    }
    // Puts the cursor back, as the last pass of the loop leaves it hidden.
    app->cursorVisible = true;
}

TEST_F(TimeMenuTest, TheBarFillsItsShareOfTheCapUpTo149Units) {
    const struct {
        float reputation;
        // The width is reputation / 300 x 149 with the fraction dropped: 100 gives 49.67 and so
        // 49, 150 gives 74.5 and so 74. From 300 upwards it stays at 149.
        int32_t width;
    } cases[] = {{0.0f, 0}, {100.0f, 49}, {150.0f, 74}, {300.0f, 149}, {1000.0f, 149}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reputation);
        // Stored, as a load gives it: a file may hold more than the cap.
        test::GoldenShop record;
        record.reputation = c.reputation;
        ASSERT_NE(model_kit::PlaceStoredShop(0, record), nullptr);
        // Optional, so that a bar whose green corner was never drawn fails instead of passing for
        // one of width 0.
        std::optional<float> right;
        bool left = false;
        for (const test::EngineCall& draw : Rendered())
            for (const RwDxIm2DVertex& v : draw.vertices) {
                // The bar runs from red at its fixed left edge, x = 118, to green at its moving
                // right edge. Both corners are sought at the same height, 703, and the distance
                // between them is the filled width.
                if (v.colour == 0xFFFF0000u && Near(v, 118.0f, 768.0f - 65.0f)) left = true;
                if (v.colour == 0xFF00FF00u && std::fabs(v.y - (768.0f - 65.0f)) < 0.01f)
                    right = v.x;
            }
        EXPECT_TRUE(left);
        ASSERT_TRUE(right.has_value());
        EXPECT_NEAR(*right - 118.0f, float(c.width), 0.01f);
    }
}

// Amounts are in cents, so 100000 is exactly a thousand dollars and the first that doesn't pulse.
// Below it green and blue follow (1 + cos(10 t)) x 128 while red stays full: at t = 0.314 the
// cosine is -1 and pure red is left; at t = 0.1 the 197 is 0xC5.
TEST_F(TimeMenuTest, CashBelowAThousandDollarsPulsesRedAndAThousandIsWhite) {
    const struct {
        int32_t cash;
        float time;
        uint32_t colour;
    } cases[] = {
        {100000, 0.0f, 0xFFFFFFFFu},
        // (1 + cos 0) x 128 is limited to 255.
        {99999, 0.0f, 0xFFFFFFFFu},
        {99999, 0.31415927f, 0xFFFF0000u},
        // (1 + cos 1) x 128 = 197.2.
        {-500, 0.1f, 0xFFFFC5C5u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cash);
        model_kit::ReachCash(*GetGame().company, c.cash);
        app->totalTime = c.time;
        const std::vector<uint32_t> colours =
            TextColoursBetween(Rendered(), kPageTop + 100.0f, kPageTop + 126.0f);
        // Without this the loop below would pass on a frame that drew no cash at all.
        ASSERT_FALSE(colours.empty());
        for (uint32_t colour : colours) EXPECT_EQ(colour, c.colour) << std::hex << colour;
    }
}

TEST_F(TimeMenuTest, APopupDrawsInItsColourAboveTheCashAsItRises) {
    // Enough cash to keep it from pulsing; it is drawn from 100 down, outside the band searched
    // for the pop-up.
    model_kit::ReachCash(*GetGame().company, 500000);
    menu->AddMoneyPopup(1234, nullptr);
    ASSERT_TRUE(menu->Update(1.0f));
    // Half faded, 20 units up from 85.
    const std::vector<uint32_t> colours =
        TextColoursBetween(Rendered(), kPageTop + 60.0f, kPageTop + 70.0f);
    ASSERT_FALSE(colours.empty());
    // Alpha 0.5 becomes 0x80 and the gain's green of 0.8 becomes 204, which is 0xCC.
    for (uint32_t colour : colours) EXPECT_EQ(colour, 0x8000CC00u) << std::hex << colour;
}

TEST_F(TimeMenuTest, TheFirstHandPointsDownAtNineAndThirtyDegreesRightAtOne) {
    const struct {
        float time;
        // The tip lies at (81 sin a, 81 cos a) from the window's top left corner, y running
        // downwards. The angle grows by 7.5 degrees an hour from nine: 13:00 gives 30 degrees and
        // (40.5, 70.148), 17:00 gives 60 degrees and the same two numbers swapped.
        float x, y;
    } cases[] = {{32400.0f, 0.0f, 81.0f}, {46800.0f, 40.5f, 70.148f}, {61200.0f, 70.148f, 40.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        GetGame().session->SetTime(c.time);
        ASSERT_FLOAT_EQ(GetGame().session->GetTimeOfDay(), c.time);
        bool found = false;
        for (const test::EngineCall& draw : Rendered())
            for (const RwDxIm2DVertex& v : draw.vertices)
                if (v.colour == kClearGreen && std::fabs(v.x - c.x) < 0.01f &&
                    std::fabs(v.y - c.y) < 0.01f)
                    found = true;
        EXPECT_TRUE(found);
    }
}

TEST_F(TimeMenuTest, TheWeekdayIsNamedOnlyForCountersZeroToSix) {
    const struct {
        int32_t weekday;
        const char16_t* name;
    } cases[] = {{0, u"Monday"}, {6, u"Sunday"}, {7, u""}, {-1, u""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weekday);
        EXPECT_EQ(menu->WeekdayName(c.weekday), c.name);
        GetGame().session->RestoreCalendar(c.weekday, 0, 0);
        // The day line still draws, top right.
        bool topRight = false;
        for (const test::EngineCall& draw : Rendered())
            for (const RwDxIm2DVertex& v : draw.vertices)
                if (v.x > 900.0f && v.y < 40.0f) topRight = true;
        EXPECT_TRUE(topRight);
    }
}

TEST_F(TimeMenuTest, NothingDrawsWhileTheContactsBookIsOpen) {
    auto* city = new SKCity();
    ASSERT_TRUE(app->screens->AddChild(city));
    SKCityTestSeam::GiveContactsBook(*city);
    SKBlackBookTestSeam::StandAtNode(*city->BlackBook(), SKBlackBook::kPage);
    EXPECT_TRUE(Rendered().empty());
    // The same city with its book back at the icon draws the menu again, so it was the open page
    // and not the city's presence that kept the frame empty.
    SKBlackBookTestSeam::StandAtNode(*city->BlackBook(), SKBlackBook::kIcon);
    EXPECT_FALSE(Rendered().empty());
}

TEST_F(TimeMenuTest, WithoutItsAnimationTheMenuDoesNotStart) {
    // The loaded file stays cached while a page holds it.
    menu->Cleanup();
    HideData(OnDisk(TimeMenu::kAnimation));
    // A new menu has to load the animation for itself. Had the fixture's menu not let go of it
    // first, the cached copy could have served and Init would not have met the missing file.
    TimeMenu missing;
    EXPECT_FALSE(missing.Init());
}

}  // namespace
}  // namespace time_menu_test
