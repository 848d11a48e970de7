/*
 * Tests how a menu page loads its animation, runs the messages its labels post, finds its frames
 * and texts, places itself on the screen and answers the mouse. Most tests load a small generated
 * page and then drive it by hand: a message goes into the player's queue and Advance handles it,
 * calling the handlers that write to the page's list of calls. The allowed buttons, the page lock
 * and the game type are shared between pages, so a test that depends on them sets them itself.
 * Rendering comes before the mouse is tried, because it works out the page's rectangle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/2d/figure.h"
#include "engine/2d/node.h"
#include "engine/2d/player.h"
#include "engine/2d/typeface.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/app/input_manager.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_key.h"
#include "framework/scene/rws_file.h"
#include "framework/services/critical_section.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_globals.h"
#include "tests/framework/ui/menu_page_fixture.h"
#include "tools/mkdata/menu_data.h"

namespace ui_test {
namespace {

using namespace test;

// The sound expected when a label beginning with r or T comes up, whether the label is then
// allowed or refused.
constexpr const char* kRollOver = "Druvo/Button Events/Radial Menu/Roll Over";

// Queues the message a label sends when the animation reaches it, without any pointer or button.
// Nothing happens until the next Advance, which looks the tag up and calls its handler.
void PostLabel(MenuPage* page, int32_t tag) {
    const Rt2dMessage message{RT2D_MSG_USER, -1, tag, 0};
    Rt2dPlayer_PostMessages(page->GetPlayer(), &message, 1);
}

TEST_F(MenuPageTest, APageLoadsBindsItsLabelsAndAMissingFileLeavesNoPlayer) {
    TestPage* missing = LoadPage("Menus/none.anm", {}, MenuPage::AnchorMode::TopLeft);
    // Built by hand rather than through LoadPage, so that the result of LoadAnimation itself can
    // be checked.
    TestPage* absent = new TestPage();
    pages.push_back(absent);
    absent->Init();
    EXPECT_FALSE(absent->LoadAnimation("Menus/absent.anm", false));
    EXPECT_EQ(absent->GetPlayer(), nullptr);
    // A page without a player has nothing to advance or draw, and both calls still report success.
    EXPECT_TRUE(absent->Update(0.1f));
    EXPECT_TRUE(absent->Render());
    EXPECT_EQ(missing->GetPlayer(), nullptr);

    TestPage* page = LoadPage("Menus/small.anm", SmallPage(), MenuPage::AnchorMode::TopLeft);
    ASSERT_NE(page->GetPlayer(), nullptr);
    // Labels are bound to their tag's index in the animation. The first two tags are the buttons,
    // so the labels start at 2.
    EXPECT_EQ(page->mainIndex, 2);
    EXPECT_EQ(page->buyIndex, 3);
    // A label the animation lacks keeps -1 and gets no handler, which leaves two handlers.
    EXPECT_EQ(page->missingIndex, -1);
    EXPECT_EQ(page->labelHandlers.size(), 2u);
}

TEST_F(MenuPageTest, StopAndPlayAimedAtTheRunningAnimationActOnAnimationZero) {
    TestPage* page = LoadPage("Menus/small.anm", SmallPage(), MenuPage::AnchorMode::TopLeft);
    Rt2dTrack* track = Rt2dPlayer_GetTrack(page->GetPlayer(), 0);
    page->Stop();
    // Stop and Play only post a message to the player, so an Advance of zero time is needed before
    // the track's flag changes.
    page->Advance(0.0f);
    EXPECT_NE(track->flags & RT2D_TRACK_STOPPED, 0u);
    page->Play();
    page->Advance(0.0f);
    EXPECT_EQ(track->flags & RT2D_TRACK_STOPPED, 0u);
    EXPECT_EQ(page->calls, (std::vector<std::string>{"stop", "play"}));
}

TEST_F(MenuPageTest, ATutorialGameLetsOnlyAllowedLabelsThrough) {
    TestPage* page = LoadPage("Menus/small.anm", SmallPage(), MenuPage::AnchorMode::TopLeft);
    // In game type 2 a label runs only if its name is in AllowedButtons, which is empty at this
    // point.
    TheMenuGame().gameType = 2;
    PostLabel(page, page->mainIndex);
    PostLabel(page, page->buyIndex);
    // Advance stops at the refused rMain and returns false, leaving buy in the queue. The roll
    // over sound plays all the same.
    EXPECT_FALSE(page->Advance(0.0f));
    EXPECT_TRUE(page->calls.empty());
    EXPECT_EQ(sounds.played, std::vector<std::string>{kRollOver});
    // The refusal held back the message behind it; allowed, both run.
    MenuPage::AllowedButtons() = {"rMain", "buy"};
    PostLabel(page, page->mainIndex);
    EXPECT_TRUE(page->Advance(0.0f));
    // buy was still waiting from before, so it runs ahead of the newly posted rMain.
    EXPECT_EQ(page->calls, (std::vector<std::string>{"buy", "rMain"}));
    EXPECT_EQ(sounds.played, (std::vector<std::string>{kRollOver, kRollOver}));

    // A refused label not beginning with r or T is silent.
    page->calls.clear();
    MenuPage::AllowedButtons() = {"rMain"};
    PostLabel(page, page->buyIndex);
    page->Advance(0.0f);
    EXPECT_TRUE(page->calls.empty());
    // Still the two sounds from before: the refusal of buy added none.
    EXPECT_EQ(sounds.played.size(), 2u);
    // Activation empties the list.
    page->OnActivate(true);
    EXPECT_TRUE(MenuPage::AllowedButtons().empty());
}

TEST_F(MenuPageTest, ALabelMessageOfATagThePlayerLacksIsDropped) {
    TestPage* page = LoadPage("Menus/small.anm", SmallPage(), MenuPage::AnchorMode::TopLeft);
    // Neither 99 nor -1 is a tag of this player. Each ends its Advance with false and is used up,
    // so the valid message behind them runs on the third call and is not lost.
    PostLabel(page, 99);
    PostLabel(page, -1);
    PostLabel(page, page->buyIndex);
    EXPECT_FALSE(page->Advance(0.0f));
    EXPECT_FALSE(page->Advance(0.0f));
    EXPECT_TRUE(page->calls.empty());
    EXPECT_TRUE(page->Advance(0.0f));
    EXPECT_EQ(page->calls, std::vector<std::string>{"buy"});
}

TEST_F(MenuPageTest, AdvanceRunsNothingWhileThePageLockIsHeldElsewhere) {
    TestPage* page = LoadPage("Menus/small.anm", SmallPage(), MenuPage::AnchorMode::TopLeft);
    PostLabel(page, page->buyIndex);
    // Lets the two threads take turns: 1 means the holder has the lock, 2 tells it to let go.
    std::atomic<int> step{0};
    std::thread holder([&] {
        MenuPage::GetPageLock()->Lock();
        step = 1;
        while (step != 2) std::this_thread::yield();
        MenuPage::GetPageLock()->Unlock();
    });
    while (step != 1) std::this_thread::yield();
    // Advance has to return at once when the lock is taken. If it waited, step would never reach 2
    // and the test would hang.
    page->Advance(0.0f);
    EXPECT_TRUE(page->calls.empty());
    step = 2;
    holder.join();
    // The message stayed in the queue while the lock was held, so it runs now.
    EXPECT_TRUE(page->Advance(0.0f));
    EXPECT_EQ(page->calls, std::vector<std::string>{"buy"});
    // Advance must release the lock as often as it takes it, or other threads would stay shut out.
    EXPECT_EQ(MenuPage::GetPageLock()->GetLockCount(), 0);
}

TEST_F(MenuPageTest, FrameTagsAndLabels) {
    TestPage* page = LoadPage("Menus/small.anm", SmallPage(), MenuPage::AnchorMode::TopLeft);
    int frame = -1;
    float time = -1.0f;
    // This page has no tag called start, so both lookups fail; end lies at one second, on frame 1.
    EXPECT_FALSE(page->GoToFrameTag("start", &frame));
    EXPECT_FALSE(page->GetFrameTagTime("start", &time));
    EXPECT_TRUE(page->GetFrameTagTime("end", &time));
    EXPECT_FLOAT_EQ(time, 1.0f);
    ASSERT_TRUE(page->GoToFrameTag("end", &frame));
    EXPECT_EQ(frame, 1);
    // The jump takes effect with the next Advance, even one of zero time, while Rewind below moves
    // the timeline at once.
    page->Advance(0.0f);
    Rt2dTrack* track = Rt2dPlayer_GetTrack(page->GetPlayer(), 0);
    EXPECT_EQ(Rt2dTimeline_GetCurrentIndex(&track->timeline), 1);
    page->Rewind();
    EXPECT_EQ(Rt2dTimeline_GetCurrentIndex(&track->timeline), 0);

    // The search goes by the text a label shows, not by its name, and gives null when no label
    // contains it.
    EXPECT_EQ(page->FindLabelContaining("Total"), nullptr);
    Rt2dNode* label = page->FindLabelContaining("Score");
    ASSERT_NE(label, nullptr);
    // 16-bit text, which has to be narrowed to fit this label's 8-bit text.
    const std::u16string name(300, u'x');
    // Longer than any fixed buffer; the format's %s takes only a string.
    ASSERT_TRUE(page->SetLabelText(label, "Score: %d %s %s", 1500, name));
    // The format has one %s more than there are arguments, and the surplus one stays in the text
    // as written.
    const std::string text = static_cast<const char*>(Rt2dLabel_GetText(label));
    EXPECT_EQ(text, "Score: 1500 " + std::string(300, 'x') + " %s");
}

// A label whose typeface holds codes of 128 and up reads its text as 16-bit
// units: the formatted text is given to it widened.
TEST_F(MenuPageTest, ALabelInASixteenBitTypefaceGetsItsTextWidened) {
    std::filesystem::create_directories(DataPath("fonts"));
    const std::vector<uint8_t> picture = SolidBmp(16, 16, 255, 255, 255);
    std::ofstream(DataPath("fonts/wide.bmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size()));
    // The typeface holds S and the code 0xE9, which is 233. That one code above 127 is enough to
    // make the whole typeface 16-bit.
    std::ofstream(DataPath("fonts/wide.met"), std::ios::binary)
        << Metrics1Text("wide", 0, {{'S', 0, 0, 4, 8}, {0xE9, 4, 0, 8, 8}});
    PlayerData data = SmallPage();
    NodeData& label = data.scene->root.children[3];
    label.typeface = "wide";
    // The length is given because the text is the two bytes 53 00, a single 16-bit S. Without it
    // the string would end at the zero byte.
    label.text = std::string("S\0", 2);
    label.wideText = true;
    TestPage* page = LoadPage("Menus/wide.anm", data, MenuPage::AnchorMode::TopLeft);
    Rt2dNode* node = Rt2dGroup_GetChild(page->scene, 3);
    ASSERT_TRUE(Rt2dNode_IsLabel(node));
    ASSERT_NE(Rt2dLabel_GetTypeface(node), nullptr);
    ASSERT_EQ(Rt2dTypeface_Is16Bit(Rt2dLabel_GetTypeface(node)), 1);
    ASSERT_TRUE(page->SetLabelText(node, "Score %d", 42));
    // The label returns an untyped pointer, so the caller must know the width. Reading it as
    // 16-bit units up to a zero unit also shows that the terminator was widened.
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(Rt2dLabel_GetText(node))), u"Score 42");
}

// The generated sample page: its buttons' labels bind, its panel finds the
// texture beside it, and the panel's texture coordinates move a tenth of a
// texel once, not again for a second page opening the same file.
TEST_F(MenuPageTest, TheSamplePageLoadsWithItsTextureShiftedOnce) {
    ASSERT_TRUE(Mkdata_WriteMenuPage(DataPath("")));
    // Owned by the test and not by the fixture, so that both pages can be released here in a
    // chosen order.
    auto first = std::make_unique<TestPage>();
    first->Init();
    ASSERT_TRUE(first->LoadAnimation(kMkdataMenuPage, false));
    EXPECT_EQ(first->mainIndex, 2);
    Rt2dNode* panel = Rt2dGroup_GetChild(first->scene, 0);
    ASSERT_TRUE(Rt2dNode_IsFigure(panel));
    const RpGeomData* g = panel->figure.def->geometry;
    ASSERT_NE(g->matList.materials[0]->texture, nullptr);
    RwTex* texture = g->matList.materials[0]->texture;
    EXPECT_EQ(texture->filterAddressing & 0xFF00u, 0x3300u);  // clamped both ways
    // A tenth of a texel as a texture coordinate, which depends on the width: for a texture 64
    // wide it would be 0.1 / 64 = 0.0015625.
    const float du = 0.1f / float(texture->surface->width);
    // Any vertex of the panel will do. It may lie on the left or the right edge, so the check
    // accepts both 0 + du and 1 + du.
    const uint16_t v = g->triangles[0].vertex[0];
    const float shifted = g->texCoords[0][v].x;
    EXPECT_TRUE(std::fabs(shifted - du) < 1e-6f || std::fabs(shifted - 1.0f - du) < 1e-6f)
        << shifted;

    auto second = std::make_unique<TestPage>();
    second->Init();
    ASSERT_TRUE(second->LoadAnimation(kMkdataMenuPage, false));
    // Both pages use the same loaded file and thus the same geometry. A shift on every load would
    // move the coordinates by two tenths after the second page.
    EXPECT_EQ(second->sceneFile, first->sceneFile);
    EXPECT_EQ(g->texCoords[0][v].x, shifted);
    second.reset();
    first.reset();
}

TEST_F(MenuPageTest, AnchorModesPlaceThePageAndChooseItsFilter) {
    TestPage* page = LoadPage("Menus/small.anm", SmallPage(), MenuPage::AnchorMode::TopLeft);
    // The anchor counts only in mode 10. The half in y shows that the rectangle keeps the
    // fraction, while GetAnchorYInt drops it.
    page->SetAnchorX(30.0f);
    page->SetAnchorY(40.5f);
    EXPECT_EQ(page->GetAnchorYInt(), 40);
    // 1024 x 768 window, 200 x 100 page.
    const struct {
        int mode;
        PageRect rect;
        intptr_t filter;
    } cases[] = {
        {1, {412, 334, 612, 434}, 1},  {2, {0, 0, 200, 100}, 1},
        {3, {0, 334, 200, 434}, 1},    {4, {0, 668, 200, 768}, 1},
        {5, {412, 668, 612, 768}, 1},  {6, {824, 668, 1024, 768}, 1},
        {7, {824, 334, 1024, 434}, 1}, {8, {824, 0, 1024, 100}, 1},
        {9, {412, 0, 612, 100}, 1},    {10, {30, 40.5f, 230, 140.5f}, 1},
        {0, {0, 668, 1024, 1436}, 2},  {11, {0, 668, 1024, 1436}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        page->anchorMode = static_cast<MenuPage::AnchorMode>(c.mode);
        // The rectangle and the filter are worked out while rendering, so changing the mode has no
        // effect on them until the page is drawn.
        RenderPage(page);
        EXPECT_FLOAT_EQ(page->pageRect.left, c.rect.left);
        EXPECT_FLOAT_EQ(page->pageRect.top, c.rect.top);
        EXPECT_FLOAT_EQ(page->pageRect.right, c.rect.right);
        EXPECT_FLOAT_EQ(page->pageRect.bottom, c.rect.bottom);
        const auto states = log->States();
        // The filter must reach the device as a render state, and not only be remembered by the
        // page.
        EXPECT_NE(std::find(states.begin(), states.end(),
                            RwRenderStateValue{RW_STATE_TEXTURE_FILTER, c.filter}),
                  states.end());
        EXPECT_EQ(page->textureFilter, c.filter);
    }
}

TEST_F(MenuPageTest, AMaskedPagePassesPressesOnClearPixelsToTheScreensBelow) {
    TestPage* page = LoadPage("Menus/small.anm", SmallPage(), MenuPage::AnchorMode::Centre);
    // Places the page at 412..612 by 334..434, so the point (450, 350) is pixel (38, 16) of the
    // page.
    RenderPage(page);
    MouseDevice* mouse = app->input->GetMouse();
    // Without a mask any drawn shape takes the press.
    PointAt(450, 350);
    // The numbers are the motion in x and y, the wheel, the pressed buttons and the released ones;
    // 1 is the left button and 2 the right.
    EXPECT_TRUE(page->OnMouse(mouse, 0, 0, 0, 1, 0));
    EXPECT_FALSE(page->OnMouse(mouse, 0, 0, 0, 0, 1));  // a release takes nothing
    PointAt(300, 350);
    EXPECT_FALSE(page->OnMouse(mouse, 0, 0, 0, 1, 0));  // beside the page
    PointAt(450, 350);
    EXPECT_FALSE(page->OnMouse(mouse, 0, 0, 0, 2, 0));  // the right button posts nothing

    // A mask whose only drawn pixel is (38, 16) of the page.
    page->hitMaskWidth = 200;
    page->hitMaskHeight = 100;
    // One bit for each pixel: a row of 200 takes 25 bytes, and there are 100 rows.
    page->hitMask.assign(25 * 100, 0);
    // The lowest bit is the leftmost pixel. Pixel (38, 16) is in byte 16 * 25 + 4 = 404, at bit 6,
    // which has the value 0x40.
    page->hitMask[16 * 25 + 38 / 8] = uint8_t(1u << (38 % 8));
    // Marks the mask as ready, so the page goes by the one filled in here.
    page->hitMaskBuilt = true;
    // Empties the queue of the earlier presses, so that the count below covers the next call
    // alone.
    page->Advance(0.0f);
    // One pixel to the left of the drawn one, so the mask is clear here although the page's shape
    // covers it.
    PointAt(412 + 37, 334 + 16);
    EXPECT_FALSE(page->OnMouse(mouse, 0, 0, 0, 1, 0));
    // Only the pointer's position went to the player, no button message.
    const Rt2dMessageQueue& queue = page->GetPlayer()->queue;
    ASSERT_EQ(queue.fill - queue.read, 1);
    EXPECT_EQ(queue.items[queue.read].type, RT2D_MSG_POINTER);
    PointAt(412 + 38, 334 + 16);
    EXPECT_TRUE(page->OnMouse(mouse, 0, 0, 0, 1, 0));
    // 412 + 238 = 650 is beyond the page's right edge at 612, so the press misses before the mask
    // matters.
    PointAt(412 + 238, 334 + 16);
    EXPECT_FALSE(page->OnMouse(mouse, 0, 0, 0, 1, 0));
    // A hidden cursor takes nothing.
    app->SetCursorVisible(false);
    PointAt(412 + 38, 334 + 16);
    EXPECT_FALSE(page->OnMouse(mouse, 0, 0, 0, 1, 0));
    // The cursor belongs to the shared app, so it is shown again before the test ends.
    app->SetCursorVisible(true);
}

TEST_F(MenuPageTest, TheButtonTipTableHoldsSixtyOneNamesOfGroupFortyOne) {
    // There are more names than numbers, because a few buttons share one: kitchen_btn has 0x2904,
    // which another name in the table also gives.
    EXPECT_EQ(MenuPage::ButtonTipCount(), 61u);
    const struct {
        const char* name;
        TextKey text;
    } cases[] = {{"hud-btn", TextKey{0x2900}},
                 {"budgetUp-btn", TextKey{0x2926}},
                 {"food-prepackaged", TextKey{0x2927}},
                 {"food-processed-btn", TextKey{0x2928}},
                 {"markup+_btn", TextKey{0x2929}},
                 {"kitchen_btn", TextKey{0x2904}},
                 {"shop_btn", TextKey{0x292E}},
                 {"accesories-btn", TextKey{0x293A}},
                 {"advertising-btn", TextKey{0x2920}},
                 {"accounts-btn", TextKey{0x2923}},
                 {"unknown-btn", TextKey{}}};
    for (const auto& c : cases) EXPECT_EQ(MenuPage::GetButtonTip(c.name), c.text) << c.name;
    // One entry for each number from 0x2900 to 0x293A, 59 in all.
    std::vector<bool> used(0x3B, false);
    // Every number of the group but 0x292D has a name.
    const char* names[] = {"hud-btn",
                           "options-btn",
                           "cityshop-btn",
                           "camera-btn",
                           "kitchen-btn",
                           "pda-btn",
                           "x10-btn",
                           "x100-btn",
                           "x1-btn",
                           "donContact-btn",
                           "tonyContact-btn",
                           "jimmyContact-btn",
                           "lillieContact-btn",
                           "close-btn",
                           "back_btn",
                           "home_btn",
                           "exit_btn",
                           "mm_reputation-btn",
                           "mm_accounts-btn",
                           "mm_products-btn",
                           "mm_facilities-btn",
                           "mm_recruit-btn",
                           "mm_staff-btn",
                           "salary_dwn-btn",
                           "salary_up-btn",
                           "recruit-btn",
                           "profile-btn",
                           "wardrobe-btn",
                           "development-btn",
                           "recruitment-btn",
                           "shopallocation-btn",
                           "accountsAccounts-btn",
                           "accountsAdvertising-btn",
                           "accountsLoans-btn",
                           "accounts_marketing-btn",
                           "accounts_accounts-btn",
                           "lock-btn",
                           "budgetDwn-btn",
                           "budgetUp-btn",
                           "food-prepackaged",
                           "food-processed-btn",
                           "food-inhouse-btn",
                           "food-speciality-btn",
                           "markup+_btn",
                           "markup-_btn",
                           "shop_btn",
                           "upgradeshop-btn",
                           "processed-btn",
                           "inhouse-btn",
                           "speciality-btn",
                           "condinments-btn",
                           "prepackaged-btn",
                           "checkout-btn",
                           "addToCart-btn",
                           "clothing-btn",
                           "swimsuits-btn",
                           "shoes-btn",
                           "accesories-btn"};
    for (const char* name : names)
        used[size_t(static_cast<int32_t>(MenuPage::GetButtonTip(name)) - 0x2900)] = true;
    // The 58 names have to cover the 58 numbers other than 0x2D, so no two of them may share one.
    // The table's other three names, kitchen_btn, advertising-btn and accounts-btn, repeat
    // numbers.
    for (size_t i = 0; i < used.size(); ++i) EXPECT_EQ(used[i], i != 0x2D) << i;
}

}  // namespace
}  // namespace ui_test
