// The hover tip over a page's buttons, its placement, fade and box, the
// tutorial's page marker and the speed icon, as they reach the layers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/image/surface.h"
#include "framework/app/game_hooks.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/text_measure.h"
#include "tests/framework/ui/menu_page_fixture.h"

namespace ui_test {
namespace {

using namespace test;

// Writes each UTF-16 unit as its low byte and then its high byte, so u"4" becomes 34 00 in hex,
// before handing the bytes to the table reader. A line holds a group, a number, a name and the
// text; 41 is 0x29 and 13 is 0x0D, which together make the key 0x290D.
void ReadTexts(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    Unicode::ReadTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// SmallPage with buttons named after tip table entries.
PlayerData TippedPage() {
    PlayerData data = SmallPage();
    data.tags[0].name = "close-btn";  // 0x290D
    data.tags[1].name = "back_btn";   // 0x290E
    return data;
}

using HoverTipTest = MenuPageTest;

TEST_F(HoverTipTest, ATipShowsAfterTheDelayOnlyForATextAndAtOnceWhenMovingOn) {
    // Number 14 has a name but no text, which makes back_btn a button that has a tip key and
    // nothing to show.
    ReadTexts(u"41 13 CloseTip Close the page\r\n41 14 BackTip \r\n");
    TestPage* page = LoadPage("Menus/tipped.anm", TippedPage(), MenuPage::AnchorMode::TopLeft);
    HoverTip& tip = GetHoverTip();
    PointAt(30, 25);  // close-btn: 20..60 x 20..40
    page->UpdateHover(30, 25);
    // The delay has to be exceeded: at exactly 1.5 seconds the tip is still hidden, and the next
    // 0.01 brings it up.
    page->Update(1.5f);
    EXPECT_FALSE(tip.visible);
    page->Update(0.01f);
    ASSERT_TRUE(tip.visible);
    EXPECT_EQ(tip.text, u"Close the page");
    // The centre goes 32 to the right of the pointer, 30 + 32 = 62. The text is short enough that
    // its box needs no push away from the left edge.
    EXPECT_FLOAT_EQ(tip.x, 30 + 32 + 0.0f);

    // back_btn's text is empty: no tip, the first fades.
    page->UpdateHover(130, 65);
    EXPECT_EQ(page->hoveredButton, nullptr);
    EXPECT_TRUE(tip.fading);
    ReadTexts(u"41 14 BackTip Go back\r\n");
    // The button was not kept as hovered while its text was empty, so a move of one pixel looks
    // the text up again and now finds one.
    page->UpdateHover(131, 65);
    ASSERT_NE(page->hoveredButton, nullptr);
    page->Update(0.0f);  // the tip still shows while fading: no delay
    EXPECT_EQ(tip.text, u"Go back");
    EXPECT_FALSE(tip.fading);
    // Showing the next tip ends the fade and leaves it fully opaque.
    EXPECT_FLOAT_EQ(tip.alpha, 255.0f);
}

TEST_F(HoverTipTest, PlacementFadeAndTheTipsFlag) {
    HoverTip& tip = GetHoverTip();
    // The centre lies 32 from the pointer on each axis. Near the left or top edge it goes right or
    // down, otherwise left or up: here x is 50 + 32 = 82 and y is 300 - 32 = 268.
    ASSERT_TRUE(tip.Show(true, u"Hi", 50, 300));
    EXPECT_FLOAT_EQ(tip.x, 82.0f);
    EXPECT_FLOAT_EQ(tip.y, 268.0f);
    ASSERT_GT(tip.Font(), 0);
    // A wide text near the right edge ends 10 pixels inside the 1024 window.
    const std::u16string wide(40, u'W');
    // The box reaches half the text's width plus 4 to each side of the centre. From 1014 - 32 =
    // 982 a text over 100 wide would end beyond 1036, so the centre moves left until the right
    // edge is at 1014.
    ASSERT_TRUE(tip.Show(true, wide, 1014, 300));
    ASSERT_GT(tip.textWidth, 100.0f);
    EXPECT_FLOAT_EQ(tip.x + tip.textWidth / 2 + 4, 1014.0f);
    // The same on the left: a centre at 10 + 32 = 42 would put the box's edge below zero, so it
    // moves until that edge is at 10.
    ASSERT_TRUE(tip.Show(true, wide, 10, 300));
    EXPECT_FLOAT_EQ(tip.x - tip.textWidth / 2 - 4, 10.0f);
    // Hidden showing moves the text only.
    tip.visible = false;
    // The first argument asks for visibility; with false the text and place are still taken. At y
    // 50 the tip goes below the pointer, 50 + 32 = 82.
    ASSERT_TRUE(tip.Show(false, u"x", 500, 50));
    EXPECT_FALSE(tip.visible);
    EXPECT_FLOAT_EQ(tip.y, 82.0f);

    ASSERT_TRUE(tip.Show(true, u"Hi", 300, 300));
    tip.FadeOut();
    // A fade lasts half a second. At 0.49 the tip still shows, and the last 0.01 takes the alpha
    // to 0 and hides it.
    EXPECT_TRUE(tip.Update(0.49f));
    EXPECT_TRUE(tip.visible);
    tip.Update(0.01f);
    EXPECT_FALSE(tip.visible);
    EXPECT_FLOAT_EQ(tip.alpha, 0.0f);

    ASSERT_TRUE(tip.Show(true, u"Hi", 300, 300));
    // With the flag off, Update and Draw both return false and no draw call is logged.
    TheMenuGame().tipsOn = false;
    tip.FadeOut();
    EXPECT_FALSE(tip.Update(1.0f));
    Frame([&] { EXPECT_FALSE(tip.Draw()); });
    EXPECT_TRUE(log->Draws().empty());
    TheMenuGame().tipsOn = true;
    // Game type 2 gets no tip drawn even with the flag on again.
    TheMenuGame().gameType = 2;
    Frame([&] { EXPECT_FALSE(tip.Draw()); });
    EXPECT_TRUE(log->Draws().empty());
}

TEST_F(HoverTipTest, TheTipBoxIsAnOutlineAndAYellowFillUnderBlackText) {
    HoverTip& tip = GetHoverTip();
    ASSERT_TRUE(tip.Show(true, u"Hi", 300, 300));  // centre (268, 268)
    // 128 is 0x80, the top byte expected in each colour below.
    tip.alpha = 128.0f;
    Frame([&] { EXPECT_TRUE(tip.Draw()); });
    const auto draws = log->Draws();
    ASSERT_GE(draws.size(), 3u);
    // Half the box's width: half the text plus a margin of 4. Half its height is 8.
    const float w = tip.textWidth / 2 + 4;
    // Listed in drawing order. The outline is one pixel larger on each side, 259 to 277 in height
    // against 260 to 276 for the fill, so a black rim is left around it; drawn second it would
    // cover the fill.
    const struct {
        float grow;
        uint32_t colour;
    } boxes[] = {{1.0f, 0x80000000u}, {0.0f, 0x80FFFFC8u}};
    for (size_t b = 0; b < 2; ++b) {
        const auto& v = draws[b]->vertices;
        ASSERT_EQ(v.size(), 4u);
        const float g = boxes[b].grow;
        // Vertex 0 is the top left corner and vertex 3 the bottom right, so these two fix the
        // whole box.
        EXPECT_FLOAT_EQ(v[0].x, 268 - w - g);
        EXPECT_FLOAT_EQ(v[0].y, 268 - 8 - g);
        EXPECT_FLOAT_EQ(v[3].x, 268 + w + g);
        EXPECT_FLOAT_EQ(v[3].y, 268 + 8 + g);
        EXPECT_FLOAT_EQ(v[1].v, 1.0f);
        EXPECT_EQ(v[0].colour, boxes[b].colour);
    }
    // The text: black at the tip's alpha, left of the centre by half its width.
    EXPECT_EQ(draws[2]->vertices[0].colour, 0x80000000u);
}

TEST_F(HoverTipTest, TheMarkerCirclesTheButtonSqueezedToItsShape) {
    TestPage* page = LoadPage("Menus/small.anm", SmallPage(), MenuPage::AnchorMode::Explicit);
    app->totalTime = 0.0f;  // sin 0: the smallest pulse
    const RwRect button{100, 100, 40, 20};
    TutorialHighlight& marker = GetTutorialHighlight();
    marker.Set(page, &button, true);
    ASSERT_TRUE(marker.active);
    ASSERT_NE(marker.texture, nullptr);
    // A value other than zero, so that the reset by the next Set can be seen.
    marker.dragX = 3.0f;
    marker.Set(page, nullptr, false);  // keeps the rectangle, resets the rest
    EXPECT_EQ(marker.width, 40);
    EXPECT_FLOAT_EQ(marker.dragX, 0.0f);
    Frame([&] { EXPECT_TRUE(marker.Draw(5.0f, 7.0f)); });
    const auto draws = log->Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& v = draws[0]->vertices;
    ASSERT_EQ(v.size(), 4u);
    // Radius -50, the height squeezed by 0.6, centred on (120, 110).
    const float corners[4][4] = {
        {44.5f, 45.0f, 0, 0}, {44.5f, 75.0f, 0, 1}, {95.5f, 45.0f, 1, 0}, {95.5f, 75.0f, 1, 1}};
    // The corners run top left, bottom left, top right, bottom right. Draw's two arguments shift
    // each one, so the first lands at 44.5 + 5 = 49.5 and 45 + 7 = 52.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[size_t(i)].x, corners[i][0] + 5.0f) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].y, corners[i][1] + 7.0f) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].u, corners[i][2]);
        EXPECT_FLOAT_EQ(v[size_t(i)].v, corners[i][3]);
        EXPECT_EQ(v[size_t(i)].colour, 0xFFFFFFFFu);
    }
    // Only the owner draws it, at its anchor in mode 10.
    page->SetAnchorX(30.0f);
    page->SetAnchorY(40.0f);
    // The page passes its anchor as the offset, which puts the first corner at 74.5. The log holds
    // this frame's draws alone, so index 0 is the marker.
    Frame([&] { EXPECT_TRUE(page->DrawMarker()); });
    EXPECT_FLOAT_EQ(log->Draws()[0]->vertices[0].x, 44.5f + 30.0f);
    TestPage* other = LoadPage("Menus/small.anm", SmallPage(), MenuPage::AnchorMode::Explicit);
    EXPECT_FALSE(other->DrawMarker());
    // Deactivating the page that owns the marker also switches the marker off.
    page->OnActivate(false);
    EXPECT_FALSE(marker.active);
}

TEST_F(HoverTipTest, TheSpeedIconOfTheSessionsSettingDrawsAtTheBottomLeft) {
    TestPage* page = LoadPage("Menus/small.anm", SmallPage(), MenuPage::AnchorMode::TopLeft);
    page->showTimeIcons = true;
    // Static because the hook's lambda captures nothing, yet has to see the value each case sets.
    static int speed = 0;
    hooks.sessionSpeed = [] { return speed; };
    SetGameHooks(&hooks);
    const struct {
        int speed;
        float x, y, w, h;
    } cases[] = {{0, 0, 768 - 57, 34, 35}, {1, 35, 768 - 60, 45, 21}, {2, 32, 768 - 37.5f, 48, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        speed = c.speed;
        Frame([&] { page->Render(); });
        const test::EngineCall* icon = nullptr;
        // The loop keeps the last white quad with four vertices, so the icon must come after any
        // other such quad of the page.
        for (const test::EngineCall* draw : log->Draws())
            if (draw->vertices.size() == 4 && draw->vertices[0].colour == 0xFFFFFFFFu) icon = draw;
        ASSERT_NE(icon, nullptr);
        EXPECT_NEAR(icon->vertices[0].x, c.x, 0.01f);
        EXPECT_NEAR(icon->vertices[0].y, c.y, 0.01f);
        EXPECT_NEAR(icon->vertices[3].x - icon->vertices[0].x, c.w, 0.01f);
        EXPECT_NEAR(icon->vertices[3].y - icon->vertices[0].y, c.h, 0.01f);
    }
}

}  // namespace
}  // namespace ui_test
