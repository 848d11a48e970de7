// What the screens library fills into the game services is the real thing:
// the session's messages in the toolkit's popup boxes, and the menu pages'
// shared world cleared.

#include <gtest/gtest.h>

#include "framework/ui/menu_page.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "game/model/game_services.h"
#include "game/model/session_messages.h"
#include "game/screens/screen_services.h"
#include "tests/game/screens/screen_fixture.h"

namespace {

// SetUp lays the screens' own entries over a table of absent services and installs it once the
// base fixture is up; TearDown takes the table away before the base goes down.
class ScreenServicesTest : public screens_test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        GameServices services = GameServices_Absent();
        Screens_FillGameServices(services);
        SetGameServices(&services);
    }
    void TearDown() override {
        SetGameServices(nullptr);
        ScreenTest::TearDown();
    }
};

TEST_F(ScreenServicesTest, ASessionMessageIsAModalPopupBoxWhoseTickComesBackOnce) {
    PopupQueue queue;
    SessionMessage message;
    Session_ShowMessage(message, u"Well done", 2);
    ASSERT_NE(message.box, nullptr);
    EXPECT_TRUE(IsPopupBoxOpen());
    ASSERT_EQ(queue.Count(), 1);
    PopupBox& box = *queue.First();
    EXPECT_TRUE(box.modal);
    EXPECT_EQ(box.buttonSet, 2);
    Session_AlignMessage(message, 0);
    EXPECT_EQ(box.textAlign, 0);
    EXPECT_FALSE(message.TakeTicked());
    // The tick has to come from the box itself. Asking for the cross first must not use the tick
    // up; the first TakeTicked then returns true and the second false, so a caller that polls acts
    // on one tick once.
    box.OnTick(0);
    EXPECT_FALSE(message.TakeCrossed());
    EXPECT_TRUE(message.TakeTicked());
    EXPECT_FALSE(message.TakeTicked());
}

TEST_F(ScreenServicesTest, ANewGameReallyClearsTheMenuPagesSharedWorld) {
    // Only the pointer's value matters, so the fixture's own non-null address serves; the null
    // check below passes only if the service cleared it.
    RpWorld* world = reinterpret_cast<RpWorld*>(this);  // never dereferenced
    MenuPage::SetSharedWorld(world);
    GetGameServices().menuPagesClearSharedWorld();
    EXPECT_EQ(MenuPage::GetSharedWorld(), nullptr);
}

}  // namespace
