// The help list under the tutorial icon: its layout, fading, group arrows
// and sub-lists, the tooltip switch and the topics it runs.

#include <gtest/gtest.h>

#include <string>

#include "framework/app/text_table.h"
#include "game/fakes/fake_game.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/screens/help_list.h"
#include "tests/game/screens/tutorial/tutorial_fixture.h"

namespace tutorial_test {
namespace {

// A plain topic opening with a comment, a group of two sub-topics, a plain
// topic; the tutorial awaits an action the topics must not gate.
constexpr char kListScript[] =
    "<tutorial><navigation><paragraph text=\"OneXml\"/><action text=\"CameraRotate\"/>"
    "<paragraph text=\"TwoXml\"/></navigation>"
    "<helplist>"
    "<camera fullname=\"OneXml\" text=\"OneXml\"><!-- first -->"
    "<paragraph text=\"TwoXml\"/><paragraph text=\"ThreeXml\"/></camera>"
    "<shops fullname=\"TwoXml\"><subtut fullname=\"ThreeXml\" text=\"x\">"
    "<paragraph text=\"HaltXml\"/></subtut><subtut fullname=\"OneXml\" text=\"y\">"
    "<paragraph text=\"PoisonXml\"/></subtut></shops>"
    "<introduction fullname=\"ThreeXml\" text=\"z\"><paragraph text=\"OneXml\"/></introduction>"
    "</helplist></tutorial>";

// Position of the "shops" group among the three topics, counted from 0. Roll-overs and clicks take
// this number, while EntryTop and EntryAlpha count the tooltip switch as entry 0, so there the
// group is 1 + kGroup.
constexpr int32_t kGroup = 1;

class HelpListTest : public TutorialTest {
protected:
    // A failed assertion in here leaves only this helper; the calling test would still run on.
    void OpenList() {
        Start(kListScript, GameType::Campaign);
        screen->OnIconClick(0);
        ASSERT_TRUE(screen->Helps().IsOpen());
    }
};

TEST_F(HelpListTest, TheSwitchThenTopicsEveryFortyFadingInOneByOne) {
    OpenList();
    HelpList& list = screen->Helps();
    ASSERT_EQ(list.TopicCount(), 3);
    EXPECT_EQ(list.EntryTop(0), 70);
    // The switch stands at 70 and the topics follow at 110, 150 and 190.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(list.EntryTop(1 + i), 110 + 40 * i);

    // 2000 a second: 0.1 s gives 200, an entry is full before the next starts.
    const struct {
        int32_t switchAlpha, firstAlpha, groupAlpha;
    } frames[] = {{200, 0, 0}, {255, 0, 0}, {255, 200, 0}, {255, 255, 0}, {255, 255, 200}};
    // In the second frame the switch would reach 400 and is capped at 255; the surplus is not
    // handed on, so the first topic starts from 0 in the third frame.
    for (const auto& f : frames) {
        screen->Update(0.1f);
        EXPECT_EQ(list.EntryAlpha(0), f.switchAlpha);
        EXPECT_EQ(list.EntryAlpha(1), f.firstAlpha);
        EXPECT_EQ(list.EntryAlpha(1 + kGroup), f.groupAlpha);
        // Only the group has an arrow, as bright as its entry.
        EXPECT_EQ(list.ArrowAlpha(kGroup), f.groupAlpha);
        EXPECT_EQ(list.ArrowAlpha(0), 0);
    }
}

TEST_F(HelpListTest, RollingOverAGroupOpensItsSubListAndLightsOnlyItsArrow) {
    OpenList();
    HelpList& list = screen->Helps();
    // Four entries at two frames each need eight frames, so after ten everything is fully lit and
    // an arrow at 0 can only come from the roll-over.
    for (int i = 0; i < 10; ++i) screen->Update(0.1f);
    const struct {
        int32_t entry;
        bool subList;
        int32_t arrow;
    } cases[] = {{kGroup, true, 255}, {0, false, 0}, {2, false, 0}, {kGroup, true, 255}};
    // The group comes both first and last: a plain topic must close the sub-list and put the arrow
    // out, and a later roll-over must bring both back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        list.OnRollOver(c.entry);
        EXPECT_EQ(list.SubListOpen(), c.subList);
        EXPECT_EQ(list.SubEntryCount(), c.subList ? 2 : 0);
        EXPECT_EQ(list.ArrowAlpha(kGroup), c.arrow);
    }
}

TEST_F(HelpListTest, TheSwitchFlipsTheSessionsTooltipsAndItsCaption) {
    OpenList();
    ASSERT_TRUE(GetGame().session->AreTipsOn());
    EXPECT_EQ(screen->TooltipCaption(), Unicode::GetText(TutorialScreen::kTipsOnCaption));
    // Tooltips start switched on, so the first flip has to turn them off.
    for (const bool want : {false, true, false}) {
        screen->OnTooltipSwitch(0);
        EXPECT_EQ(GetGame().session->AreTipsOn(), want);
        EXPECT_EQ(screen->TooltipCaption(),
                  Unicode::GetText(want ? TutorialScreen::kTipsOnCaption
                                        : TutorialScreen::kTipsOffCaption));
    }
    // Two empty texts would compare equal in the loop, so the caption has to hold real text for
    // those checks to mean anything.
    EXPECT_FALSE(Unicode::GetText(TutorialScreen::kTipsOffCaption).empty());
}

TEST_F(HelpListTest, ATopicRunsInHelpModeWithNothingGated) {
    OpenList();
    HelpList& list = screen->Helps();
    screen->OnHelpItemClick(kGroup);  // a group runs nothing
    EXPECT_FALSE(screen->InHelpMode());
    EXPECT_EQ(screen->Cursor(), nullptr);

    list.OnRollOver(kGroup);
    // Sub-topics are numbered after the switch and all topics: 1 + 3 makes 4 the first and 5 the
    // second.
    const int32_t firstSub = 1 + list.TopicCount();
    const struct {
        int32_t entry;
        const char* first;
    } cases[] = {{0, "TwoXml"}, {firstSub, "HaltXml"}, {firstSub + 1, "PoisonXml"}, {2, "OneXml"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Running a topic may have closed the list. It is then opened again and the group rolled
        // over, so that entries 4 and 5 are there to be clicked.
        if (!list.IsOpen()) {
            screen->OnIconClick(0);
            list.OnRollOver(kGroup);
        }
        screen->OnHelpItemClick(c.entry);
        // Entry 0 must begin at "TwoXml": the comment node that opens the topic is passed over and
        // not taken for a step.
        EXPECT_EQ(CursorText(), c.first);
        EXPECT_EQ(screen->GetText(), Text(c.first));
        EXPECT_TRUE(screen->InHelpMode());
        EXPECT_TRUE(screen->MouseAllowed());
        EXPECT_TRUE(screen->BoxShown());
        EXPECT_FALSE(screen->Running());
        // The script's own tutorial waits for "CameraRotate", yet in help mode a name that no
        // script contains is let through as well.
        EXPECT_TRUE(screen->IsAwaitedAction(u"AnythingAtAll"));
    }
}

TEST_F(HelpListTest, TheIconOnlyOutsideARunningTutorialGame) {
    const struct {
        int32_t gameType;
        bool offered;
    } cases[] = {
        {GameType::Campaign, true}, {GameType::Scenario, true}, {GameType::Tutorial, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gameType);
        FakeGame_Setup().gameType = c.gameType;
        Start(kListScript, c.gameType);
        screen->Update(0.0f);
        EXPECT_EQ(screen->Helps().IconOffered(), c.offered);
    }
    // The last case left a tutorial game running without an icon. Finishing the tutorial is enough
    // to bring the icon back, with the game type still Tutorial.
    screen->Finish();
    screen->Update(0.0f);
    EXPECT_TRUE(screen->Helps().IconOffered());
}

}  // namespace
}  // namespace tutorial_test
