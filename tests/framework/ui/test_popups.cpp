#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_panel.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_screen.h"
#include "tests/framework/ui/widget_fixture.h"
#include "tests/support/allocation_sweep.h"
#include "tests/support/test_memory.h"

namespace ui_test {
namespace {

constexpr int kEnter = 0x1C;
constexpr int kPadEnter = 0x9C;
constexpr int kEscape = 0x01;

// A box's owner: only its rectangle is read.
struct OwnerPage : MenuPage {
    int GetID() override { return 0; }
};

// The queue, a visible tutorial screen in the application's screens, the
// box font with 10-pixel letters and rows 10 high.
class PopupTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        app->screens = new ScreenManager();
        tutorial = new FakeScreen(ScreenId::Tutorial);
        tutorial->visible = true;
        app->screens->AddChild(tutorial);
        queue = std::make_unique<PopupQueue>();
        std::vector<Cell> cells = {{u' ', 100, 0, 5, 10}};
        for (char16_t c = u'a'; c <= u'h'; ++c) cells.push_back({c, (c - u'a') * 12, 0, 10, 10});
        LoadCells("tx8_font_verdana10b1", cells);
        SetText(8198, "a");
    }
    void TearDown() override {
        queue.reset();
        WidgetTest::TearDown();
    }
    // A press of the left button at a point of the box's text panel.
    bool PressIn(const PopupBox& box, int x, int y) {
        PointAt(box.textPanel->x + x, box.textPanel->y + y);
        return queue->OnMouse(mouse, 0, 0, 0, 1, 0);
    }

    FakeScreen* tutorial = nullptr;
    std::unique_ptr<PopupQueue> queue;
};

TEST_F(PopupTest, ShowingABoxSetsTheNormalSpeedAndHidesTheTutorialUntilTheAnswer) {
    FakeGame_Setup().sessionSpeed = 2;
    app->cursorVisible = false;
    PopupBox box;
    EXPECT_TRUE(box.Show(u"ab", 2, true, nullptr, nullptr));
    EXPECT_EQ(FakeGame_Setup().sessionSpeed, 0);
    EXPECT_EQ(FakeLog_Lines(), (std::vector<std::string>{"CloseContextMenu", "ClosePageHelp"}));
    EXPECT_TRUE(app->cursorVisible);
    EXPECT_FALSE(tutorial->visible);
    EXPECT_EQ(queue->First(), &box);
    EXPECT_TRUE(IsPopupBoxOpen());
    ASSERT_NE(box.tickButton, nullptr);
    ASSERT_NE(box.crossButton, nullptr);

    // The tick's press closes the box and deletes the panels it sits in.
    EXPECT_TRUE(PressIn(box, box.tickButton->x + 5, box.tickButton->y + 5));
    EXPECT_EQ(box.textPanel, nullptr);
    EXPECT_FALSE(IsPopupBoxOpen());
    EXPECT_TRUE(tutorial->visible);
    EXPECT_FALSE(app->cursorVisible);
    EXPECT_FALSE(box.TakeCrossed());
    EXPECT_TRUE(box.TakeTicked());
    EXPECT_FALSE(box.TakeTicked());

    // A reset takes a box down without an answer and leaves the tutorial
    // screen hidden: the game's resets show it themselves.
    box.Show(u"ab", 2, true, nullptr, nullptr);
    box.Reset();
    EXPECT_FALSE(IsPopupBoxOpen());
    EXPECT_FALSE(tutorial->visible);
    EXPECT_FALSE(box.TakeTicked() || box.TakeCrossed());
}

// Each panel and button of a box refused in turn: Show answers false, shows
// nothing and leaves the tutorial and the cursor as they were.
TEST_F(PopupTest, ABoxThatCannotBeBuiltShowsNothing) {
    app->cursorVisible = false;
    test::TestMemory::PlanNothrowNew(true);
    const test::SweepResult result = test::SweepAllocations([&] {
        PopupBox box;
        const bool shown = box.Show(u"ab", 2, true, nullptr, nullptr);
        EXPECT_EQ(IsPopupBoxOpen(), shown);
        EXPECT_EQ(tutorial->visible, !shown);
        EXPECT_EQ(app->cursorVisible, shown);
        box.Reset();
        tutorial->visible = true;
        app->cursorVisible = false;
        return shown;
    });
    test::TestMemory::PlanNothrowNew(false);
    EXPECT_GE(result.refusedRuns, 4);  // two panels, the cross and the tick
}

TEST_F(PopupTest, BoxesShownInOneFrameAreAnsweredInTurn) {
    PopupBox first, second;
    first.Show(u"a", 1, true, nullptr, nullptr);
    second.Show(u"b", 3, true, nullptr, nullptr);
    ASSERT_EQ(queue->Count(), 2);
    EXPECT_EQ(queue->First(), &first);
    Frame([&] { queue->Render(); });
    const auto hostLines = FakeLog_Lines();
    EXPECT_EQ(std::count(hostLines.begin(), hostLines.end(), "RenderHostIntoPanel"), 1);
    EXPECT_TRUE(queue->OnKey(nullptr, kEnter, true));
    EXPECT_TRUE(first.TakeTicked());
    EXPECT_EQ(queue->First(), &second);
    EXPECT_TRUE(queue->OnKey(nullptr, kEscape, true));
    EXPECT_TRUE(second.TakeCrossed());
    EXPECT_EQ(queue->First(), nullptr);
    EXPECT_FALSE(queue->OnKey(nullptr, kEnter, true));

    // Shown again while queued, a box moves to the end.
    first.Show(u"a", 1, true, nullptr, nullptr);
    second.Show(u"b", 1, true, nullptr, nullptr);
    first.Show(u"a", 1, true, nullptr, nullptr);
    EXPECT_EQ(queue->First(), &second);
    EXPECT_EQ(queue->Count(), 2);
}

TEST_F(PopupTest, AModalBoxSwallowsInputAndAnOtherLetsMouseEventsThrough) {
    for (const bool modal : {true, false}) {
        SCOPED_TRACE(modal);
        PopupBox box;
        box.Show(u"ab", 2, modal, nullptr, nullptr);
        EXPECT_EQ(PressIn(box, 1, 1), modal);
        EXPECT_EQ(queue->OnMouse(mouse, 3, 4, 0, 0, 0), modal);
        EXPECT_EQ(queue->OnKey(nullptr, 0x1E, true), modal);
        EXPECT_FALSE(box.HandleMouse(mouse, 0, 0, 0, 1, 0));
        // The buttons work either way.
        EXPECT_EQ(PressIn(box, box.crossButton->x + 5, box.crossButton->y + 5), modal);
        EXPECT_TRUE(box.TakeCrossed());
    }
}

TEST_F(PopupTest, EnterTicksAnyBoxWithAPortraitAndEscapeCrossesSomeSets) {
    const struct {
        int set;
        bool escapeCrosses;
    } cases[] = {{1, false}, {2, true}, {3, true}, {4, true}, {5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        PopupBox box;
        box.Show(u"a", c.set, false, nullptr, nullptr);
        EXPECT_FALSE(box.OnKey(nullptr, kEscape, false));  // key-up
        EXPECT_EQ(box.OnKey(nullptr, kEscape, true), c.escapeCrosses);
        EXPECT_EQ(box.TakeCrossed(), c.escapeCrosses);
        box.Show(u"a", c.set, false, nullptr, nullptr);
        EXPECT_TRUE(box.OnKey(nullptr, c.set % 2 ? kEnter : kPadEnter, true));
        EXPECT_TRUE(box.TakeTicked());
    }
    // A box of the caller's widgets has no portrait: keys do nothing.
    PopupBox box;
    box.ShowWidget(new NinePanel(10, 10, 100, 50), u"Caption");
    EXPECT_FALSE(box.OnKey(nullptr, kEnter, true));
    EXPECT_FALSE(box.OnKey(nullptr, kEscape, true));
    EXPECT_EQ(queue->First(), &box);
    FakeLog_Clear();
    Frame([&] { EXPECT_TRUE(box.Draw()); });
    EXPECT_TRUE(FakeLog_Lines().empty());  // no host drawn
}

TEST_F(PopupTest, SetFiveClosesWithTheCrossAfterFiveSeconds) {
    FakeGame_Setup().tutorialHost = &queue;
    app->totalTime = 10.0f;
    PopupBox box;
    box.Show(u"a", 5, true, nullptr, nullptr);
    EXPECT_EQ(box.tickButton, nullptr);
    EXPECT_EQ(box.crossButton, nullptr);
    app->totalTime = 15.0f;
    FakeLog_Clear();
    queue->Update(0.25f);
    EXPECT_EQ(FakeLog_Lines(), (std::vector<std::string>{"AdvanceHost 0.250000"}));
    EXPECT_EQ(queue->First(), &box);
    app->totalTime = 15.01f;
    queue->Update(0.25f);
    EXPECT_EQ(queue->First(), nullptr);
    EXPECT_TRUE(box.TakeCrossed());
    EXPECT_FALSE(box.Update(0.25f));
}

// The box is 70 pixels larger than its text up to 380 pixels of text; wider
// texts wrap at 380 (450 wide) and past 330 pixels of height scroll at
// 450 x 400 with arrows.
TEST_F(PopupTest, TextsSizeTheBox) {
    const struct {
        int letters;
        int width, height;
        bool scrollable;
    } cases[] = {{37, 440, 80, false},
                 {38, 450, 80, false},
                 {39, 450, 90, false},
                 {1254, 450, 400, false},
                 {1255, 450, 400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        PopupBox box;
        const std::u16string text(static_cast<size_t>(c.letters), u'a');
        box.Show(text.c_str(), 1, true, nullptr, nullptr);
        EXPECT_EQ(box.textWidth, c.width);
        EXPECT_EQ(box.textHeight, c.height);
        EXPECT_EQ(box.scrollable != 0, c.scrollable);
        EXPECT_EQ(box.upArrow != nullptr, c.scrollable);
        EXPECT_EQ(box.downArrow != nullptr, c.scrollable);
        ASSERT_NE(box.textList, nullptr);
        EXPECT_EQ(box.textList->GetRowCount(), 1);
        if (c.scrollable) {
            EXPECT_EQ(box.upArrow->x, 450 - 35);
            EXPECT_EQ(box.downArrow->y, 400 - 65);
        }
    }
}

// Centred on the 1024 x 768 screen, the portrait 5 pixels in and centred
// on the text panel, the list 35 pixels into the panel.
TEST_F(PopupTest, LayoutCentresTheBoxOnTheScreenOrItsOwnersPage) {
    OwnerPage owner;  // outlives the box
    PopupBox box;
    const std::vector<std::u16string> lines = {u"ab", u"cd", u"ef"};
    box.Show(nullptr, 1, true, nullptr, &lines);
    EXPECT_EQ(box.textWidth, 450);
    EXPECT_EQ(box.textHeight, 100);
    EXPECT_FLOAT_EQ(box.x, 187.0f);
    EXPECT_FLOAT_EQ(box.y, 334.0f);
    EXPECT_EQ(box.portraitPanel->x, 192);
    EXPECT_EQ(box.portraitPanel->y, 334 + (101 - 201) / 2);
    EXPECT_EQ(box.textPanel->x, 392);
    EXPECT_EQ(box.textPanel->y, 334);
    EXPECT_FLOAT_EQ(box.textList->rect[0], 427.0f);
    EXPECT_FLOAT_EQ(box.textList->rect[1], 334.0f + (101 - 25 - 30) * 0.5f);
    EXPECT_EQ(box.textList->rows, lines);

    owner.pageRect = {100, 50, 500, 450};  // as its last render left it
    box.Show(nullptr, 1, true, &owner, &lines);
    EXPECT_FLOAT_EQ(box.x, 300.0f - 325.0f);
    EXPECT_FLOAT_EQ(box.y, 250.0f - 50.0f);
    queue->MoveAll(200.0f, 600.0f);
    EXPECT_FLOAT_EQ(box.x, 500.0f - 150.0f - 325.0f);
    EXPECT_FLOAT_EQ(box.y, 600.0f - 75.0f - 50.0f);
    EXPECT_EQ(box.textPanel->x, static_cast<int>(box.x) + 5 + 200);
}

// Shutdown deletes the queue before the session's boxes: a box leaving no
// queue does nothing.
TEST_F(PopupTest, ABoxOutlivingTheQueueLeavesNothing) {
    auto box = std::make_unique<PopupBox>();
    box->Show(u"a", 2, true, nullptr, nullptr);
    queue.reset();
    EXPECT_EQ(PopupQueue::Current(), nullptr);
    EXPECT_FALSE(IsPopupBoxOpen());
    ClearPopupQueue();
    box.reset();
}

}  // namespace
}  // namespace ui_test
