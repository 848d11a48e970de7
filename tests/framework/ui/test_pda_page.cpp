// The organiser's page layer: blocked while a popup box is queued, dragged
// by its frame, pulled back on screen, and opened where the organiser is.

#include <gtest/gtest.h>

#include <memory>

#include "engine/2d/player.h"
#include "framework/app/input_manager.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/pda_page.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_panel.h"
#include "game/fakes/fake_screen.h"
#include "tests/framework/ui/menu_page_fixture.h"

namespace ui_test {
namespace {

// Puts a minimal page on a real menu fixture and checks its mouse, update, resize and activation
// handling by calling the handlers directly. The fixture places a 200 x 100 page at a fixed
// anchor, so the tests can work out expected positions from the pointer coordinates by hand. Much
// of the outcome lives outside the page, in the drag flag, the UI origin, the tutorial highlight
// and the menu game's settings. A test therefore has to set or clear that shared state before the
// call whose effect it reads.
class OrganiserPage : public PdaPage {
public:
    int GetID() override { return 0x8002; }
};

class PdaPageTest : public MenuPageTest {
protected:
    void SetUp() override {
        MenuPageTest::SetUp();
        LoadPage("Menus/small.anm", SmallPage(), MenuPage::AnchorMode::TopLeft);  // writes the file
        owned = std::make_unique<OrganiserPage>();
        owned->Init();
        ASSERT_TRUE(owned->LoadAnimation("Menus/small.anm", false));
        owned->anchorMode = MenuPage::AnchorMode::Explicit;
        owned->SetAnchorX(100.0f);
        owned->SetAnchorY(100.0f);  // the frame: 100..300 x 100..200
        mouse = app->input->GetMouse();
    }
    // The page is destroyed before the base fixture tears down, the reverse of the order in SetUp.
    void TearDown() override {
        owned.reset();
        MenuPageTest::TearDown();
    }
    // The drag flag outlives a call, so it is cleared first; otherwise a press that starts nothing
    // would still report the drag of an earlier one.
    bool PressAt(int x, int y) {
        SetPdaDragging(false);
        PointAt(x, y);
        owned->DragOrganiser(mouse, 1);
        return IsPdaDragging();
    }

    std::unique_ptr<OrganiserPage> owned;
    MouseDevice* mouse = nullptr;
};

TEST_F(PdaPageTest, WithABoxQueuedThePageNeitherUpdatesNorReactsAndTakesTheMouse) {
    PopupQueue queue;
    PopupBox box;
    queue.Add(&box);
    const Rt2dMessage buy{RT2D_MSG_USER, -1, 3, 0};
    Rt2dPlayer_PostMessages(owned->GetPlayer(), &buy, 1);
    // Update and OnMouse return true even while blocked, so the unchanged fill of the message
    // queue is what shows that nothing ran.
    const int32_t queued = owned->GetPlayer()->queue.fill;
    EXPECT_TRUE(owned->Update(0.5f));
    PointAt(150, 150);
    EXPECT_TRUE(owned->OnMouse(mouse, 3, 0, 0, 1, 0));
    EXPECT_EQ(owned->GetPlayer()->queue.fill, queued);  // nothing ran, nothing posted
    EXPECT_FALSE(IsPdaDragging());
    queue.Remove(&box);
    // With the box gone, even a zero time step drains the waiting message.
    EXPECT_TRUE(owned->Update(0.0f));
    EXPECT_EQ(owned->GetPlayer()->queue.fill, 0);
}

TEST_F(PdaPageTest, APressOnTheFrameBandsStartsADrag) {
    const struct {
        int x, y;
        bool drags;
    } cases[] = {
        {200, 154, true},  {200, 155, false}, {200, 100, false},  // top band, 55 high, strict
        {155, 160, false}, {154, 170, true},  {155, 170, false},  // left band, 55 wide
        {243, 170, true},  {242, 170, false}, {296, 170, true},  {297, 170, false},  // right band
        {200, 176, true},  {200, 175, false}, {200, 200, false},                     // bottom band
        {301, 150, false},
    };
    // With the frame at 100, y 154 is 54 pixels in and drags, while 155 is 55 in and does not. The
    // right band ends short of the frame: 296 drags, 297 does not.
    for (const auto& c : cases) EXPECT_EQ(PressAt(c.x, c.y), c.drags) << c.x << ", " << c.y;

    // While dragging the organiser follows the pointer; the origin and the
    // marker's offsets go along.
    GetTutorialHighlight().active = true;
    ASSERT_TRUE(PressAt(200, 120));
    // The pointer travels 50 right and 60 down from the press at (200, 120), which takes the
    // anchor from (100, 100) to (150, 160).
    PointAt(250, 180);
    EXPECT_TRUE(owned->DragOrganiser(mouse, 0));
    EXPECT_FLOAT_EQ(owned->anchorX, 150.0f);
    EXPECT_FLOAT_EQ(owned->anchorY, 160.0f);
    EXPECT_FLOAT_EQ(GetUiOriginX(), 150.0f);
    EXPECT_FLOAT_EQ(GetTutorialHighlight().dragX, 50.0f);
    EXPECT_FLOAT_EQ(GetTutorialHighlight().dragY, 60.0f);
    // A page update with the button up ends the drag.
    owned->Update(0.0f);
    EXPECT_FALSE(IsPdaDragging());
}

// The limits differ by axis: a right edge at exactly 10 is pulled back (-190 + 200), but a bottom
// edge at exactly 10 stays (-90 + 100).
TEST_F(PdaPageTest, AnOrganiserOffScreenCreepsBackTenPixelsAnEvent) {
    const struct {
        float x, y;
        float movedX, movedY;
    } cases[] = {
        {-190, 100, -180, 100}, {-189, 100, -189, 100},  // right edge at 10 / 11
        {1015, 100, 1005, 100}, {1014, 100, 1014, 100},  // left edge past width - 10
        {100, -91, 100, -81},   {100, -90, 100, -90},    // bottom edge below 10
        {100, 759, 100, 749},   {100, 758, 100, 758},    // top edge past height - 10
    };
    for (const auto& c : cases) {
        owned->SetAnchorX(c.x);
        owned->SetAnchorY(c.y);
        PointAt(500, 400);
        // The return value tells whether this event moved the page.
        EXPECT_EQ(owned->DragOrganiser(mouse, 0), c.movedX != c.x || c.movedY != c.y);
        EXPECT_FLOAT_EQ(owned->anchorX, c.movedX);
        EXPECT_FLOAT_EQ(owned->anchorY, c.movedY);
    }
}

TEST_F(PdaPageTest, NoDragInATutorialGameNorWhileTheTutorialLocksTheOrganiser) {
    // This point lies in the top band, so only the lock under test can stop the drag. Each lock is
    // lifted before the next is set, and the last press, with none left, must start one.
    PointAt(200, 120);
    TheMenuGame().gameType = 2;
    EXPECT_TRUE(owned->OnMouse(mouse, 0, 0, 0, 1, 0));
    EXPECT_FALSE(IsPdaDragging());
    TheMenuGame().gameType = 0;
    TheMenuGame().organiserLocked = true;
    EXPECT_TRUE(owned->OnMouse(mouse, 0, 0, 0, 1, 0));
    EXPECT_FALSE(IsPdaDragging());
    TheMenuGame().organiserLocked = false;
    owned->dragLocked = true;
    // Set beforehand so that the refused press can be seen to clear it.
    owned->moved = true;
    EXPECT_TRUE(owned->OnMouse(mouse, 0, 0, 0, 1, 0));
    EXPECT_FALSE(IsPdaDragging());
    EXPECT_FALSE(owned->moved);
    owned->dragLocked = false;
    EXPECT_TRUE(owned->OnMouse(mouse, 0, 0, 0, 1, 0));
    EXPECT_TRUE(IsPdaDragging());
}

TEST_F(PdaPageTest, APageOpensWhereTheOrganiserIsAndCentresOnResize) {
    SetUiOrigin(40.0f, 30.0f);
    owned->anchorMode = MenuPage::AnchorMode::Centre;
    owned->OnActivate(true);
    EXPECT_EQ(owned->anchorMode, MenuPage::AnchorMode::Explicit);
    EXPECT_FLOAT_EQ(owned->anchorX, 40.0f);
    EXPECT_FLOAT_EQ(owned->anchorY, 30.0f);
    owned->active = true;
    // Centring gives (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250.
    EXPECT_TRUE(owned->OnResize(800, 600));
    EXPECT_FLOAT_EQ(owned->anchorX, 300.0f);
    EXPECT_FLOAT_EQ(owned->anchorY, 250.0f);
    owned->active = false;
    EXPECT_TRUE(owned->OnResize(1024, 768));
    // An inactive page keeps its place; centring on 1024 would have given 412.
    EXPECT_FLOAT_EQ(owned->anchorX, 300.0f);
}

TEST_F(PdaPageTest, ShopButtonsOfShopsWithoutAViewAreGreyed) {
    ShopButton buttons[2];
    buttons[0].area.id = 0x2000;
    buttons[1].area.id = 0x2001;
    // Starts non-null so that the null expected below proves the overlay was cleared.
    buttons[0].overlay = reinterpret_cast<RwTex*>(owned.get());  // only compared
    RwTex* grey = reinterpret_cast<RwTex*>(&buttons);
    SetMenuResources(nullptr, grey, 0);
    app->screens = new ScreenManager();
    app->screens->AddChild(new FakeScreen(0x2000));
    MarkAbsentShops(buttons, 2);
    EXPECT_EQ(buttons[0].overlay, nullptr);
    EXPECT_EQ(buttons[1].overlay, grey);
    // The global grey texture points at this test's local array, so it must be dropped before the
    // array goes out of scope.
    SetMenuResources(nullptr, nullptr, 0);
}

}  // namespace
}  // namespace ui_test
